#pragma once

#include "Platform/Notifications/DesktopNotifier.h"

#include <vector>

namespace lumaret {

// Test double of the desktop's notifications: keeps what was sent.
class FakeDesktopNotifier final : public DesktopNotifier {
public:
    void notify(const DesktopNotification& notification) override { sent.push_back(notification); }
    void close() override { ++closes; }

    std::vector<DesktopNotification> sent;
    int closes = 0;
};

} // namespace lumaret
