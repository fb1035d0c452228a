#pragma once

#include <cstdint>
#include <string>

// The library started for one run: both addresses set, started, and stopped again when the
// run ends. Each call's result goes through check(), which keeps the first failure: the run
// ends with its code and prints its text.
class ReaderConnection {
public:
    ReaderConnection() = default;
    ~ReaderConnection();
    ReaderConnection(const ReaderConnection&) = delete;
    ReaderConnection& operator=(const ReaderConnection&) = delete;

    // Sets both addresses and starts the library; false (with the failure kept) when it does
    // not run.
    bool open(std::uint32_t readerAddress, std::uint32_t hostAddress);
    // Stops the library if it runs.
    void close();
    // Leaves the library running, unstopped, until the program ends: its stop would acknowledge
    // the last transaction received, which must come again when it was not stored.
    void abandon() { open_ = false; }

    // True when `returned` (the value a library function returned) is success; otherwise the
    // failure is kept, unless an earlier one is.
    // CHECKED(reader, Function, arguments...) calls it with the function's own name.
    bool check(const char* call, std::uint32_t returned);

    bool failed() const { return failedCall_ != nullptr; }
    // "GetTagMemTime: Exchange timeout"; empty while nothing failed.
    std::string failureText() const;
    // 0, or the result code of the first failure (1 to 6 from the library).
    int exitStatus() const;

private:
    const char* failedCall_ = nullptr;
    std::uint16_t failedCode_ = 0;
    bool open_ = false;
};

// A library function's name as its declaration spells it; the function must exist.
#define CALL_NAME(function) ((void)&function, #function)

// Calls a library function and checks its result under the function's own name, so that the
// name a failure prints is spelt once, by the function's declaration.
#define CHECKED(reader, function, ...) (reader).check(CALL_NAME(function), function(__VA_ARGS__))
