/*
 * Lists and runs the user's shortcuts through the external tool via ProcessRunner. refresh runs
 * "list" on a detached thread, splits the output into non-empty lines and publishes names and
 * loaded on the main queue, where loading_ is cleared too. run starts "run <name>" on a detached
 * thread and, on a nonzero status, logs the reason and calls onFailure on the main queue. Every
 * invocation is recorded in the event log before it starts.
 */
#include "App/System/Shortcuts.h"

#include "Kit/ShortcutsFolderPath.h"

#include "Kit/Log.h"
#include "Kit/Text/UTF8.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/EventLog/EventLog.h"
#include "Platform/Process/ProcessRunner.h"
#include "Platform/Process/ShortcutsTool.h"

#include <array>
#include <string_view>
#include <system_error>
#include <thread>

namespace lumaret {

namespace {

// Every newline character: LF, VT, FF, CR, NEL, LINE SEPARATOR, PARAGRAPH
// SEPARATOR (CR LF counts as one, and empty lines are dropped anyway).
std::size_t lineBreakLength(std::string_view s, std::size_t i) {
    static constexpr std::array<std::string_view, 7> breaks{
        "\n", "\v", "\f", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    for (std::string_view lineBreak : breaks)
        if (s.substr(i, lineBreak.size()) == lineBreak)
            return lineBreak.size();
    return 0;
}

// Splits valid UTF-8 text into its non-empty lines, untrimmed.
std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size();) {
        // A break closes the current line; "a\r\nb" yields "a", an empty line that is dropped,
        // then "b".
        if (const std::size_t length = lineBreakLength(text, i)) {
            if (!current.empty())
                lines.push_back(std::move(current));
            current.clear();
            i += length;
            continue;
        }
        // Stepping a whole UTF-8 sequence at a time keeps `i` on character starts, so breaks are
        // only looked for where a character begins.
        const std::size_t length = utf8SequenceLength(text, i);
        current.append(text.substr(i, length));
        i += length;
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

void recordProcess(const std::vector<std::string>& arguments) {
    if (const auto log = EventLog::shared())
        log->append({{"type", "process"}, {"argv", arguments}});
}

// Runs `work` on a thread of its own that nobody waits for; false when no
// thread could be had.
bool detach(std::function<void()> work) {
    try {
        // The std::thread constructor throws system_error when no thread can be started; catching
        // it lets callers take their fallback.
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

Shortcuts& Shortcuts::shared() {
    static Shortcuts instance;
    return instance;
}

const std::string& Shortcuts::tool() {
    return shortcutsToolPath();
}

std::optional<std::string> Shortcuts::output(ProcessRunner& runner,
                                             const std::vector<std::string>& arguments) {
    recordProcess(arguments);
    const auto result = runner.output(
        tool(), arguments, std::chrono::duration_cast<std::chrono::milliseconds>(listTimeout));
    // Every kind of failure gives nothing; refresh then reads an empty list, so loaded becomes
    // true with no names.
    if (!result || result->timedOut || result->status != 0 || !isValidUTF8(result->output))
        return std::nullopt;
    return result->output;
}

int Shortcuts::status(ProcessRunner& runner, const std::vector<std::string>& arguments) {
    recordProcess(arguments);
    // A runner that returns no status maps to -1, which run turns into the could-not-be-started
    // reason.
    return runner.status(tool(), arguments).value_or(-1);
}

void Shortcuts::refresh() {
    // loading_ is read and written only on the main thread (here and in publish), so no lock is
    // needed.
    if (loading_)
        return;
    loading_ = true;
    auto main = DispatchQueue::mainShared();
    // Names are set before loaded so a loaded subscriber already sees the new list; clearing
    // loading_ lets the next refresh start.
    auto publish = [this](std::vector<std::string> names) {
        names_.set(std::move(names));
        loaded_.set(true);
        loading_ = false;
    };
    const bool started = detach([main, publish, runner = ProcessRunner::sharedPointer()] {
        auto names = nonEmptyLines(output(*runner, {"list"}).value_or(""));
        main->async([publish, names = std::move(names)] { publish(names); });
    });
    // Without a thread an empty list is still published, otherwise loading_ would stay true and
    // every later refresh would be ignored.
    if (!started)
        main->async([publish] { publish({}); });
}

std::string Shortcuts::failureReason(std::optional<int> status) {
    const std::string folder = shortcutsFolderPath().value_or("~/.local/share/lumaret/shortcuts");
    if (!status)
        return "lumaret-shortcuts could not be started (is Lumaret installed whole?)";
    // The tool's own statuses get their own reasons; any other number is the shortcut's, e.g. 3
    // gives "it ended with status 3".
    switch (*status) {
    case shortcutsToolStatus::refused:
        return "lumaret-shortcuts refused it: it must be an executable file in " + folder +
               " that only you can change";
    case shortcutsToolStatus::notStarted:
        return "the system would not start it (check its first line and its permissions)";
    case shortcutsToolStatus::interpreterMissing:
        return "the interpreter its first line names is not installed";
    default:
        return "it ended with status " + std::to_string(*status);
    }
}

void Shortcuts::run(const std::string& name, std::function<void(Notice)> onFailure) {
    auto main = DispatchQueue::mainShared();
    // fail may run on the worker thread or, when no thread started, on the caller's; onFailure is
    // posted to the main queue either way.
    auto fail = [name, main, onFailure = std::move(onFailure)](std::optional<int> status) {
        Log::app().error("shortcut \"%{public}s\" did not run: %{public}s", name,
                         failureReason(status));
        main->async([onFailure] {
            if (onFailure)
                onFailure(Notice::shortcutFailed);
        });
    };
    const bool started = detach([name, fail, runner = ProcessRunner::sharedPointer()] {
        const int ended = status(*runner, {"run", name});
        // A negative status means the tool never started and becomes nothing; zero is success and
        // reports nothing.
        if (ended != 0)
            fail(ended < 0 ? std::nullopt : std::optional<int>(ended));
    });
    if (!started)
        fail(std::nullopt);
}

} // namespace lumaret
