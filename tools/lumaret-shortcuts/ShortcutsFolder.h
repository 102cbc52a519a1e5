#pragma once

#include "Kit/ShortcutsFolderPath.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret::shortcuts {

// A name that may stand for a file in the folder: not empty, no "/", no "..",
// no leading ".", valid UTF-8 and no line break (a listed name is one line).
bool isAcceptableName(std::string_view name);

// The folder of the user's shortcuts, where the application looks for them too.
inline std::optional<std::string> folderPath() {
    return shortcutsFolderPath();
}

// The folder, opened and checked: a directory of the user's own that nobody
// else can write to. Closes on destruction.
class ShortcutsFolder {
public:
    enum class State { ok, missing, unsafe };

    explicit ShortcutsFolder(const std::string& path);
    ~ShortcutsFolder();
    ShortcutsFolder(const ShortcutsFolder&) = delete;
    ShortcutsFolder& operator=(const ShortcutsFolder&) = delete;

    State state() const { return state_; }
    // Whether `name` is a regular executable file of the user's own that
    // nobody else can write to.
    bool isRunnable(const std::string& name) const;
    // Opens `name` for running (O_PATH, not following a link) and checks the
    // opened file itself as isRunnable does; -1 when it is not runnable. What
    // runs is then this very file, whatever the folder holds by that time.
    int openRunnable(const std::string& name) const;
    // Every runnable name, sorted.
    std::vector<std::string> names() const;

private:
    int fd_ = -1;
    State state_ = State::missing;
};

} // namespace lumaret::shortcuts
