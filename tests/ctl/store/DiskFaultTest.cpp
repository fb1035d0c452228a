// A SQLite store on a disk that fills up, or whose syncs fail, under a running collector: it
// says why on one line, acknowledges nothing it has not stored, asks the reader nothing until
// the store is back, ends with 0 on SIGTERM, and a run after the disk is mended loses nothing
// and doubles nothing.
#include "Collectors.h"
#include "StoreContents.h"
#include "TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

// Whether strace can trace here (a container may forbid ptrace).
bool CanTrace() {
    test::ChildProcess probe("/usr/bin/strace", {"-qq", "-o", "/dev/null", "/bin/true"});
    return probe.wait() == 0;
}

// LeakSanitizer stops the world with ptrace at a sanitized program's exit, which a program that
// strace already traces cannot do: the collector under strace leaves its leak check out.
std::string WithoutLeakCheck() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string kept = options != nullptr && *options != '\0' ? std::string(options) + ":" : "";
    return "ASAN_OPTIONS=" + kept + "detect_leaks=0";
}

// The outage as the collector tells it, the reader asked nothing meanwhile, then SIGTERM: status
// 0, and nothing more acknowledged.
void StopDuringTheOutage(Collector& collector, EmulatorProcess& emulator, const char* cause) {
    // The first line the quiet collector writes.
    const std::string outage = collector.readLine();
    EXPECT_NE(outage.find("trying again"), std::string::npos) << outage;
    EXPECT_EQ(outage.rfind("zelkor-ctl: store: ", 0), 0u) << outage;
    EXPECT_NE(outage.find(cause), std::string::npos) << outage;
    const long long atOutage = HandedOver(emulator.state());
    EXPECT_TRUE(AskedNothingWhileTheStoreIsAway(emulator));
    ::kill(collector.collectorPid(), SIGTERM);
    EXPECT_EQ(collector.wait(), 0);
    EXPECT_EQ(HandedOver(emulator.state()), atOutage);
}

TEST(DiskFaultTest, AFullDiskAcknowledgesNothingUnstoredAndTheNextRunLosesNothing) {
    TinyDisk disk("1m");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a 1 MB tmpfs for the full disk (" << disk.why()
                     << "): run as root where mounting is allowed";
    }
    const std::string target = disk.file("audit.db");
    EmulatorProcess emulator("127.0.0.138", kBusyReader);
    {
        Collector collector(emulator, target);
        ASSERT_TRUE(HandsOver(emulator, 20));
        disk.fill();
        StopDuringTheOutage(collector, emulator, "full");
    }
    disk.free();
    const std::map<std::string, std::string> state = emulator.state();
    Report("full disk, after the outage", state, emulator, target);
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(HandedOver(state)));

    RunCleanly(emulator, target, 20);
    const std::map<std::string, std::string> end = emulator.stop();
    Report("full disk, after a run with space freed", end, emulator, target);
    EXPECT_EQ(StoredNumbers(target, emulator.address()), OneTo(HandedOver(end)));
}

TEST(DiskFaultTest, AFailingSyncAcknowledgesNothingUnstoredAndTheNextRunLosesNothing) {
    TempFolder folder;
    const std::string target = folder.file("audit.db");
    // From the 30th on, every fdatasync of the collector fails as a dying disk's does: the
    // table and some rows are stored first. A store that does not sync its commits never sees
    // the failure, and acknowledges rows that a power cut would take.
    const std::vector<std::string> failingSync{"/usr/bin/strace",
                                               "-f",
                                               "-qq",
                                               "-o",
                                               "/dev/null",
                                               "-e",
                                               "trace=fdatasync",
                                               "-e",
                                               "inject=fdatasync:error=EIO:when=30+",
                                               "-E",
                                               WithoutLeakCheck()};
    if (::access(failingSync.front().c_str(), X_OK) != 0 || !CanTrace()) {
        GTEST_SKIP() << "strace is not installed (scripts/install-deps), or may not trace "
                        "here: no failing sync";
    }
    EmulatorProcess emulator("127.0.0.137", kBusyReader);
    {
        Collector collector(emulator, target, failingSync);
        StopDuringTheOutage(collector, emulator, "disk I/O error");
    }
    const std::map<std::string, std::string> state = emulator.state();
    Report("failing disk, after the outage", state, emulator, target);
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
