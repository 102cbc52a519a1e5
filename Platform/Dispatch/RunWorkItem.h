#pragma once

#include <functional>
#include <string_view>

namespace lumaret {

// Runs one work item of a queue; an exception it throws is logged on the
// application logger and goes no further, so the queue keeps running.
void runWorkItem(std::string_view queueName, const std::function<void()>& work) noexcept;

} // namespace lumaret
