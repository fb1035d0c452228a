#pragma once

#include <thread>
#include <utility>

namespace zelkor::test {

// A thread that is joined when it goes out of scope. A check that fails returns from the test
// function early (QVERIFY, ASSERT_*); a std::thread still joinable then would end the whole
// program, and with it the report of every other case.
class JoiningThread {
public:
    template <typename Function>
    explicit JoiningThread(Function&& function) : thread_(std::forward<Function>(function)) {}
    ~JoiningThread() { join(); }
    JoiningThread(JoiningThread&&) = default;
    JoiningThread& operator=(JoiningThread&&) = delete;
    JoiningThread(const JoiningThread&) = delete;
    JoiningThread& operator=(const JoiningThread&) = delete;

    void join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    std::thread thread_;
};

} // namespace zelkor::test
