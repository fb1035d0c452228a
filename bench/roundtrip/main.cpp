// The round trip of one library call (GetDumping) against the emulator, beside a raw UDP
// ping-pong between two sockets on loopback, measured in the same run, one of each in turn.
// Prints both medians and their ratio with every thread pinned to one CPU, and beside it the same
// unpinned: a wake-up across CPUs costs far more than either round trip and lands on either side
// at random, so only the pinned ratio compares the two. The rounds alternate pinned and unpinned.
//   bench_roundtrip [iterations per round] [rounds]
#include "emulator/ReaderEmulator.h"
#include "zelkor/net/UdpSocket.h"
#include <zelkor/ZelkorDll.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kServer = 0x7F000048;      // 127.0.0.72
constexpr std::uint32_t kEchoAddress = 0x7F0000E6; // 127.0.0.230
constexpr std::uint32_t kReader = 0x7F0000E7;      // 127.0.0.231

sockaddr_in ToSockaddr(const zelkor::Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

// Two plain sockets: one sends a datagram of a call's size, the other sends it straight back.
class PingPong {
public:
    PingPong() {
        client_.open({kServer, 0});
        echo_.open({kEchoAddress, 0});
        echoTo_ = ToSockaddr(echo_.localEndpoint());
        thread_ = std::thread([this] { serve(); });
    }
    ~PingPong() {
        stopping_ = true;
        const std::uint8_t last = 0;
        ::sendto(client_.handle(), &last, 1, 0, reinterpret_cast<const sockaddr*>(&echoTo_),
                 sizeof echoTo_);
        thread_.join();
    }

    double roundTripMicros() {
        std::uint8_t bytes[32] = {1};
        const Clock::time_point begin = Clock::now();
        ::sendto(client_.handle(), bytes, 15, 0, reinterpret_cast<const sockaddr*>(&echoTo_),
                 sizeof echoTo_);
        ::recv(client_.handle(), bytes, sizeof bytes, 0);
        return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    }

private:
    void serve() {
        std::uint8_t bytes[64];
        while (!stopping_) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t size = ::recvfrom(echo_.handle(), bytes, sizeof bytes, 0,
                                            reinterpret_cast<sockaddr*>(&from), &length);
            if (size > 0 && !stopping_) {
                ::sendto(echo_.handle(), bytes, static_cast<std::size_t>(size), 0,
                         reinterpret_cast<const sockaddr*>(&from), length);
            }
        }
    }

    zelkor::UdpSocket client_;
    zelkor::UdpSocket echo_;
    sockaddr_in echoTo_{};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

double LibraryCallMicros() {
    std::uint16_t dumping = 0;
    const Clock::time_point begin = Clock::now();
    if (GetDumping(1, 1, &dumping) != 0) {
        std::fprintf(stderr, "GetDumping failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

struct Samples {
    std::vector<double> raw;
    std::vector<double> call;
};

// One round against a reader of its own, every thread on `cpus`: the threads started here
// inherit the caller's affinity, which is set first.
bool MeasureRound(const cpu_set_t& cpus, int iterations, Samples& samples) {
    if (sched_setaffinity(0, sizeof cpus, &cpus) != 0) {
        std::perror("sched_setaffinity");
        return false;
    }
    zelkor::EmulatorOptions options;
    options.readerAddress = kReader;
    options.serverAddress = kServer;
    options.port = 0;
    options.rate = 0;
    zelkor::ReaderEmulator emulator(options);
    const std::string error = emulator.open();
    if (!error.empty()) {
        std::fprintf(stderr, "emulator: %s\n", error.c_str());
        return false;
    }
    std::thread reader([&] { emulator.run(); });
    setenv("ZELKOR_READER_PORT", std::to_string(emulator.endpoint().port).c_str(), 1);
    SetReaderIp(kReader);
    SetServerIp(kServer);
    const bool started = DllStart(1) == 0;
    if (!started) {
        std::fprintf(stderr, "DllStart failed\n");
    } else {
        PingPong pingPong;
        for (int i = 0; i < iterations / 4; ++i) { // warm both paths up
            pingPong.roundTripMicros();
            LibraryCallMicros();
        }
        // Alternating one of each, so that both see the same load of the machine.
        for (int i = 0; i < iterations; ++i) {
            samples.raw.push_back(pingPong.roundTripMicros());
            samples.call.push_back(LibraryCallMicros());
        }
        DllStop();
    }
    emulator.stop();
    reader.join();
    return started;
}

void Report(const char* title, const Samples& samples) {
    const double rawMedian = Median(samples.raw);
    const double callMedian = Median(samples.call);
    std::printf("%s\n", title);
    std::printf("  raw UDP ping-pong:      median %8.1f us   p90 %8.1f us\n", rawMedian,
                Percentile(samples.raw, 0.9));
    std::printf("  GetDumping via library: median %8.1f us   p90 %8.1f us\n", callMedian,
                Percentile(samples.call, 0.9));
    std::printf("  ratio (library / raw):  %.2f\n", callMedian / rawMedian);
}

} // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0) {
        std::perror("sched_getaffinity");
        return 1;
    }
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &all)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);

    Samples pinned;
    Samples unpinned;
    for (int round = 0; round < rounds; ++round) {
        if (!MeasureRound(one, iterations, pinned) || !MeasureRound(all, iterations, unpinned)) {
            return 1;
        }
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("round trips: %d rounds of %d each; load average %.2f %.2f %.2f\n", rounds,
                iterations, load[0], load[1], load[2]);
    const std::string pinnedTitle = "pinned: every thread on CPU " + std::to_string(first);
    Report(pinnedTitle.c_str(), pinned);
    const std::string unpinnedTitle =
        "unpinned, only beside it: " + std::to_string(CPU_COUNT(&all)) +
        " CPUs, each wake-up wherever the scheduler puts it";
    Report(unpinnedTitle.c_str(), unpinned);
    return 0;
}
