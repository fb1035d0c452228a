// Page 3: both RF channels' activity, tag memory time and dumping, read from and written to the
// reader.

#include "Main.h"
#include "app/toolkit/UpDown.h"
#include <zelkor/ZelkorDll.h>

#include <QCheckBox>
#include <cstdint>

void TfrmMain::tbsStep3Enter() {
    btnReadSettingsClick();
}

void TfrmMain::btnReadSettingsClick() {
    // Zeroed only so that nothing undefined is ever read; the library fills each word it is given.
    std::uint16_t active1 = 0, active2 = 0, held = 0, places = 0;
    std::uint16_t memTime1 = 0, memTime2 = 0, dumping1 = 0, dumping2 = 0;

    if (ShowStatus(ToResultCode(GetRfChannelsStat(1, &active1, &active2, &held, &places))) != 0) {
        FatalError("Cannot get RC activity");
        return;
    }
    cbxChanActive1->setChecked(active1 != 0);
    cbxChanActive2->setChecked(active2 != 0);

    // Both channels are read before either up-down moves, so a failure leaves both as they were.
    if (ShowStatus(ToResultCode(GetTagMemTime(1, 1, &memTime1))) != 0) {
        FatalError("Cannot get TagMemTime");
        return;
    }
    if (ShowStatus(ToResultCode(GetTagMemTime(1, 2, &memTime2))) != 0) {
        FatalError("Cannot get TagMemTime");
        return;
    }
    // The reader counts in tenths; the up-down clamps what falls outside 1..511.
    udMemTime1->setPosition(memTime1 / 10);
    udMemTime2->setPosition(memTime2 / 10);

    if (ShowStatus(ToResultCode(GetDumping(1, 1, &dumping1))) != 0) {
        FatalError("Cannot get dumping");
        return;
    }
    if (ShowStatus(ToResultCode(GetDumping(1, 2, &dumping2))) != 0) {
        FatalError("Cannot get dumping");
        return;
    }
    udDumping1->setPosition(dumping1);
    udDumping2->setPosition(dumping2);
}

void TfrmMain::btnWriteSettingsClick() {
    // All six values are taken before the first call: ShowStatus lets the user edit the controls
    // while the write is under way, and those edits must not leak into it.
    const std::uint16_t active1 = cbxChanActive1->isChecked() ? 1 : 0;
    const std::uint16_t active2 = cbxChanActive2->isChecked() ? 1 : 0;
    const auto memTime1 = static_cast<std::uint16_t>(udMemTime1->position() * 10);
    const auto memTime2 = static_cast<std::uint16_t>(udMemTime2->position() * 10);
    const auto dumping1 = static_cast<std::uint16_t>(udDumping1->position());
    const auto dumping2 = static_cast<std::uint16_t>(udDumping2->position());

    if (ShowStatus(ToResultCode(SetChannelActivity(1, 1, active1))) != 0) {
        FatalError("Cannot set RC activity");
        return;
    }
    if (ShowStatus(ToResultCode(SetChannelActivity(1, 2, active2))) != 0) {
        FatalError("Cannot set RC activity");
        return;
    }
    if (ShowStatus(ToResultCode(SetTagMemTime(1, 1, memTime1))) != 0) {
        FatalError("Cannot set TagMemTime");
        return;
    }
    if (ShowStatus(ToResultCode(SetTagMemTime(1, 2, memTime2))) != 0) {
        FatalError("Cannot set TagMemTime");
        return;
    }
    if (ShowStatus(ToResultCode(SetDumping(1, 1, dumping1))) != 0) {
        FatalError("Cannot set dumping");
        return;
    }
    if (ShowStatus(ToResultCode(SetDumping(1, 2, dumping2))) != 0) {
        FatalError("Cannot set dumping");
        return;
    }
}
