#pragma once

#include <Qt>

namespace lumaret {

// What a key typed into the panel does. Ctrl stands where the Command key is
// on other systems.
enum class PanelKeyCommand { none, cancel, close, quit, paste, copy, cut, selectAll, redo, undo };

struct PanelKeys {
    PanelKeys() = delete;

    // Esc with any modifiers cancels; the rest need exactly Ctrl (or
    // Shift+Ctrl for redo) among Shift, Ctrl, Alt and Meta.
    static PanelKeyCommand decide(int key, Qt::KeyboardModifiers modifiers);
    // The edit commands are sent to the focused widget as this slot; nullptr
    // for the others.
    static const char* slot(PanelKeyCommand command);
};

} // namespace lumaret
