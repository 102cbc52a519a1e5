/*
 * Tracks whether the virtual keyboard's node is writable and whether touchpads can be read, logs
 * each distinct problem once, and announces every state change through the changed_ signal. A
 * permission watch on the device folder calls deviceFolderChanged, which folds a burst of changes
 * into one delayed settled call on the main queue. settled then looks at the keyboard again and
 * asks for the touchpads to be reopened. Callbacks capture the shared self_ pointer instead of
 * this, and the destructor clears it, so a late callback finds null and does nothing.
 */
#include "App/InputAccess.h"

#include "App/Accessibility.h"
#include "App/DataFile.h"
#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Input/DeviceRoot.h"
#include "Platform/Input/EventPoster.h"
#include "Platform/Input/LinuxUdevRuleFolders.h"
#include "Platform/Input/PermissionWatch.h"
#include "Platform/Input/UinputEventPoster.h"

namespace lumaret {

std::string InputAccess::rulePath(std::string_view rule) {
    const QString name = QStringLiteral("udev/") +
                         QString::fromUtf8(rule.data(), static_cast<qsizetype>(rule.size()));
    const QString found = installedDataFile(name);
    // Without an installed copy the path points into the source tree: "70-lumaret-uinput.rules"
    // gives "data/udev/70-lumaret-uinput.rules".
    return found.isEmpty() ? "data/" + name.toStdString() : found.toStdString();
}

InputAccess& InputAccess::shared() {
    // Heap-allocated and never deleted, so the shared instance's destructor never runs and self_
    // stays valid for queued callbacks.
    static InputAccess* const access = new InputAccess;
    return *access;
}

InputAccess::InputAccess()
    : keyboardCheck([] { return Accessibility::keyboardAccess(); }), recreateKeyboard([] {
          // The poster of a process without the permission drops everything:
          // make the real one now that the node opens.
          EventPoster::install(nullptr);
          EventPoster::shared();
      }),
      ruleFolders(std::make_shared<LinuxUdevRuleFolders>(LinuxUdevRuleFolders::systemFolders())),
      self_(std::make_shared<InputAccess*>(this)) {}

InputAccess::~InputAccess() {
    *self_ = nullptr;
}

InputAccessState InputAccess::state() const {
    return state(keyboard_);
}

InputAccessState InputAccess::state(UinputAccess keyboard) const {
    InputAccessState state;
    state.keyboard = keyboard;
    state.touchpadsUnreadable = touchpads_.state == TouchpadStatus::State::unreadable;
    state.noTouchpad = touchpads_.state == TouchpadStatus::State::noTouchpad;
    // Only a missing node makes the rule a question: it is looked up afresh,
    // so one installed meanwhile counts at the next look.
    state.keyboardRuleInstalled =
        keyboard == UinputAccess::missing && ruleFolders && ruleFolders->installed(keyboardRule);
    return state;
}

void InputAccess::touchpadsStarted(const TouchpadStatus& status) {
    const std::string line = status.logLine();
    if (line.empty()) {
        if (!touchpadsLogged_.empty())
            Log::touch().info("touchpads read again");
        touchpadsLogged_.clear();
    } else if (line != touchpadsLogged_) {
        // Once per distinct problem, not at every restart.
        if (status.state == TouchpadStatus::State::noTouchpad)
            Log::touch().info("%{public}s", line);
        else
            Log::touch().error("%{public}s", line);
        touchpadsLogged_ = line;
    }
    // Logging runs before this check, so an unchanged restart still clears or records the log
    // line, while subscribers hear only real changes.
    if (status == touchpads_)
        return;
    touchpads_ = status;
    changed_.send();
}

void InputAccess::refresh() {
    const UinputAccess access = keyboardCheck ? keyboardCheck() : UinputAccess::missing;
    // The first look always goes through, even when it matches the default writable, so it is
    // logged and announced once.
    if (keyboardKnown_ && access == keyboard_)
        return;
    // True only on a change to writable after an earlier known look; the first look at launch
    // never re-creates the keyboard.
    const bool granted = keyboardKnown_ && access == UinputAccess::writable;
    keyboardKnown_ = true;
    keyboard_ = access;
    const std::string node = UinputEventPoster::devicePath();
    const std::string line = InputAccessState::keyboardLogLine(access, node);
    // Once per distinct problem, not at every look.
    if (!line.empty() && line != keyboardLogged_) {
        Log::app().error("%{public}s", line);
        keyboardLogged_ = line;
    }
    if (granted) {
        Log::app().info("%{public}s writable: virtual keyboard made again", node);
        // Cleared so that losing the node again logs its problem anew.
        keyboardLogged_.clear();
        if (recreateKeyboard)
            recreateKeyboard();
    }
    changed_.send();
}

void InputAccess::watch() {
    if (watch_)
        return;
    watch_ = PermissionWatch::create(deviceRoot(), [self = self_] {
        if (*self)
            (*self)->deviceFolderChanged();
    });
    if (!watch_)
        Log::app().error("cannot watch %{public}s: a permission given later needs a restart",
                         deviceRoot());
}

bool InputAccess::isWatching() const {
    return watch_ != nullptr;
}

void InputAccess::deviceFolderChanged() {
    // While a settle is pending, further folder changes are ignored; the one delayed look covers
    // the whole burst.
    if (pending_ != 0)
        return;
    // settled acts only for the pending generation and resets pending_ to 0, which lets the next
    // folder change schedule again.
    pending_ = ++generations_;
    DispatchQueue::main().asyncAfter(settleDelay, [self = self_, generation = pending_] {
        if (*self)
            (*self)->settled(generation);
    });
}

void InputAccess::settled(std::uint64_t generation) {
    if (generation != pending_)
        return;
    pending_ = 0;
    refresh();
    // Touchpads are reopened only when they are not reading and their state is not noLibrary.
    if (!touchpads_.isReading() && touchpads_.state != TouchpadStatus::State::noLibrary &&
        reopenTouchpads)
        reopenTouchpads();
}

} // namespace lumaret
