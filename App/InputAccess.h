#pragma once

#include "App/InputAccessState.h"
#include "Kit/Published.h"
#include "Kit/Touch/TouchpadStatus.h"
#include "Platform/Input/UinputAccess.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lumaret {

class PermissionWatch;
class UdevRuleFolders;

// The input permission: touchpads readable and /dev/uinput writable (the
// virtual keyboard), granted by the two udev rules Lumaret ships once the
// uinput module is loaded. It keeps the touchpads' state of the last start,
// logs each missing half once with the rule or module that grants it, and,
// watching the device folder, re-creates the virtual keyboard and reopens the
// touchpads as soon as they become usable, and sees the node go, without a
// restart and without polling. Main thread only.
class InputAccess final {
public:
    static constexpr std::string_view touchpadRule = InputAccessState::touchpadRule;
    static constexpr std::string_view keyboardRule = InputAccessState::keyboardRule;
    // A rule applied changes several nodes in a burst: look once it settles.
    static constexpr double settleDelay = 0.2;

    // Created on first use, never destroyed.
    static InputAccess& shared();

    InputAccess();
    ~InputAccess();
    InputAccess(const InputAccess&) = delete;
    InputAccess& operator=(const InputAccess&) = delete;

    const TouchpadStatus& touchpads() const { return touchpads_; }
    // /dev/uinput can be written (as last looked).
    bool keyboard() const { return keyboard_ == UinputAccess::writable; }
    // ...and if not, why (as last looked).
    UinputAccess keyboardAccess() const { return keyboard_; }
    // Both halves: the keyboard, and no touchpad found that cannot be read.
    bool ready() const { return state().ready(); }
    InputAccessState state() const;
    // The same with the keyboard as `keyboard` (a fresher look than the last).
    InputAccessState state(UinputAccess keyboard) const;

    // The state of the touchpads after a (re)start.
    void touchpadsStarted(const TouchpadStatus& status);
    // Looks at /dev/uinput again; re-creates the virtual keyboard when it has
    // just become writable. Whoever finds the node gone or back (the device
    // folder's watch, the edge controller's look at a touch) calls it, so the
    // state here never lags behind theirs.
    void refresh();
    // Starts watching the device folder (once).
    void watch();
    bool isWatching() const;

    // Where a shipped rule file is (installed, or in the source tree), else
    // its path in the source tree, "data/udev/NAME".
    static std::string rulePath(std::string_view rule);

    // Called after any change of state.
    Subscription subscribe(std::function<void()> callback) {
        return changed_.subscribe(std::move(callback));
    }

    // Hooks of the running system; tests replace them.
    std::function<UinputAccess()> keyboardCheck;
    std::function<void()> recreateKeyboard;
    std::function<void()> reopenTouchpads;
    // Where udev reads rules.
    std::shared_ptr<const UdevRuleFolders> ruleFolders;

private:
    void deviceFolderChanged();
    void settled(std::uint64_t generation);

    TouchpadStatus touchpads_;
    UinputAccess keyboard_ = UinputAccess::writable;
    bool keyboardKnown_ = false;
    std::string keyboardLogged_;
    std::string touchpadsLogged_;
    Signal<> changed_;
    std::unique_ptr<PermissionWatch> watch_;
    std::uint64_t pending_ = 0;
    std::uint64_t generations_ = 0;
    std::shared_ptr<InputAccess*> self_;
};

} // namespace lumaret
