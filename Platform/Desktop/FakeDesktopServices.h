/*
 * Test double whose has flags decide each call's answer. A call that returns false records
 * nothing, so the counts and the notification list hold only requests the fake accepted.
 */
#pragma once

#include "Platform/Desktop/DesktopServices.h"

#include <string>
#include <vector>

namespace lumaret {

// Test double: records each request and answers whether the desktop has it.
class FakeDesktopServices final : public DesktopServices {
public:
    bool postDockNotification(std::string_view name) override {
        if (!hasDock)
            return false;
        dockNotifications.emplace_back(name);
        return true;
    }
    bool lockScreen() override {
        if (!hasLock)
            return false;
        ++locks;
        return true;
    }
    bool openScreenshotTool() override {
        if (!hasScreenshotTool)
            return false;
        ++screenshots;
        return true;
    }

    bool hasDock = true;
    bool hasLock = true;
    bool hasScreenshotTool = true;
    // The notification names, in the order they were posted.
    std::vector<std::string> dockNotifications;
    int locks = 0;
    int screenshots = 0;
};

} // namespace lumaret
