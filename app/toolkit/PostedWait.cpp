#include "PostedWait.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Qt's event loop on Linux runs on the C library of the desktop's main loop (GLib), which Qt
// has loaded; its few calls used here are looked up in the process rather than linked, so that a
// Qt built without it still runs (on the fallback). They are part of that library's stable C
// interface.
struct MainContext;
struct PollFd { // GPollFD
    int fd;
    unsigned short events;
    unsigned short revents;
};

struct MainLoopCalls {
    MainContext* (*contextDefault)() = nullptr;
    int (*acquire)(MainContext*) = nullptr;
    void (*release)(MainContext*) = nullptr;
    int (*prepare)(MainContext*, int*) = nullptr;
    int (*query)(MainContext*, int, int*, PollFd*, int) = nullptr;
    int (*check)(MainContext*, int, PollFd*, int) = nullptr;

    bool complete() const {
        return contextDefault && acquire && release && prepare && query && check;
    }
};

template <typename Function> void Find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

const MainLoopCalls* Calls() {
    static const MainLoopCalls calls = [] {
        MainLoopCalls found;
        Find(found.contextDefault, "g_main_context_default");
        Find(found.acquire, "g_main_context_acquire");
        Find(found.release, "g_main_context_release");
        Find(found.prepare, "g_main_context_prepare");
        Find(found.query, "g_main_context_query");
        Find(found.check, "g_main_context_check");
        return found;
    }();
    return calls.complete() ? &calls : nullptr;
}

// Every priority: the loop's own wake-up is polled whatever else is ready.
constexpr int kAllPriorities = 0x7FFFFFFF;

// An event file descriptor, as GLib's wake-up of a context is on Linux.
bool IsEventFd(int fd) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    char target[64] = {};
    const ssize_t length = ::readlink(path, target, sizeof target - 1);
    return length > 0 && std::string_view(target, static_cast<std::size_t>(length)) ==
                             std::string_view("anon_inode:[eventfd]");
}

// Waits on the descriptors of the main thread's GLib context as its own iteration would, but
// never dispatches: the check after the poll takes the wake-up back, and whatever else became
// ready stays marked for the event loop's next iteration, after the pause. A descriptor other
// than the wake-up that is still ready after the check (a socket that only its source's dispatch
// would read) is left out for the rest of this wait, so that it cannot turn the wait into a spin.
class MainContextWait : public PostedWait {
public:
    MainContextWait(const MainLoopCalls& calls, MainContext* context)
        : calls_(calls), context_(context) {}
    ~MainContextWait() override { calls_.release(context_); }

    void waitUntil(Clock::time_point deadline) override {
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return;
            int priority = 0;
            calls_.prepare(context_, &priority);
            int unusedTimeout = 0;
            int count = calls_.query(context_, kAllPriorities, &unusedTimeout, fds_.data(),
                                     static_cast<int>(fds_.size()));
            if (count > static_cast<int>(fds_.size())) {
                fds_.resize(static_cast<std::size_t>(count));
                count = calls_.query(context_, kAllPriorities, &unusedTimeout, fds_.data(), count);
            }
            std::vector<pollfd> polled;
            std::vector<int> index;
            for (int i = 0; i < count; ++i) {
                fds_[i].revents = 0;
                if (std::find(ignored_.begin(), ignored_.end(), fds_[i].fd) != ignored_.end())
                    continue;
                polled.push_back({fds_[i].fd, static_cast<short>(fds_[i].events), 0});
                index.push_back(i);
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            const int ready = ::poll(polled.data(), polled.size(), static_cast<int>(left.count()));
            for (std::size_t j = 0; j < polled.size(); ++j)
                fds_[index[j]].revents = static_cast<unsigned short>(polled[j].revents);
            calls_.check(context_, kAllPriorities, fds_.data(), count);
            if (ready <= 0)
                continue; // the deadline, or a signal: look again
            leaveOutStillReady(polled);
            return;
        }
    }

private:
    void leaveOutStillReady(std::vector<pollfd> polled) {
        for (pollfd& p : polled)
            p.revents = 0;
        if (::poll(polled.data(), polled.size(), 0) <= 0)
            return;
        for (const pollfd& p : polled) {
            if (p.revents != 0 && !IsEventFd(p.fd))
                ignored_.push_back(p.fd);
        }
    }

    const MainLoopCalls& calls_;
    MainContext* context_;
    std::vector<PollFd> fds_ = std::vector<PollFd>(16);
    std::vector<int> ignored_;
};

} // namespace

std::unique_ptr<PostedWait> PostedWait::ForThisThread() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // The GLib context Qt's dispatcher iterates on the main thread is the default one.
    if (dispatcher == nullptr || !dispatcher->inherits("QEventDispatcherGlib") ||
        QThread::currentThread() != dispatcher->thread())
        return nullptr;
    const MainLoopCalls* calls = Calls();
    if (calls == nullptr)
        return nullptr;
    MainContext* context = calls->contextDefault();
    if (context == nullptr || !calls->acquire(context))
        return nullptr;
    return std::make_unique<MainContextWait>(*calls, context);
}
