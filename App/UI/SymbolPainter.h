#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <string_view>
#include <vector>

class QPainter;

namespace lumaret {

// Our own drawings of the system symbols the application shows, looked up by
// the symbol's name and drawn with QPainter in one colour (a template, tinted
// where it is used), so no icon theme is needed. Each symbol has its own box,
// sized like a glyph of a font of the given pixel size; its lines follow the
// weight. Main thread only.
class SymbolPainter {
public:
    SymbolPainter() = delete;

    // Draws the symbol's box centred in `frame`, in `color`. False (nothing
    // drawn, and the name logged once as missing) for a name the table does
    // not know.
    static bool draw(QPainter& painter, std::string_view name, const QRectF& frame, qreal pixelSize,
                     const QColor& color, QFont::Weight weight = QFont::Medium);
    // The symbol's box at `pixelSize`; nothing for an unknown name.
    static std::optional<QSizeF> size(std::string_view name, qreal pixelSize);
    // Builds the symbol's outline at `weight` ahead of its first drawing (the
    // costly part, kept for the process's life); false for an unknown name.
    static bool prepare(std::string_view name, QFont::Weight weight = QFont::Medium);
    static bool knows(std::string_view name);
    static std::vector<std::string_view> names();
};

} // namespace lumaret
