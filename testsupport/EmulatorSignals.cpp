#include "EmulatorSignals.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <regex>
#include <stdexcept>
#include <unistd.h>

namespace zelkor::test {

ReadyPipe::ReadyPipe() {
    int ends[2];
    if (::pipe(ends) != 0) {
        throw std::runtime_error("pipe");
    }
    read_ = ends[0];
    write_ = ends[1];
    // Only the write end goes to the child; the read end is ours alone.
    ::fcntl(read_, F_SETFD, FD_CLOEXEC);
}

ReadyPipe::~ReadyPipe() {
    for (const int fd : {read_, write_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::vector<std::string> ReadyPipe::readyFlags() const {
    return {"--ready-fd", std::to_string(write_)};
}

std::uint16_t ReadyPipe::port(std::chrono::milliseconds patience) {
    // Ours closed, the end of file comes when the child's copy closes: at its end, when it ended
    // before it was ready. A child started meanwhile by another thread may hold a copy too, so the
    // port is taken at its line end, not at the end of file.
    if (write_ >= 0) {
        ::close(write_);
        write_ = -1;
    }
    using Rep = std::chrono::milliseconds::rep;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::string text;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{read_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max(left.count(), Rep{0})));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            throw std::runtime_error("zelkor-emu wrote no port within " +
                                     std::to_string(patience.count()) + " ms: \"" + text + "\"");
        }
        char chunk[64];
        const ssize_t got = ::read(read_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
        if (text.find('\n') != std::string::npos) {
            break;
        }
    }
    static const std::regex kPort("([1-9][0-9]{0,4})\n");
    std::smatch match;
    if (!std::regex_match(text, match, kPort) || std::stoul(match[1]) > 65535) {
        throw std::runtime_error("zelkor-emu did not get ready: its ready signal was \"" + text +
                                 "\"");
    }
    return static_cast<std::uint16_t>(std::stoul(match[1]));
}

std::map<std::string, std::string> ReadStateFile(const std::string& path) {
    std::map<std::string, std::string> state;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            state[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return state;
}

} // namespace zelkor::test
