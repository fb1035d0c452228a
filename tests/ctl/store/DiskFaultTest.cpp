// A SQLite store on a disk that fills up (its writes failing with ENOSPC under strace, or a
// tmpfs filled for real where one can be mounted), or whose syncs fail, under a running
// collector: it says why on one line, acknowledges nothing it has not stored, asks the reader
// nothing until the store is back, ends with 0 on SIGTERM, and a run after the disk is mended loses
// nothing and doubles nothing.
#include "Collectors.h"
#include "StoreContents.h"
#include "testsupport/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace zelkor::storetest {
namespace {

using ctltest::EmulatorProcess;

// A folder on a tmpfs of its own, of `size`, mounted for one test (root may mount) and
// unmounted after it.
class TinyDisk {
public:
    explicit TinyDisk(const char* size) {
        const std::string options = std::string("size=") + size + ",mode=0700";
        if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.c_str()) != 0) {
            why_ = std::strerror(errno);
        }
    }
    ~TinyDisk() {
        if (mounted()) {
            ::umount2(folder_.path().c_str(), MNT_DETACH);
        }
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    std::string file(const std::string& name) const { return folder_.file(name); }

    // Writes a file until the disk is full; its size.
    long long fill() {
        const int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::vector<char> block(4096, 'z');
        long long written = 0;
        for (ssize_t got = 0; fd >= 0 && (got = ::write(fd, block.data(), block.size())) > 0;) {
            written += got;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return written;
    }
    void free() { ::unlink(file("filler").c_str()); }

private:
    TempFolder folder_;
    std::string why_;
};

// What the reader let go of and what the store holds, side by side, for the test's output.
void Report(const char* when, const std::map<std::string, std::string>& state,
            const EmulatorProcess& emulator, const std::string& target) {
    std::cout << when << ": handed over and acknowledged " << state.at("handed_over") << ", stored "
              << StoredNumbers(target, emulator.address()).size() << ", still held by the reader "
              << state.at("held") << std::endl;
}

constexpr const char* kStrace = "/usr/bin/strace";

// Whether strace can trace here (a container may forbid ptrace), and if not, what it said.
bool CanTrace(std::string& why) {
    test::ChildProcess probe(kStrace, {"-qq", "-o", "/dev/null", "/bin/true"}, {},
                             test::ChildProcess::kPatience, test::ChildProcess::Errors::WithOutput);
    why = probe.readRest();
    return probe.wait() == 0;
}

// LeakSanitizer stops the world with ptrace at a sanitized program's exit, which a program that
// strace already traces cannot do: the collector under strace leaves its leak check out.
std::string WithoutLeakCheck() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string kept = options != nullptr && *options != '\0' ? std::string(options) + ":" : "";
    return "ASAN_OPTIONS=" + kept + "detect_leaks=0";
}

// strace running the collector with `faults` (its -e options) injected into its calls.
std::vector<std::string> Faulty(const std::vector<std::string>& faults) {
    std::vector<std::string> wrapper{kStrace, "-f", "-qq", "-o", "/dev/null"};
    wrapper.insert(wrapper.end(), faults.begin(), faults.end());
    return Join(wrapper, {"-E", WithoutLeakCheck()});
}

// The outage as the collector tells it, the reader asked nothing meanwhile, then SIGTERM: status
// 0, and nothing more acknowledged.
void StopDuringTheOutage(Collector& collector, EmulatorProcess& emulator, const char* cause) {
    // The first line the quiet collector writes: without it there is no outage to stop in.
    const std::string outage = collector.readLine();
    ASSERT_NE(outage.find("trying again"), std::string::npos)
        << (outage.empty() ? "the collector ended without a word" : outage);
    EXPECT_EQ(outage.rfind("zelkor-ctl: store: ", 0), 0u) << outage;
    EXPECT_NE(outage.find(cause), std::string::npos) << outage;
    const long long atOutage = HandedOver(emulator.state());
    EXPECT_TRUE(AskedNothingWhileTheStoreIsAway(emulator));
    ASSERT_TRUE(collector.signalCollector(SIGTERM));
    EXPECT_EQ(collector.wait(), 0);
    EXPECT_EQ(HandedOver(emulator.state()), atOutage);
}

// A collector into `target` (run by `wrapper`, if any) stores some rows, then its disk is full
// (made so by `fill`, or by the wrapper): it stops there and is stopped. With the disk mended
// (`mend`), the next run stores the rest: nothing lost, nothing doubled.
void FullDiskThenMended(const char* address, const std::string& target,
                        const std::vector<std::string>& wrapper, const std::function<void()>& fill,
                        const std::function<void()>& mend) {
    EmulatorProcess emulator(address, kBusyReader);
    {
        Collector collector(emulator, target, wrapper);
        ASSERT_TRUE(HandsOver(emulator, 20));
        fill();
        ASSERT_NO_FATAL_FAILURE(
            StopDuringTheOutage(collector, emulator, "database or disk is full"));
    }
    mend();
    const std::map<std::string, std::string> state = emulator.state();
    Report("full disk, after the outage", state, emulator, target);
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(HandedOver(state)));

    RunCleanly(emulator, target, 20);
    const std::map<std::string, std::string> end = emulator.stop();
    Report("full disk, after a run with space freed", end, emulator, target);
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(HandedOver(end)));
}

// Faults injected by strace, which is among the packages the tests need (scripts/install-deps):
// missing, it fails the test. Only a machine that forbids tracing skips, and says so.
class DiskFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(kStrace, X_OK), 0)
            << kStrace << " is missing: scripts/install-deps installs it";
        std::string why;
        if (!CanTrace(why)) {
            GTEST_SKIP() << "strace may not trace here (ptrace forbidden?): " << why;
        }
    }

    TempFolder folder_;
};

TEST_F(DiskFaultTest, AFullDiskAcknowledgesNothingUnstoredAndTheNextRunLosesNothing) {
    // No space left from the 300th write on: the table and some 30 rows are stored first (the
    // setup takes some 30 writes, a row 8). SQLite writes its files with pwrite64 only (the
    // collector's own lines go by write), and takes ENOSPC there for a full disk.
    const std::vector<std::string> fullFromThe300th =
        Faulty({"-e", "trace=pwrite64", "-e", "inject=pwrite64:error=ENOSPC:when=300+"});
    FullDiskThenMended(
        "127.0.0.138", folder_.file("audit.db"), fullFromThe300th, [] {}, [] {});
}

TEST(TmpfsDiskFaultTest, AFullDiskAcknowledgesNothingUnstoredAndTheNextRunLosesNothing) {
    // The same on a disk that is really full: a tmpfs of 1 MB, filled up by the test.
    TinyDisk disk("1m");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a 1 MB tmpfs (" << disk.why()
                     << "; needs-tmpfs-mount); the full disk by injected ENOSPC runs without it";
    }
    FullDiskThenMended(
        "127.0.0.135", disk.file("audit.db"), {}, [&disk] { disk.fill(); },
        [&disk] { disk.free(); });
}

TEST_F(DiskFaultTest, AFailingSyncAcknowledgesNothingUnstoredAndTheNextRunLosesNothing) {
    const std::string target = folder_.file("audit.db");
    // After 29 good ones, every fdatasync of the collector fails as a dying disk's does: the
    // table and some rows are stored first. A store that does not sync each commit sees the
    // failure late or never, and acknowledges rows that a power cut would take.
    constexpr long long kSoundSyncs = 29;
    const std::vector<std::string> failingSync =
        Faulty({"-e", "trace=fdatasync", "-e",
                "inject=fdatasync:error=EIO:when=" + std::to_string(kSoundSyncs + 1) + "+"});
    EmulatorProcess emulator("127.0.0.137", kBusyReader);
    {
        Collector collector(emulator, target, failingSync);
        ASSERT_NO_FATAL_FAILURE(StopDuringTheOutage(collector, emulator, "disk I/O error"));
    }
    const std::map<std::string, std::string> state = emulator.state();
    Report("failing disk, after the outage", state, emulator, target);
    // Each acknowledged row took a sync of its own that succeeded.
    EXPECT_LE(HandedOver(state), kSoundSyncs) << "rows acknowledged without a sync each";
    // A commit whose sync failed may still be read back (its log was written, only not known
    // to be durable): the collector counts it as not stored and does not acknowledge it, and
    // the next run finds it there.
    EXPECT_TRUE(EveryAcknowledgedRowStoredOnce(target, emulator.address(), HandedOver(state)));

    RunCleanly(emulator, target, 20);
    const std::map<std::string, std::string> end = emulator.stop();
    Report("failing disk, after a run on a sound disk", end, emulator, target);
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(HandedOver(end)));
}

} // namespace
} // namespace zelkor::storetest
