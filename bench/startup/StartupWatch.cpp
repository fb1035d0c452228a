// Times programs from their start to the moment a top-level window of a given title is mapped on
// the X server, watching from outside: the programs carry no hooks for it. Runs alternate
// between the programs so that a drift of the machine falls on both alike; each program is
// ended with SIGTERM once its window is up.
//
//   startup-watch RUNS TITLE PROGRAM BASELINE
//
// Prints each program's median, minimum and maximum in milliseconds, the ratio of the medians,
// PROGRAM over BASELINE, and the median of the ratios run by run.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(30);

std::string WindowTitle(Display* display, Window window) {
    // Qt names its windows in UTF-8 (_NET_WM_NAME); WM_NAME is the fallback.
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
        const Atom property = XInternAtom(display, name, False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr) {
            std::string title(reinterpret_cast<const char*>(data), items);
            XFree(data);
            if (format == 8 && !title.empty()) {
                return title;
            }
        }
    }
    return {};
}

// Waits for a MapNotify of a window titled `title` among the root's children.
bool AwaitMapped(Display* display, const std::string& title, Clock::time_point deadline) {
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && WindowTitle(display, event.xmap.window) == title) {
                return true;
            }
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return false;
        }
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval wait{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
}

std::optional<double> TimeOneStart(Display* display, const std::string& program,
                                   const std::string& title) {
    XSync(display, True); // forget events of earlier runs
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    const bool mapped = AwaitMapped(display, title, start + kGiveUp);
    const Clock::time_point end = Clock::now();
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (!mapped) {
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Figures {
    double median;
    double low;
    double high;
};

Figures Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: startup-watch RUNS TITLE PROGRAM BASELINE\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::string title = argv[2];
    const std::string programs[2] = {argv[3], argv[4]};
    if (runs < 1) {
        std::fprintf(stderr, "startup-watch: RUNS must be at least 1\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup-watch: no X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    std::vector<double> times[2];
    // One untimed start of each first, so that both meet a warm file cache.
    for (const std::string& program : programs) {
        if (!TimeOneStart(display, program, title)) {
            std::fprintf(stderr, "startup-watch: %s showed no window \"%s\"\n", program.c_str(),
                         title.c_str());
            return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int which = run % 2 == 0 ? k : 1 - k;
            const std::optional<double> ms = TimeOneStart(display, programs[which], title);
            if (!ms) {
                std::fprintf(stderr, "startup-watch: %s showed no window \"%s\"\n",
                             programs[which].c_str(), title.c_str());
                return 1;
            }
            times[which].push_back(*ms);
        }
    }
    XCloseDisplay(display);

    const char* names[2] = {"program", "baseline"};
    Figures figures[2];
    for (int k = 0; k < 2; ++k) {
        figures[k] = Summarise(times[k]);
        std::printf("%-8s %-40s median %7.1f ms  min %7.1f  max %7.1f  (%d runs)\n", names[k],
                    programs[k].c_str(), figures[k].median, figures[k].low, figures[k].high, runs);
    }
    // Each run's pair was started back to back, so its ratio holds when the machine drifts.
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        ratios.push_back(times[0][run] / times[1][run]);
    }
    const Figures paired = Summarise(ratios);
    std::printf("ratio of the medians, program / baseline: %.2f\n",
                figures[0].median / figures[1].median);
    std::printf("ratio run by run, program / baseline: median %.2f  min %.2f  max %.2f\n",
                paired.median, paired.low, paired.high);
    return 0;
}
