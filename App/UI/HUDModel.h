#pragma once

#include "Kit/Gesture/Notice.h"
#include "Kit/Published.h"

#include <optional>
#include <string>

namespace lumaret {

// What the heads-up display shows: a notice, or the level of a display (the
// level itself comes with the show).
class HUDKind {
public:
    static HUDKind notice(Notice notice) { return HUDKind(notice); }
    static HUDKind brightness() { return HUDKind(std::nullopt); }

    // The notice shown; nothing for a display's level.
    std::optional<Notice> shownNotice() const { return notice_; }
    bool isBrightness() const { return !notice_; }

    bool operator==(const HUDKind&) const = default;

private:
    explicit HUDKind(std::optional<Notice> notice) : notice_(notice) {}

    std::optional<Notice> notice_;
};

// The content of the heads-up display, observed by its view. Main thread only.
class HUDModel {
public:
    Published<std::string> title{std::string()};
    // Names of the symbols left of the text or bar and right of the bar.
    Published<std::string> leading{std::string("sun.min.fill")};
    Published<std::optional<std::string>> trailing{std::nullopt};
    // A fraction 0...1; present only for a level, and then the level layout shows.
    Published<std::optional<double>> level{std::nullopt};

    void update(const HUDKind& kind, std::optional<double> level);

    // The symbol paired with each notice.
    static std::string symbol(Notice notice);
};

} // namespace lumaret
