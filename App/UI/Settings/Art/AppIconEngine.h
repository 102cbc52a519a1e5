#pragma once

#include <QIconEngine>
#include <QPixmap>

#include <map>

namespace lumaret {

// The application icon as an icon engine: each size is drawn the first time
// it is asked for and kept, so that starting the application draws none of
// the sizes no window ever shows. Main thread only.
class AppIconEngine final : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    // How many sizes have been drawn so far.
    int drawnSizes() const { return static_cast<int>(drawn_.size()); }

private:
    std::map<int, QPixmap> drawn_;
};

} // namespace lumaret
