#pragma once

#include "convert/DateTime.h"
#include <zelkor/ZelkorDll.h>

#include <cstdint>
#include <string>

// One channel's values as the reader holds them.
struct ChannelValues {
    int channel = 0;
    std::uint16_t active = 0;
    std::uint16_t memTime = 0;
    std::uint16_t dumping = 0;
};

// What the commands print, as text for people and shell pipes or as one JSON object a line.
// Every line is flushed as soon as it is written, so a pipe sees it at once, except while a
// drain holds them: then they go out together when the drain flushes, and at the latest when
// the output ends. Texts are UTF-8.
class Output {
public:
    enum class Format { Text, Json };

    explicit Output(Format format) : format_(format) {}
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // From now on lines wait in the buffer until flush(): a backlog drained at the wire's pace
    // costs one write for many rows rather than one a row.
    void holdLines() { holding_ = true; }
    // Writes out whatever waits (when the reader says it holds nothing more, and at the end).
    void flush();

    void identity(const std::string& version, const std::string& serial);
    void clock(const LocalDateTime& localTime);
    void channels(const ChannelValues* channels, int count);
    void transaction(const TransactionRecord& record);
    void cleared();

private:
    void writeLine(const std::string& line);

    Format format_;
    bool holding_ = false;
};

// The texts of one transaction, tab-separated, in the order of the wizard's columns.
std::string TransactionToText(const TransactionRecord& record);
// One transaction as a JSON object on one line, without the line end.
std::string TransactionToJson(const TransactionRecord& record);
