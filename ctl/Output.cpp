/*
 * Turns results into lines on standard output, either plain text or one JSON object a line, chosen
 * once by the format given at construction. The public methods of Output build a complete line and
 * pass it to writeLine, which decides by the holding flag whether it is flushed at once. JSON
 * lines are assembled by JsonObject, which keeps members in the order they are added, with
 * JsonString quoting the texts. Transactions have their two forms in free functions, so a row can
 * be made without an Output.
 */
#include "ctl/Output.h"

#include "convert/AuditRow.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A JSON string: quotes, backslashes and control characters escaped, everything else as it is
// (the text is UTF-8 already).
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the control
        // character test below; as unsigned they stay above 0x20 and are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

// One JSON object on one line. Members are given in the order of their names, the order in which
// zelkor-ctl has always written them.
class JsonObject {
public:
    JsonObject& raw(const char* name, std::string value) {
        // The value goes into the line untouched, so it must already be valid JSON. Nothing sorts
        // the members or drops duplicates: the caller's order is the printed order.
        members_.emplace_back(name, std::move(value));
        return *this;
    }
    JsonObject& number(const char* name, long long value) {
        return raw(name, std::to_string(value));
    }
    JsonObject& text(const char* name, const std::string& value) {
        return raw(name, JsonString(value));
    }
    std::string str() const {
        std::string out = "{";
        for (const auto& [name, value] : members_) {
            // At size 1 only the opening brace is there, so the first member gets no comma: active
            // 1 and channel 2 give {"active":1,"channel":2}. Names are not escaped and must be
            // plain.
            out += (out.size() > 1 ? ",\"" : "\"") + name + "\":" + value;
        }
        return out + '}';
    }

private:
    std::vector<std::pair<std::string, std::string>> members_;
};

std::string ChannelToJson(const ChannelValues& values) {
    return JsonObject()
        .number("active", values.active)
        .number("channel", values.channel)
        .number("dumping", values.dumping)
        .number("memtime", values.memTime)
        .str();
}

} // namespace

void Output::writeLine(const std::string& line) {
    // The line and its end go out in one call, by length rather than up to a null byte.
    const std::string bytes = line + '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    if (!holding_) {
        std::fflush(stdout);
    }
}

void Output::flush() {
    std::fflush(stdout);
}

std::string TransactionToText(const TransactionRecord& record) {
    const std::array<std::string, kAuditColumnCount> texts = AuditRowTexts(record);
    // The first column goes in before the loop, so tabs stand only between columns and none leads
    // or trails. An empty column still keeps its tab, and so its position.
    std::string line = texts[0];
    for (std::size_t i = 1; i < texts.size(); ++i) {
        line += '\t' + texts[i];
    }
    return line;
}

std::string TransactionToJson(const TransactionRecord& record) {
    // The time only where the fields name a real point in time; the raw fields always.
    const std::optional<LocalDateTime> time = AuditPointInTime(record);
    // Tag 0 is written as null, not as the number 0, so a consumer must accept both kinds of value
    // there; time is likewise null or a string.
    return JsonObject()
        .number("channel", record.channel)
        .number("day", record.day)
        .number("event", record.eventCode)
        .number("hour", record.hour)
        .number("minute", record.minute)
        .number("month", record.month)
        .number("second", record.second)
        .raw("tag", record.tag == 0 ? std::string("null") : std::to_string(record.tag))
        .text("text", EventToStr(record.eventCode))
        .raw("time", time ? JsonString(ClockText(*time, 'T')) : std::string("null"))
        .number("year", record.year)
        .str();
}

void Output::identity(const std::string& version, const std::string& serial) {
    if (format_ == Format::Json) {
        writeLine(JsonObject().text("serial", serial).text("version", version).str());
        return;
    }
    writeLine("version: " + version);
    writeLine("serial: " + serial);
}

void Output::clock(const LocalDateTime& localTime) {
    if (format_ == Format::Json) {
        writeLine(JsonObject().text("clock", ClockText(localTime, 'T')).str());
        return;
    }
    writeLine("clock set: " + ClockText(localTime, ' '));
}

void Output::channels(const ChannelValues* channels, int count) {
    if (format_ == Format::Json) {
        // A single channel is written as a bare object, while another count is wrapped: two give
        // {"channels":[{...},{...}]}. Scripts that read the output depend on both shapes.
        if (count == 1) {
            writeLine(ChannelToJson(channels[0]));
            return;
        }
        std::string array = "[";
        for (int i = 0; i < count; ++i) {
            array += (i == 0 ? "" : ",") + ChannelToJson(channels[i]);
        }
        writeLine(JsonObject().raw("channels", array + ']').str());
        return;
    }
    writeLine("channel  active  memtime  dumping");
    for (int i = 0; i < count; ++i) {
        char line[96];
        // The widths 7, 6 and 7 are the lengths of the header's words, with the same two spaces
        // between, so a changed header needs changed widths. The 16-bit values are widened to int
        // to match %d.
        std::snprintf(line, sizeof line, "%-7d  %-6d  %-7d  %d", channels[i].channel,
                      int{channels[i].active}, int{channels[i].memTime}, int{channels[i].dumping});
        writeLine(line);
    }
}

void Output::transaction(const TransactionRecord& record) {
    writeLine(format_ == Format::Json ? TransactionToJson(record) : TransactionToText(record));
}

void Output::cleared() {
    if (format_ == Format::Json) {
        writeLine(JsonObject().raw("cleared", "true").str());
        return;
    }
    writeLine("transactions cleared");
}
