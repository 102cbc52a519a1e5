/*
 * Holds the panel's fixed texts for each slide and corner action. Two overloaded texts functions
 * pick a row by switching on the action, and each trait accessor returns one field of that row.
 * The menu functions return fixed lists that decide which actions a menu offers and where
 * separators fall.
 */
#include "App/UI/Settings/Theme/ActionPresentation.h"

namespace lumaret {

namespace {

// The views refer to string literals, which have static storage, so returned views never dangle.
struct Texts {
    std::string_view title;
    std::string_view symbol;
    std::string_view detail;
};

// The switch names every enumerator. A value outside them falls through to an empty Texts, so
// every accessor then returns an empty view.
Texts texts(SlideAction action) {
    switch (action) {
    case SlideAction::none:
        return {"Off", "circle.slash", "This edge does nothing."};
    case SlideAction::volume:
        return {"Volume", "speaker.wave.2", "Louder or quieter as you slide."};
    case SlideAction::brightness:
        return {"Brightness", "sun.max", "Brighter or dimmer as you slide."};
    case SlideAction::tracks:
        return {"Skip tracks", "forward", "Skip back or ahead one track."};
    case SlideAction::keyboard:
        return {"Keyboard light", "light.max", "Keyboard light up or down."};
    case SlideAction::scrub:
        return {"Scrub video", "film", "Back or ahead in a video, with the arrow keys."};
    case SlideAction::zoom:
        return {"Zoom", "plus.magnifyingglass", "In or out, with Ctrl plus and minus."};
    case SlideAction::tabs:
        return {"Switch tabs", "rectangle.stack", "The next or previous tab."};
    case SlideAction::scroll:
        return {"Scroll sideways", "arrow.left.and.right", "Moves the view left or right."};
    }
    return {};
}

// The corner rows add dotSymbol, the symbol drawn on the puck. Where an action has no separate
// filled form, it repeats symbol.
struct CornerTexts {
    std::string_view title;
    std::string_view symbol;
    std::string_view dotSymbol;
    std::string_view detail;
};

// The overload is chosen by the argument's enum type, so both tables can share the name texts.
CornerTexts texts(CornerAction action) {
    switch (action) {
    case CornerAction::none:
        return {"Off", "circle.slash", "plus", "This corner does nothing."};
    case CornerAction::mute:
        return {"Mute", "speaker.slash", "speaker.slash.fill", "Sound off, and back on."};
    case CornerAction::playPause:
        return {"Play or pause", "playpause", "playpause.fill", "Music, podcasts and video."};
    case CornerAction::missionControl:
        return {"Overview", "rectangle.3.group", "rectangle.3.group.fill",
                "Every open window and workspace."};
    case CornerAction::appExpose:
        return {"App windows", "rectangle.on.rectangle", "rectangle.on.rectangle",
                "The windows of the app in front."};
    case CornerAction::showDesktop:
        return {"Show desktop", "menubar.dock.rectangle", "menubar.dock.rectangle",
                "Moves windows aside, and back."};
    case CornerAction::screenshot:
        return {"Screenshot", "camera.viewfinder", "camera.viewfinder",
                "The desktop's screenshot tool."};
    case CornerAction::lockScreen:
        return {"Lock screen", "lock", "lock.fill", "Locks this computer at once."};
    case CornerAction::shortcut:
        return {"Run a shortcut", "square.stack.3d.up", "square.stack.3d.up.fill",
                "One of your shortcuts, by name."};
    }
    // An unlisted value yields all four views empty.
    return {};
}

} // namespace

std::string_view PadActionTraits<SlideAction>::uiTitle(SlideAction action) {
    return texts(action).title;
}
std::string_view PadActionTraits<SlideAction>::symbol(SlideAction action) {
    return texts(action).symbol;
}
std::string_view PadActionTraits<SlideAction>::detail(SlideAction action) {
    return texts(action).detail;
}
// Two sections: four system actions, then none alone after a separator. Scrub, zoom, tabs and
// scroll are in no section, so this menu does not offer them.
std::vector<std::vector<SlideAction>> PadActionTraits<SlideAction>::menuSections() {
    return {
        {SlideAction::volume, SlideAction::brightness, SlideAction::keyboard, SlideAction::tracks},
        {SlideAction::none}};
}

std::string_view PadActionTraits<CornerAction>::uiTitle(CornerAction action) {
    return texts(action).title;
}
std::string_view PadActionTraits<CornerAction>::symbol(CornerAction action) {
    return texts(action).symbol;
}
std::string_view PadActionTraits<CornerAction>::detail(CornerAction action) {
    return texts(action).detail;
}
std::string_view PadActionTraits<CornerAction>::dotSymbol(CornerAction action) {
    return texts(action).dotSymbol;
}
// Four sections, with none alone in the last one so that it sits after a separator.
std::vector<std::vector<CornerAction>> PadActionTraits<CornerAction>::menuSections() {
    return {{CornerAction::mute, CornerAction::playPause},
            {CornerAction::missionControl, CornerAction::appExpose, CornerAction::showDesktop},
            {CornerAction::screenshot, CornerAction::lockScreen, CornerAction::shortcut},
            {CornerAction::none}};
}
// Lists the same eight actions as the first three sections, in the same order, flattened and
// without none.
std::vector<CornerAction> PadActionTraits<CornerAction>::menuOrder() {
    return {CornerAction::mute,       CornerAction::playPause,   CornerAction::missionControl,
            CornerAction::appExpose,  CornerAction::showDesktop, CornerAction::screenshot,
            CornerAction::lockScreen, CornerAction::shortcut};
}

} // namespace lumaret
