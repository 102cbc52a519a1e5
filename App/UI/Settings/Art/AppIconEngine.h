#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>

#include <optional>

namespace lumaret {

// The application icon as an icon that draws itself at the size asked for,
// when asked: windows get it without drawing every desktop size at start.
// With `fromTheme`, a size is taken from the installed icon theme when it
// holds the icon, and drawn only where it does not.
class AppIconEngine final : public QIconEngine {
public:
    explicit AppIconEngine(QList<int> sizes, bool fromTheme = false)
        : sizes_(std::move(sizes)), fromTheme_(fromTheme) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override { return new AppIconEngine(*this); }
    QString key() const override;

private:
    QList<int> sizes_;
    bool fromTheme_;
    // Looked up at the first pixmap: null where the theme has no such icon.
    std::optional<QIcon> themed_;
};

} // namespace lumaret
