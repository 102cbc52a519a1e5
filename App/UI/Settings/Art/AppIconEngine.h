#pragma once

#include <QIconEngine>

namespace lumaret {

// The application icon as an icon that draws itself at the size asked for,
// when asked: windows get it without drawing every desktop size at start.
class AppIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override { return new AppIconEngine(*this); }
    QString key() const override;
};

} // namespace lumaret
