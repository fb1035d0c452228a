// Writes the seed corpora: one valid request and one valid answer of every command, as the
// library and the emulator put them on the wire. Usage: zelkor-fuzz-seeds DIRECTORY
#include "zelkor/protocol/Frame.h"
#include "zelkor/protocol/Payloads.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace zelkor;

Bytes RequestPayload(Command command) {
    switch (command) {
    case Command::SetDateTime:
        // The first word holds weekday 2, hour 9, minute 5 and second 3, one byte each; the second
        // holds the year in its upper half (0x07E8 = 2024), then month 5 and day 7.
        return EncodeDateTime({0x02090503, 0x07E80507}); // Tuesday 09:05:03, 2024-05-07
    case Command::GetTagMemTime:
    case Command::GetDumping:
        return EncodeChannel(2);
    case Command::SetChannelActivity:
        return EncodeChannelValue({1, 1});
    case Command::SetTagMemTime:
        return EncodeChannelValue({2, 6000});
    case Command::SetDumping:
        return EncodeChannelValue({1, 40});
    case Command::AskTransaction:
        // The session equals kReaderSession in WireChecks.cpp. MakeReader() there has already
        // acknowledged record 1, so this seed plays a repeated acknowledgement.
        return EncodeTransactionAck({true, 1, 0x5EED});
    default:
        return {};
    }
}

// Commands answered with a status alone fall to the default; CheckAnswerPayload() accepts nothing
// but an empty payload for them.
Bytes AnswerPayload(Command command) {
    TransactionAnswer transaction;
    // Record 2 on channel 2, at 09:05:03 on 2024-05-07, with tag 42. Channel 2 is the highest that
    // CheckAnswerPayload() lets a decoded transaction have.
    transaction.entry = {2, 2, 0x3003, 2024, 5, 7, 9, 5, 3, 42};
    transaction.waiting = 3;
    transaction.session = 0x5EED;
    switch (command) {
    case Command::Hello:
        return EncodeHelloAnswer(0x5EED);
    case Command::GetVersionStr:
        return EncodeVersionText("Zelkor reader emulator 1.0");
    case Command::ReadSerial:
        return EncodeSerial({0x2A, 0x01, 0x00, 0x17, 0x05, 0x03, 0x01});
    case Command::GetRfChannelsStat:
        return EncodeChannelsStat({{1, 0, 12, 1000}});
    case Command::GetTagMemTime:
        return EncodeWord(30);
    case Command::GetDumping:
        return EncodeWord(40);
    case Command::AskTransaction:
        return EncodeTransactionAnswer(transaction);
    default:
        return {};
    }
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened leaves the stream failed, so the write does nothing and the
    // result is false.
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zelkor-fuzz-seeds DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path top(argv[1]);
    // Directories that already exist are kept, and a second run overwrites the seeds of the same
    // names.
    std::filesystem::create_directories(top / "answer");
    std::filesystem::create_directories(top / "request");
    bool written = true;
    // Codes are walked as one unbroken range, so a new command gets its seeds only if it lies
    // between these two bounds.
    for (std::uint8_t code = kFirstCommand; code <= kLastCommand; ++code) {
        const auto command = static_cast<Command>(code);
        const std::string name = std::string(CommandName(command)) + ".bin";
        Frame frame;
        frame.command = code;
        // Gives each command its own number, such as 0x1205 for code 5, which its request and
        // answer share as a real pair would.
        frame.sequence = static_cast<std::uint16_t>(0x1200 + code);
        frame.kind = FrameKind::Request;
        frame.payload = RequestPayload(command);
        // Write() stands left of the && so that an earlier failure does not keep the later files
        // from being written; one failure still makes the exit code 1.
        written = Write(top / "request" / name, EncodeFrame(frame)) && written;
        frame.kind = FrameKind::Answer;
        frame.payload = AnswerPayload(command);
        written = Write(top / "answer" / name, EncodeFrame(frame)) && written;
    }
    // An acknowledgement of another reader session, which takes nothing away.
    Frame foreign;
    foreign.command = static_cast<std::uint8_t>(Command::AskTransaction);
    foreign.sequence = 0x12FF;
    // Since 0xD1FF is not the 0x5EED of the checked reader, CheckRequestFrame() requires its count
    // of handed-over records to stay unchanged.
    foreign.payload = EncodeTransactionAck({true, 1, 0xD1FF});
    written =
        Write(top / "request" / "AskTransactionOtherSession.bin", EncodeFrame(foreign)) && written;
    // The refusals: an argument refused, and a command the reader does not know.
    Frame refusal;
    refusal.kind = FrameKind::Answer;
    refusal.command = static_cast<std::uint8_t>(Command::SetDumping);
    // The payload stays empty, because a refusal that carries one breaks the rule
    // CheckRequestFrame() holds the reader to.
    refusal.status = static_cast<std::uint8_t>(ReaderStatus::RefusedArgument);
    refusal.sequence = 7;
    written = Write(top / "answer" / "Refused.bin", EncodeFrame(refusal)) && written;
    // The same frame is used again, so the answer kind, sequence 7 and the empty payload carry
    // over.
    refusal.command = 0x63;
    refusal.status = static_cast<std::uint8_t>(ReaderStatus::UnknownCommand);
    written = Write(top / "answer" / "UnknownCommand.bin", EncodeFrame(refusal)) && written;
    return written ? 0 : 1;
}
