#pragma once

#include <QIconEngine>

namespace lumaret {

// The tray glyph as an icon that draws itself at whatever size the tray asks
// for, when it asks: nothing is drawn ahead. Light ink for a dark tray, dark
// ink for a light one; faded while `dimmed`.
class MenuBarIconEngine final : public QIconEngine {
public:
    MenuBarIconEngine(bool darkTray, bool dimmed) : darkTray_(darkTray), dimmed_(dimmed) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override { return new MenuBarIconEngine(*this); }
    QString key() const override;

private:
    bool darkTray_;
    bool dimmed_;
};

} // namespace lumaret
