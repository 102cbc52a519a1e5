#include "Platform/Dispatch/RunWorkItem.h"

#include "Kit/Log.h"

#include <exception>
#include <string>

namespace lumaret {

void runWorkItem(std::string_view queueName, const std::function<void()>& work) noexcept {
    try {
        if (work)
            work();
    } catch (const std::exception& error) {
        // The text may carry user data (paths, JSON), so it stays private.
        Log::app().error("work item on queue %{public}s threw: %{private}s", std::string(queueName),
                         std::string(error.what()));
    } catch (...) {
        Log::app().error("work item on queue %{public}s threw", std::string(queueName));
    }
}

} // namespace lumaret
