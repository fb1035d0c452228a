// The fuzz harnesses' checks over the committed seed corpora and over every input that once
// broke a harness (tests/fuzz/regressions/<side>/), so none of those faults comes back.
#include "fuzz/WireChecks.h"
#include "zelkor/protocol/Commands.h"
#include "zelkor/protocol/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Decides which folder a sample is read from, which codec check runs on it and, for a seed, which
// frame kind it must decode to.
enum class Side { Answer, Request };

struct Sample {
    Side side;
    bool seed; // a valid frame of the seed corpus, rather than a regression input
    fs::path path;
};

// GoogleTest finds this by its name and signature and prints the file name in failures instead of
// the struct's raw bytes.
void PrintTo(const Sample& sample, std::ostream* out) {
    *out << sample.path.filename().string();
}

// A missing folder gives an empty list rather than an exception, and files whose name starts with
// a dot are skipped. Sorting matters because directory_iterator promises no order; with it the
// tests keep the same order from run to run.
std::vector<Sample> SamplesIn(const fs::path& folder, Side side, bool seed) {
    std::vector<Sample> samples;
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
                samples.push_back({side, seed, entry.path()});
            }
        }
    }
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.path < b.path; });
    return samples;
}

std::vector<Sample> AllSamples() {
    const fs::path top(ZELKOR_SOURCE_DIR);
    std::vector<Sample> all;
    for (const auto& [side, name] :
         {std::pair{Side::Answer, "answer"}, {Side::Request, "request"}}) {
        for (const auto& [seed, folder] :
             {std::pair{true, top / "fuzz" / "corpus" / name},
              {false, top / "tests" / "fuzz" / "regressions" / name}}) {
            const std::vector<Sample> found = SamplesIn(folder, side, seed);
            all.insert(all.end(), found.begin(), found.end());
        }
    }
    return all;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GoogleTest takes only letters, digits and underscores in these names and refuses duplicates. The
// prefixes keep files of the same name in different folders apart: a-1.bin among the request
// regressions becomes Request_Regression_a_1. Within one folder, names must differ in more than
// their extension or punctuation.
std::string SampleName(const testing::TestParamInfo<Sample>& info) {
    std::string name = (info.param.side == Side::Answer ? "Answer_" : "Request_");
    name += info.param.seed ? "Seed_" : "Regression_";
    for (const char c : info.param.path.stem().string()) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

class WireSample : public testing::TestWithParam<Sample> {};

// The check returns an empty string when all held, else text that shows up in the failure message.
// Regression inputs need not decode; only what the codec does with them is judged.
TEST_P(WireSample, KeepsEveryPromiseOfTheCodec) {
    const Sample& sample = GetParam();
    const std::vector<std::uint8_t> bytes = ReadAll(sample.path);
    const std::string broken = sample.side == Side::Answer
                                   ? zelkor::fuzz::CheckAnswerDatagram(bytes.data(), bytes.size())
                                   : zelkor::fuzz::CheckRequestDatagram(bytes.data(), bytes.size());
    EXPECT_EQ(broken, "") << sample.path;
}

INSTANTIATE_TEST_SUITE_P(Files, WireSample, testing::ValuesIn(AllSamples()), SampleName);

std::vector<Sample> Seeds() {
    std::vector<Sample> seeds = AllSamples();
    seeds.erase(std::remove_if(seeds.begin(), seeds.end(), [](const Sample& s) { return !s.seed; }),
                seeds.end());
    return seeds;
}

// A seed that no longer decodes would leave the fuzzer starting from noise.
class SeedFrame : public testing::TestWithParam<Sample> {};

TEST_P(SeedFrame, IsAWholeFrameOfItsSide) {
    const Sample& sample = GetParam();
    const std::vector<std::uint8_t> bytes = ReadAll(sample.path);
    zelkor::Frame frame;
    ASSERT_EQ(zelkor::DecodeFrame(bytes.data(), bytes.size(), frame), zelkor::Verdict::Ok);
    // A sound frame filed under the wrong side still decodes, so its kind is compared with the
    // folder it came from.
    EXPECT_EQ(frame.kind,
              sample.side == Side::Answer ? zelkor::FrameKind::Answer : zelkor::FrameKind::Request);
}

INSTANTIATE_TEST_SUITE_P(Files, SeedFrame, testing::ValuesIn(Seeds()), SampleName);

// The fuzzers rely on sealing to reach the payload decoders past the checksum.
TEST(WireChecks, SealingRepairsLengthAndChecksum) {
    zelkor::Frame request;
    request.kind = zelkor::FrameKind::Request;
    request.command = static_cast<std::uint8_t>(zelkor::Command::GetTagMemTime);
    request.payload = {1};
    const std::vector<std::uint8_t> good = zelkor::EncodeFrame(request);
    std::vector<std::uint8_t> broken = good;
    // Bytes 8 and 9 hold the payload length, 1 here, so 0x40 in byte 8 no longer fits the size;
    // the line after it spoils the checksum at the end. Sealed must put both right and leave the
    // rest alone, giving back the good frame byte for byte.
    broken[8] = 0x40;
    broken.back() ^= 0xFF;
    zelkor::Frame decoded;
    ASSERT_EQ(zelkor::DecodeFrame(broken.data(), broken.size(), decoded),
              zelkor::Verdict::BadFrame);
    EXPECT_EQ(zelkor::fuzz::Sealed(broken.data(), broken.size()), good);
}

} // namespace
