#pragma once

#include "Kit/Gesture/Actions.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <ranges>
#include <string_view>
#include <vector>

namespace lumaret {

// How the panel presents the cases of an action type: a title, the name of a
// symbol, a one-line detail, and the sections in which the type's menu offers
// its cases (separators between sections). An action type takes part by
// specialising PadActionTraits with:
//   static ... allCases();                          every case, in order
//   static std::string_view uiTitle(const A&);
//   static std::string_view symbol(const A&);
//   static std::string_view detail(const A&);
//   static std::vector<std::vector<A>> menuSections();
// The texts are the panel's own, shown as they stand.
template <class A> struct PadActionTraits;

template <class A>
concept PadAction = std::equality_comparable<A> && requires(const A& action) {
    { std::hash<A>{}(action) } -> std::convertible_to<std::size_t>;
    { PadActionTraits<A>::allCases() } -> std::ranges::range;
    { PadActionTraits<A>::uiTitle(action) } -> std::convertible_to<std::string_view>;
    { PadActionTraits<A>::symbol(action) } -> std::convertible_to<std::string_view>;
    { PadActionTraits<A>::detail(action) } -> std::convertible_to<std::string_view>;
    { PadActionTraits<A>::menuSections() } -> std::ranges::range;
} && std::same_as<std::ranges::range_value_t<
                      std::ranges::range_value_t<decltype(PadActionTraits<A>::menuSections())>>,
                  A>;

template <> struct PadActionTraits<SlideAction> {
    static constexpr const auto& allCases() { return lumaret::allCases<SlideAction>(); }
    static std::string_view uiTitle(SlideAction action);
    static std::string_view symbol(SlideAction action);
    static std::string_view detail(SlideAction action);
    // Keyboard light comes before tracks; the actions that press keys in the
    // front application are in no section.
    static std::vector<std::vector<SlideAction>> menuSections();
};

template <> struct PadActionTraits<CornerAction> {
    static constexpr const auto& allCases() { return lumaret::allCases<CornerAction>(); }
    static std::string_view uiTitle(CornerAction action);
    static std::string_view symbol(CornerAction action);
    static std::string_view detail(CornerAction action);
    static std::vector<std::vector<CornerAction>> menuSections();

    // The symbol on the corner's puck in the picture of the trackpad: the
    // filled form of `symbol` where there is one, "plus" for none.
    static std::string_view dotSymbol(CornerAction action);
    // The eight actions other than none, in declaration order.
    static std::vector<CornerAction> menuOrder();
};

// Shorthands for generic code.
template <PadAction A> std::string_view uiTitle(const A& action) {
    return PadActionTraits<A>::uiTitle(action);
}
template <PadAction A> std::string_view symbol(const A& action) {
    return PadActionTraits<A>::symbol(action);
}
template <PadAction A> std::string_view detail(const A& action) {
    return PadActionTraits<A>::detail(action);
}
template <PadAction A> auto menuSections() {
    return PadActionTraits<A>::menuSections();
}
inline std::string_view dotSymbol(CornerAction action) {
    return PadActionTraits<CornerAction>::dotSymbol(action);
}

static_assert(PadAction<SlideAction>);
static_assert(PadAction<CornerAction>);

} // namespace lumaret
