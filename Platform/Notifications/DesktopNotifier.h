#pragma once

#include <optional>
#include <string>

namespace lumaret {

// One desktop notification, as the heads-up display sends it where it has no
// surface of its own.
struct DesktopNotification {
    std::string summary;
    std::string body;
    // A freedesktop icon name; empty for none.
    std::string icon;
    // A level 0...100 that notification servers may draw as a bar.
    std::optional<int> value;
    // How long it stays, in milliseconds.
    int timeoutMs = 1500;
};

// The desktop's notifications (org.freedesktop.Notifications). The process
// shows one notification at a time: each new one replaces the last. Main
// thread only.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    virtual void notify(const DesktopNotification& notification) = 0;
    // Takes the last one away, if it is still there.
    virtual void close() = 0;
};

} // namespace lumaret
