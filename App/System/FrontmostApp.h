#pragma once

#include "Platform/Desktop/ActiveApplication.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumaret {

// Keeps the identifier of the front application up to date and reports each
// change. Main thread only.
class FrontmostApp {
public:
    // Takes the application in front now from the installed source.
    FrontmostApp();
    FrontmostApp(const FrontmostApp&) = delete;
    FrontmostApp& operator=(const FrontmostApp&) = delete;

    static FrontmostApp& shared();

    // The front application; nothing when there is none or it has no identifier.
    const std::optional<std::string>& bundleID() const { return bundleID_; }
    // Called after bundleID changed, with the new value.
    std::function<void(const std::optional<std::string>&)> onChange;

    // Starts watching activations; a second call does nothing.
    void start();
    // Ends the watch for good (at quit, so that no thread of the source is
    // left running when the process's statics go).
    void stop();

private:
    void activated(const std::optional<std::string>& id);

    std::optional<std::string> bundleID_;
    std::unique_ptr<ActiveApplication::Watch> observer_;
    bool stopped_ = false;
};

} // namespace lumaret
