/*
 * Maps a key and its modifiers to a panel command, and names the slot that carries each edit
 * command to the focused widget. decide gives the command. slot then gives the member name for
 * paste, copy, cut, selectAll, redo and undo, and nullptr for every other command.
 */
#include "App/UI/Panel/PanelKeys.h"

namespace lumaret {

PanelKeyCommand PanelKeys::decide(int key, Qt::KeyboardModifiers modifiers) {
    // Escape is checked before the modifiers are masked, so Esc with any combination of modifiers
    // cancels.
    if (key == Qt::Key_Escape)
        return PanelKeyCommand::cancel;
    // Masking drops keypad and other flags so that only these four count. For example, Ctrl+Alt+W
    // gives none, because relevant is then Ctrl|Alt rather than Ctrl alone.
    const Qt::KeyboardModifiers relevant =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = relevant == Qt::ControlModifier;
    const bool shiftCtrl = relevant == (Qt::ShiftModifier | Qt::ControlModifier);
    switch (key) {
    case Qt::Key_W: return ctrl ? PanelKeyCommand::close : PanelKeyCommand::none;
    case Qt::Key_Q: return ctrl ? PanelKeyCommand::quit : PanelKeyCommand::none;
    case Qt::Key_V: return ctrl ? PanelKeyCommand::paste : PanelKeyCommand::none;
    case Qt::Key_C: return ctrl ? PanelKeyCommand::copy : PanelKeyCommand::none;
    case Qt::Key_X: return ctrl ? PanelKeyCommand::cut : PanelKeyCommand::none;
    case Qt::Key_A: return ctrl ? PanelKeyCommand::selectAll : PanelKeyCommand::none;
    case Qt::Key_Z:
        // Shift+Ctrl is tested before Ctrl alone, so Shift+Ctrl+Z redoes and plain Ctrl+Z undoes.
        return shiftCtrl ? PanelKeyCommand::redo
               : ctrl    ? PanelKeyCommand::undo
                         : PanelKeyCommand::none;
    default: return PanelKeyCommand::none;
    }
}

const char* PanelKeys::slot(PanelKeyCommand command) {
    switch (command) {
    case PanelKeyCommand::paste: return "paste";
    case PanelKeyCommand::copy: return "copy";
    case PanelKeyCommand::cut: return "cut";
    case PanelKeyCommand::selectAll: return "selectAll";
    case PanelKeyCommand::redo: return "redo";
    case PanelKeyCommand::undo: return "undo";
    default: return nullptr;
    }
}

} // namespace lumaret
