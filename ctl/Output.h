#pragma once

#include "convert/ReaderFormats.h"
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
// Every line is flushed as soon as it is written, so a pipe sees it at once. Texts are UTF-8.
class Output {
public:
    enum class Format { Text, Json };

    explicit Output(Format format) : format_(format) {}

    void identity(const std::string& version, const std::string& serial);
    void clock(const LocalDateTime& localTime);
    void channels(const ChannelValues* channels, int count);
    void transaction(const TransactionRecord& record);
    void cleared();

private:
    Format format_;
};

// The texts of one transaction, tab-separated, in the order of the wizard's columns.
std::string TransactionToText(const TransactionRecord& record);
// One transaction as a JSON object on one line, without the line end.
std::string TransactionToJson(const TransactionRecord& record);
