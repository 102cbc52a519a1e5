#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// Which application is in front, by the id of its .desktop entry. Main thread
// only. Tests install a FakeActiveApplication.
class ActiveApplication {
public:
    // Ends a watch when destroyed.
    class Watch {
    public:
        virtual ~Watch() = default;
    };
    using Handler = std::function<void(const std::optional<std::string>&)>;

    virtual ~ActiveApplication() = default;

    // The application in front now; nothing when there is none, it has no id,
    // or the session does not tell.
    virtual std::optional<std::string> frontmostID() = 0;
    // Calls `onActivate` on the main queue each time an application becomes
    // active (nothing for one without an id).
    virtual std::unique_ptr<Watch> watch(Handler onActivate) = 0;
    // The applications with windows on the desktop now, each once, by the same
    // ids as the front application, in the desktop's order; none where the
    // session does not tell.
    virtual std::vector<std::string> runningIDs() { return {}; }

    // The installed source; on first use the X11 source, or one that knows of
    // no application on other sessions.
    static ActiveApplication& shared();
    static void install(std::shared_ptr<ActiveApplication> source);
};

// A session that does not tell which application is in front.
class NoActiveApplication final : public ActiveApplication {
public:
    std::optional<std::string> frontmostID() override { return std::nullopt; }
    std::unique_ptr<Watch> watch(Handler) override { return std::make_unique<Watch>(); }
};

} // namespace lumaret
