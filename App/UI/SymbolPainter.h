#pragma once

#include <QColor>
#include <QRectF>

#include <string_view>
#include <vector>

class QPainter;

namespace lumaret {

// Our own drawings of the few system symbols the application shows, looked up
// by the symbol's name and drawn with QPainter, so no icon theme is needed.
class SymbolPainter {
public:
    SymbolPainter() = delete;

    // Draws the symbol centred in `frame`, sized like a glyph of a font of
    // `pixelSize` at medium weight, in `color`. False (nothing drawn) for a
    // name the table does not know.
    static bool draw(QPainter& painter, std::string_view name, const QRectF& frame, qreal pixelSize,
                     const QColor& color);
    static bool knows(std::string_view name);
    static std::vector<std::string_view> names();
};

} // namespace lumaret
