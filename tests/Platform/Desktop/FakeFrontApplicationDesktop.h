#pragma once

#include "Platform/Desktop/BusActiveApplication.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lumaret::testing {

// A desktop process on a private bus as Lumaret's front-application routes
// meet it: it owns the desktop's names, plays KWin's scripting interface and
// GNOME Shell's extension service, and calls Lumaret's service as the KWin
// script and the Shell extension do. Calls it gets are recorded; a call from
// another connection plays a stranger.
class FakeFrontApplicationDesktop {
public:
    struct Settings {
        // What loadScript answers (a script id, or -1 for a script KWin refuses).
        std::int32_t scriptID = 7;
        // The window KWin has active when the script runs: its desktop file
        // name and class, reported at once as the script does.
        std::pair<std::string, std::string> activeWindow{"", ""};
        // GNOME Shell's state of the extension (1 enabled, 2 disabled).
        double extensionState = 1;
    };

    FakeFrontApplicationDesktop(const std::string& address, const std::set<std::string>& names,
                                Settings settings)
        : settings_(std::move(settings)) {
        if (!connect(address, &bus_))
            return;
        for (const auto& name : names) {
            if (sd_bus_request_name(bus_, name.c_str(), 0) < 0)
                return;
            names_.push_back(name);
        }
        if (sd_bus_add_object_vtable(bus_, nullptr, "/Scripting", "org.kde.kwin.Scripting",
                                     scriptingTable, this) < 0 ||
            (settings_.scriptID >= 0 &&
             sd_bus_add_object_vtable(bus_, nullptr, scriptPath().c_str(), "org.kde.kwin.Script",
                                      scriptTable, this) < 0) ||
            sd_bus_add_object_vtable(bus_, nullptr, "/org/gnome/Shell",
                                     "org.gnome.Shell.Extensions", extensionsTable, this) < 0)
            return;
        ready_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeFrontApplicationDesktop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        // Given back before the next desktop of the test asks for them.
        for (const auto& name : names_)
            sd_bus_release_name(bus_, name.c_str());
        sd_bus_flush_close_unref(bus_);
    }
    FakeFrontApplicationDesktop(const FakeFrontApplicationDesktop&) = delete;
    FakeFrontApplicationDesktop& operator=(const FakeFrontApplicationDesktop&) = delete;

    bool isReady() const { return ready_; }

    // Calls the service's Activated as the desktop; `append` writes the
    // arguments. Answers the error name, empty when the call succeeded.
    std::string report(const std::function<int(sd_bus_message*)>& append) {
        std::lock_guard lock(busMutex_);
        return callService(bus_, append);
    }
    std::string report(const std::string& applicationID, const std::string& windowClass) {
        return report([&](sd_bus_message* m) {
            return sd_bus_message_append(m, "ss", applicationID.c_str(), windowClass.c_str());
        });
    }
    // Makes `count` calls as the desktop without waiting for answers, as the
    // KWin script does, taking the names in turn; true once all are on the bus.
    bool reportWithoutWaiting(const std::vector<std::pair<std::string, std::string>>& names,
                              std::size_t count) {
        std::lock_guard lock(busMutex_);
        for (std::size_t i = 0; i < count; ++i) {
            const auto& [applicationID, windowClass] = names[i % names.size()];
            if (sd_bus_call_method_async(bus_, nullptr, BusActiveApplication::serviceName,
                                         BusActiveApplication::objectPath,
                                         BusActiveApplication::interfaceName, "Activated", nullptr,
                                         nullptr, "ss", applicationID.c_str(),
                                         windowClass.c_str()) < 0)
                return false;
        }
        return sd_bus_flush(bus_) >= 0;
    }
    // The same call from a connection that is not the desktop.
    static std::string reportAsStranger(const std::string& address,
                                        const std::string& applicationID,
                                        const std::string& windowClass) {
        sd_bus* bus = nullptr;
        if (!connect(address, &bus))
            return "no connection";
        const std::string error = callService(bus, [&](sd_bus_message* m) {
            return sd_bus_message_append(m, "ss", applicationID.c_str(), windowClass.c_str());
        });
        sd_bus_flush_close_unref(bus);
        return error;
    }

    // Waits (up to 10 s) until `count` calls arrived; returns them.
    std::vector<std::string> waitForCalls(std::size_t count) {
        std::unique_lock lock(mutex_);
        called_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_.size() >= count; });
        return calls_;
    }

private:
    static bool connect(const std::string& address, sd_bus** bus) {
        return sd_bus_new(bus) >= 0 && sd_bus_set_address(*bus, address.c_str()) >= 0 &&
               sd_bus_set_bus_client(*bus, 1) >= 0 && sd_bus_start(*bus) >= 0;
    }

    static std::string callService(sd_bus* bus, const std::function<int(sd_bus_message*)>& append) {
        sd_bus_message* message = nullptr;
        if (sd_bus_message_new_method_call(bus, &message, BusActiveApplication::serviceName,
                                           BusActiveApplication::objectPath,
                                           BusActiveApplication::interfaceName, "Activated") < 0)
            return "no message";
        std::string result;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        if (append(message) < 0)
            result = "not appended";
        else if (sd_bus_call(bus, message, 5'000'000, &error, nullptr) < 0)
            result = error.name != nullptr ? error.name : "failed";
        sd_bus_error_free(&error);
        sd_bus_message_unref(message);
        return result;
    }

    // Where KWin 5.27 puts the script it loaded.
    std::string scriptPath() const {
        return "/Scripting/Script" + std::to_string(settings_.scriptID);
    }

    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        called_.notify_all();
    }

    void serve() {
        while (!stop_) {
            {
                std::lock_guard lock(busMutex_);
                int rc = 0;
                while ((rc = sd_bus_process(bus_, nullptr)) > 0) {
                }
                if (rc < 0)
                    return;
            }
            pollfd fd{sd_bus_get_fd(bus_), POLLIN, 0};
            ::poll(&fd, 1, 20);
        }
    }

    static int loadScript(sd_bus_message* message, void* self, sd_bus_error*) {
        const char* path = nullptr;
        const char* plugin = nullptr;
        if (const int rc = sd_bus_message_read(message, "ss", &path, &plugin); rc < 0)
            return rc;
        auto* fake = static_cast<FakeFrontApplicationDesktop*>(self);
        fake->record(std::string("loadScript ") + path + " " + plugin);
        return sd_bus_reply_method_return(message, "i", fake->settings_.scriptID);
    }
    static int unloadScript(sd_bus_message* message, void* self, sd_bus_error*) {
        const char* plugin = nullptr;
        if (const int rc = sd_bus_message_read(message, "s", &plugin); rc < 0)
            return rc;
        static_cast<FakeFrontApplicationDesktop*>(self)->record(std::string("unloadScript ") +
                                                                plugin);
        return sd_bus_reply_method_return(message, "b", 1);
    }
    // The script starts: it reports the active window at once, without
    // waiting for an answer, as KWin's callDBus does.
    static int run(sd_bus_message* message, void* self, sd_bus_error*) {
        auto* fake = static_cast<FakeFrontApplicationDesktop*>(self);
        fake->record(std::string("run ") + sd_bus_message_get_path(message));
        const int rc = sd_bus_reply_method_return(message, "");
        sd_bus_call_method_async(
            sd_bus_message_get_bus(message), nullptr, BusActiveApplication::serviceName,
            BusActiveApplication::objectPath, BusActiveApplication::interfaceName, "Activated",
            nullptr, nullptr, "ss", fake->settings_.activeWindow.first.c_str(),
            fake->settings_.activeWindow.second.c_str());
        return rc;
    }
    static int extensionInfo(sd_bus_message* message, void* self, sd_bus_error*) {
        const char* uuid = nullptr;
        if (const int rc = sd_bus_message_read(message, "s", &uuid); rc < 0)
            return rc;
        auto* fake = static_cast<FakeFrontApplicationDesktop*>(self);
        fake->record(std::string("GetExtensionInfo ") + uuid);
        return sd_bus_reply_method_return(message, "a{sv}", 2, "uuid", "s", uuid, "state", "d",
                                          fake->settings_.extensionState);
    }

    static constexpr sd_bus_vtable scriptingTable[] = {
        SD_BUS_VTABLE_START(0), SD_BUS_METHOD("loadScript", "ss", "i", loadScript, 0),
        SD_BUS_METHOD("unloadScript", "s", "b", unloadScript, 0), SD_BUS_VTABLE_END};
    static constexpr sd_bus_vtable scriptTable[] = {
        SD_BUS_VTABLE_START(0), SD_BUS_METHOD("run", "", "", run, 0), SD_BUS_VTABLE_END};
    static constexpr sd_bus_vtable extensionsTable[] = {
        SD_BUS_VTABLE_START(0), SD_BUS_METHOD("GetExtensionInfo", "s", "a{sv}", extensionInfo, 0),
        SD_BUS_VTABLE_END};

    const Settings settings_;
    sd_bus* bus_ = nullptr;
    std::vector<std::string> names_;
    std::mutex busMutex_;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable called_;
    std::vector<std::string> calls_;
};

} // namespace lumaret::testing
