#pragma once

#include "Kit/Drawing/TrayInk.h"

#include <QIconEngine>

namespace lumaret {

// The tray glyph as an icon that draws itself at whatever size the tray asks
// for, when it asks: nothing is drawn ahead. Inked as `ink` says (edged where
// it has an edge); faded while `dimmed`. Its name is the theme's glyph, for
// hosts that draw that themselves.
class MenuBarIconEngine final : public QIconEngine {
public:
    MenuBarIconEngine(const TrayInk& ink, bool dimmed) : ink_(ink), dimmed_(dimmed) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override { return new MenuBarIconEngine(*this); }
    QString key() const override;
    QString iconName() override;

private:
    TrayInk ink_;
    bool dimmed_;
};

} // namespace lumaret
