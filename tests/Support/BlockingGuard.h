#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>

namespace lumaret {

// Runs `work`, which may open and read the FIFO at `fifo`, on a thread of its
// own. Should it still be waiting on the FIFO after a generous while, that is a
// failure; the FIFO then gets a writer that leaves at once, so the stuck read
// ends and the test ends with it instead of hanging.
template <class Work> auto runUnblocked(const std::string& fifo, Work work) {
    auto result = std::async(std::launch::async, std::move(work));
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "still waiting on the FIFO " << fifo;
        while (result.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
    }
    return result.get();
}

} // namespace lumaret
