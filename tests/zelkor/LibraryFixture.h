#pragma once

#include "LinkEnvironment.h"
#include <zelkor/ZelkorDll.h>

#include <gtest/gtest.h>

#include <memory>

namespace zelkor::test {

// The 16 functions of libZelkor.so against an emulator of the test's own on loopback.
class LibraryTest : public ::testing::Test {
protected:
    void TearDown() override { DllStop(); }

    // Runs an emulator with these options and points the library at it, without starting it.
    // The tries are long by default: the emulator's thread answers at once unless the machine is
    // busy, and only a call meant to go unanswered waits them out.
    void RunEmulator(const EmulatorOptions& options, int tries = 3, int tryMs = 500) {
        emulator_ = std::make_unique<RunningEmulator>(options);
        SetLinkEnvironment(emulator_->endpoint().port, tries, tryMs);
        SetReaderIp(options.readerAddress);
        SetServerIp(kLoopbackServer);
    }

    // The same, and starts the library; the greeting must work.
    void Start(const EmulatorOptions& options, int tries = 3, int tryMs = 500) {
        RunEmulator(options, tries, tryMs);
        ASSERT_EQ(DllStart(1), 0u);
        ASSERT_NE(DllStarted(), 0u);
    }

    ReaderEmulator& emulator() { return emulator_->emulator(); }

    std::unique_ptr<RunningEmulator> emulator_;
};

} // namespace zelkor::test
