// A stand-in for a database's client library, built under its file name and found by the
// run-time linker before the real one: it has none of the library's functions, and marks every
// load by a line of its name in the file that ZELKOR_LOAD_MARKS names. A test so sees any load,
// also one whose failure the program kept to itself.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void MarkTheLoad() {
    const char* marks = std::getenv("ZELKOR_LOAD_MARKS");
    if (marks == nullptr) {
        return;
    }
    const int fd = ::open(marks, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    static const char kLine[] = ZELKOR_STAND_IN_FILE "\n";
    // A line this short is written whole or not at all; none is a missing mark, which the test
    // that wants one reports.
    const ssize_t written = ::write(fd, kLine, sizeof kLine - 1);
    static_cast<void>(written);
    ::close(fd);
}

} // namespace
