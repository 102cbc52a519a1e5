/*
 * Checks that `pointerEventType` turns an X11 event kind, its button number and its modifier state
 * mask into the tap's event type, or into none.
 */
#include "Platform/Pointer/PointerSystem.h"
#include "Platform/Pointer/X11EventMapping.h"

#include <gtest/gtest.h>

#include <optional>

namespace lumaret {
namespace {

using Type = PointerEventType;

TEST(X11EventMapping, NamesEachPointerEventAsTheTapCountsIt) {
    // These are the X11 state-mask bits for buttons 1, 2 and 3 and for Shift.
    constexpr unsigned left = 1U << 8;
    constexpr unsigned middle = 1U << 9;
    constexpr unsigned right = 1U << 10;
    constexpr unsigned shift = 1U << 0;
    struct Case {
        X11PointerEvent event;
        unsigned button;
        unsigned state;
        std::optional<Type> type;
    };
    // Presses of buttons 4 to 7 are scroll steps and their releases map to nothing. Buttons 2 and
    // 8 are "other". A motion is a drag only when a button bit is set, and the left button wins
    // when both left and right are held.
    const Case cases[] = {
        {X11PointerEvent::buttonPress, 1, 0, Type::leftMouseDown},
        {X11PointerEvent::buttonRelease, 1, left, Type::leftMouseUp},
        {X11PointerEvent::buttonPress, 3, 0, Type::rightMouseDown},
        {X11PointerEvent::buttonRelease, 3, right, Type::rightMouseUp},
        {X11PointerEvent::buttonPress, 2, 0, Type::otherMouseDown},
        {X11PointerEvent::buttonRelease, 8, 0, Type::otherMouseUp},
        {X11PointerEvent::buttonPress, 4, 0, Type::scrollWheel},
        {X11PointerEvent::buttonPress, 7, 0, Type::scrollWheel},
        {X11PointerEvent::buttonRelease, 5, 0, std::nullopt},
        {X11PointerEvent::motion, 0, 0, Type::mouseMoved},
        {X11PointerEvent::motion, 0, shift, Type::mouseMoved},
        {X11PointerEvent::motion, 0, left, Type::leftMouseDragged},
        {X11PointerEvent::motion, 0, left | right, Type::leftMouseDragged},
        {X11PointerEvent::motion, 0, right, Type::rightMouseDragged},
        {X11PointerEvent::motion, 0, middle, Type::otherMouseDragged},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointerEventType(c.event, c.button, c.state), c.type)
            << static_cast<int>(c.event) << " button " << c.button << " state " << c.state;
}

} // namespace
} // namespace lumaret
