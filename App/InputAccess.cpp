#include "App/InputAccess.h"

#include "App/Accessibility.h"
#include "App/DataFile.h"
#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Input/DeviceRoot.h"
#include "Platform/Input/EventPoster.h"
#include "Platform/Input/PermissionWatch.h"
#include "Platform/Input/UinputEventPoster.h"

namespace lumaret {

namespace {

// A path as one shell word: single-quoted unless it is plain.
std::string shellWord(const std::string& path) {
    const bool plain = !path.empty() &&
                       path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789/._-+") == std::string::npos;
    if (plain)
        return path;
    std::string quoted = "'";
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string InputAccess::rulePath(std::string_view rule) {
    const QString name = QStringLiteral("udev/") +
                         QString::fromUtf8(rule.data(), static_cast<qsizetype>(rule.size()));
    const QString found = installedDataFile(name);
    return found.isEmpty() ? "data/" + name.toStdString() : found.toStdString();
}

std::string InputAccess::installCommands(const std::string& touchpadRulePath,
                                         const std::string& keyboardRulePath) {
    return "sudo install -m 0644 " + shellWord(touchpadRulePath) + " /etc/udev/rules.d/\n" +
           "sudo install -m 0644 " + shellWord(keyboardRulePath) + " /etc/udev/rules.d/\n" +
           "sudo udevadm control --reload\n"
           "sudo udevadm trigger --subsystem-match=input --subsystem-match=misc --action=change";
}

InputAccess& InputAccess::shared() {
    static InputAccess* const access = new InputAccess;
    return *access;
}

InputAccess::InputAccess()
    : keyboardWritable([] { return Accessibility::isTrusted(); }), recreateKeyboard([] {
          // The poster of a process without the permission drops everything:
          // make the real one now that the node opens.
          EventPoster::install(nullptr);
          EventPoster::shared();
      }),
      self_(std::make_shared<InputAccess*>(this)) {}

InputAccess::~InputAccess() {
    *self_ = nullptr;
}

bool InputAccess::ready() const {
    return keyboard_ && touchpads_.state != TouchpadStatus::State::unreadable;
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
    if (status == touchpads_)
        return;
    touchpads_ = status;
    changed_.send();
}

void InputAccess::refresh() {
    const bool writable = keyboardWritable && keyboardWritable();
    if (keyboardKnown_ && writable == keyboard_)
        return;
    const bool granted = keyboardKnown_ && writable;
    keyboardKnown_ = true;
    keyboard_ = writable;
    if (!writable && !keyboardLogged_) {
        Log::app().error("%{public}s cannot be opened for writing: install %{public}s (see the "
                         "help page lumaret/help/input-access.html or man lumaret); keys are "
                         "pressed as soon as it can",
                         UinputEventPoster::devicePath(), std::string(keyboardRule));
        keyboardLogged_ = true;
    }
    if (granted) {
        Log::app().info("%{public}s writable: virtual keyboard made again",
                        UinputEventPoster::devicePath());
        keyboardLogged_ = false;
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
    if (pending_ != 0)
        return;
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
    if (!touchpads_.isReading() && touchpads_.state != TouchpadStatus::State::noLibrary &&
        reopenTouchpads)
        reopenTouchpads();
}

} // namespace lumaret
