/*
 * Gives bus-dependent tests a throwaway D-Bus session bus and a fake desktop peer on it.
 * PrivateBus spawns the daemon and reads back its address and pid. FakeDesktopBusServices connects
 * to that address, claims the requested well-known names, exports a shell overview property, a
 * shortcut method and a session lock method, and serves them on its own thread. Each handled call
 * is appended to a mutex-guarded list that the test thread reads with calls() or blocks on with
 * waitForCalls(). Both classes are non-copyable because they own a process or a thread.
 */
#pragma once

#include "Platform/Process/SpawnProcessRunner.h"

#include <signal.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lumaret::testing {

// A private D-Bus session bus of the test's own, stopped at the end.
class PrivateBus {
public:
    static constexpr const char* daemon = "/usr/bin/dbus-daemon";

    static bool available() { return ::access(daemon, X_OK) == 0; }

    // The daemon is asked to fork into the background and print its address line, then its pid
    // line, on stdout. A failed run, a non-zero exit or output without a newline leaves address_
    // empty and pid_ zero, so isRunning() reports false.
    PrivateBus() {
        SpawnProcessRunner runner;
        const auto result =
            runner.output(daemon, {"--session", "--fork", "--print-address=1", "--print-pid=1"},
                          std::chrono::seconds(10));
        if (!result || result->status != 0)
            return;
        const std::size_t newline = result->output.find('\n');
        if (newline == std::string::npos)
            return;
        address_ = result->output.substr(0, newline);
        // atoi stops at the pid line's trailing newline and yields 0 for unparsable text, which
        // isRunning() and the destructor both treat as no daemon.
        pid_ = std::atoi(result->output.c_str() + newline + 1);
    }
    ~PrivateBus() {
        // Only SIGTERM is sent; nothing here waits for the daemon to exit.
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return pid_ > 0 && !address_.empty(); }
    const std::string& address() const { return address_; }

private:
    std::string address_;
    pid_t pid_ = 0;
};

// The desktop's services as a test plays them: owns the names it is given
// and records every call that reaches it.
class FakeDesktopBusServices {
public:
    // `overviewAsText`: the shell answers its overview state as a string, as a
    // peer that owns the name but not the interface might.
    FakeDesktopBusServices(const std::string& address, const std::set<std::string>& names,
                           bool overviewAsText = false)
        : names_(names) {
        // Any failing step returns early with ready_ false and no serving thread, whether it is
        // connecting, claiming a name or exporting an object. Tests therefore check isReady()
        // before relying on the fake.
        if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 ||
            sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0)
            return;
        for (const auto& name : names)
            if (sd_bus_request_name(bus_, name.c_str(), 0) < 0)
                return;
        // All three objects get this instance as userdata, which the static handlers cast back to
        // reach overviewActive and record().
        if (sd_bus_add_object_vtable(bus_, nullptr, "/org/gnome/Shell", "org.gnome.Shell",
                                     overviewAsText ? textShellTable : shellTable, this) < 0 ||
            sd_bus_add_object_vtable(bus_, nullptr, "/component/kwin",
                                     "org.kde.kglobalaccel.Component", shortcutTable, this) < 0 ||
            sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/login1/session/auto",
                                     "org.freedesktop.login1.Session", sessionTable, this) < 0)
            return;
        ready_ = true;
        // The thread starts only after every object is registered, so it never processes a call
        // for an interface that is not yet exported.
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeDesktopBusServices() {
        // serve() rechecks stop_ after each 20 ms wait, so the join below returns within about
        // that time once the bus is idle.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        sd_bus_flush_close_unref(bus_);
    }
    FakeDesktopBusServices(const FakeDesktopBusServices&) = delete;
    FakeDesktopBusServices& operator=(const FakeDesktopBusServices&) = delete;

    bool isReady() const { return ready_; }

    // Waits (up to 10 s) until `count` calls arrived; returns them.
    std::vector<std::string> waitForCalls(std::size_t count) {
        std::unique_lock lock(mutex_);
        // On the 10 s timeout the list is returned anyway, possibly shorter than count, so callers
        // compare its contents rather than assume its size.
        called_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_.size() >= count; });
        return calls_;
    }
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    bool overviewActive = false;

private:
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        called_.notify_all();
    }

    void serve() {
        while (!stop_) {
            // Each call handles at most one pending message and returns positive while more may
            // follow. A negative result ends the thread, after which nothing more is recorded.
            const int rc = sd_bus_process(bus_, nullptr);
            if (rc < 0)
                return;
            if (rc == 0)
                sd_bus_wait(bus_, 20'000);
        }
    }

    static int getOverview(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           void* self, sd_bus_error*) {
        return sd_bus_message_append(reply, "b",
                                     static_cast<FakeDesktopBusServices*>(self)->overviewActive);
    }
    static int getOverviewText(sd_bus*, const char*, const char*, const char*,
                               sd_bus_message* reply, void*, sd_bus_error*) {
        // Answers a fixed string regardless of overviewActive, mimicking a peer whose property has
        // the wrong type.
        return sd_bus_message_append(reply, "s", "true");
    }
    static int setOverview(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                           void* self, sd_bus_error*) {
        int active = 0;
        // The written value must be a boolean. Any other type makes the read fail, and the
        // negative code goes back to the caller as an error, with nothing recorded.
        const int rc = sd_bus_message_read(value, "b", &active);
        if (rc < 0)
            return rc;
        auto* fake = static_cast<FakeDesktopBusServices*>(self);
        fake->overviewActive = active != 0;
        fake->record(active != 0 ? "OverviewActive=true" : "OverviewActive=false");
        return 1;
    }
    static int invokeShortcut(sd_bus_message* message, void* self, sd_bus_error*) {
        const char* name = nullptr;
        const int rc = sd_bus_message_read(message, "s", &name);
        if (rc < 0)
            return rc;
        static_cast<FakeDesktopBusServices*>(self)->record(std::string("invokeShortcut ") + name);
        // Replies with an empty body, matching the method's empty output signature.
        return sd_bus_reply_method_return(message, "");
    }
    static int lock(sd_bus_message* message, void* self, sd_bus_error*) {
        static_cast<FakeDesktopBusServices*>(self)->record("Lock");
        return sd_bus_reply_method_return(message, "");
    }

    static constexpr sd_bus_vtable shellTable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_WRITABLE_PROPERTY("OverviewActive", "b", getOverview, setOverview, 0, 0),
        SD_BUS_VTABLE_END};
    static constexpr sd_bus_vtable textShellTable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_WRITABLE_PROPERTY("OverviewActive", "s", getOverviewText, setOverview, 0, 0),
        SD_BUS_VTABLE_END};
    static constexpr sd_bus_vtable shortcutTable[] = {
        SD_BUS_VTABLE_START(0), SD_BUS_METHOD("invokeShortcut", "s", "", invokeShortcut, 0),
        SD_BUS_VTABLE_END};
    static constexpr sd_bus_vtable sessionTable[] = {
        SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Lock", "", "", lock, 0), SD_BUS_VTABLE_END};

    std::set<std::string> names_;
    sd_bus* bus_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable called_;
    std::vector<std::string> calls_;
};

} // namespace lumaret::testing
