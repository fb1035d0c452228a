#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What zelkor-emu tells the program that started it, read as every test and benchmark reads it:
// its port through --ready-fd, and its state file.
namespace zelkor::test {

// A pipe for zelkor-emu's --ready-fd: its write end is inherited by the next child started, its
// read end stays here. Made before the child, given to it by readyFlags(), read by port().
class ReadyPipe {
public:
    ReadyPipe();
    ~ReadyPipe();
    ReadyPipe(const ReadyPipe&) = delete;
    ReadyPipe& operator=(const ReadyPipe&) = delete;

    // "--ready-fd N", N the write end.
    std::vector<std::string> readyFlags() const;
    // Once the child has started: the write end closes here, and the port the emulator writes is
    // awaited within `patience`. Throws, saying what came instead (nothing, when the emulator
    // ended first, or a line that is no port).
    std::uint16_t port(std::chrono::milliseconds patience);

private:
    int read_ = -1;
    int write_ = -1;
};

// The state file's key=value lines; empty when there is no file.
std::map<std::string, std::string> ReadStateFile(const std::string& path);

} // namespace zelkor::test
