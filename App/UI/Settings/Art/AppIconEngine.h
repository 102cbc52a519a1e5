#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>

#include <optional>

namespace lumaret {

// The application icon as an icon that draws itself at the size asked for,
// when asked: windows get it without drawing every desktop size at start.
// With `installed`, a size is read from the PNGs the build renders (the
// installed tree's, or the build tree's), else from the icon theme when it
// holds the icon, and drawn only where neither does.
class AppIconEngine final : public QIconEngine {
public:
    explicit AppIconEngine(QList<int> sizes, bool installed = false)
        : sizes_(std::move(sizes)), installed_(installed) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override { return new AppIconEngine(*this); }
    QString key() const override;

private:
    QList<int> sizes_;
    bool installed_;
    // Looked up at the first pixmap: null where the theme has no such icon.
    std::optional<QIcon> themed_;
};

} // namespace lumaret
