#pragma once

#include "Kit/Gesture/Notice.h"
#include "Kit/Published.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

class ProcessRunner;

// The user's shortcuts, listed and run by the shortcuts tool. The list is
// read in the background and published on the main thread. Everything but
// the background work belongs to the main thread.
class Shortcuts {
public:
    Shortcuts() = default;
    Shortcuts(const Shortcuts&) = delete;
    Shortcuts& operator=(const Shortcuts&) = delete;

    static Shortcuts& shared();

    // The names, in the order the tool listed them.
    const std::vector<std::string>& names() const { return names_.value(); }
    // True once a list has been read (successfully or not).
    bool loaded() const { return loaded_.value(); }
    Subscription subscribeNames(std::function<void(const std::vector<std::string>&)> slot) {
        return names_.subscribe(std::move(slot));
    }
    Subscription subscribeLoaded(std::function<void(const bool&)> slot) {
        return loaded_.subscribe(std::move(slot));
    }

    // Reads the list in the background; ignored while a read is under way.
    void refresh();
    // Starts the shortcut `name` in the background; `onFailure` gets
    // shortcutFailed on the main thread when it does not run.
    static void run(const std::string& name, std::function<void(Notice)> onFailure);

    // The shortcuts tool.
    static const std::string& tool();
    // Why a run failed, for the log: the tool's refusal, the system's, or the
    // shortcut's own status; nothing when the tool itself did not start.
    static std::string failureReason(std::optional<int> status);
    // A list that takes longer than this is given up and the tool killed.
    static constexpr std::chrono::seconds listTimeout{10};

private:
    // The tool's standard output for `arguments`; nothing when it cannot
    // start, fails, takes too long or prints what is not UTF-8.
    static std::optional<std::string> output(ProcessRunner& runner,
                                             const std::vector<std::string>& arguments);
    // The tool's exit status for `arguments`; -1 when it cannot start.
    static int status(ProcessRunner& runner, const std::vector<std::string>& arguments);

    Published<std::vector<std::string>> names_;
    Published<bool> loaded_{false};
    bool loading_ = false;
};

} // namespace lumaret
