/*
 * Supplies the images and titles of action menu items. Images come from a QIconEngine that draws a
 * named symbol with SymbolPainter inside the fixed item-image box, scaled to whatever rectangle Qt
 * asks for and tinted from the installed palette by icon mode. itemImage keeps one QIcon per known
 * symbol in a process-wide map. Titles are escaped by doubling "&" so no mnemonic is made, and
 * shownTitle undoes the doubling.
 */
#include "App/UI/Settings/Menus/ActionMenu.h"

#include "App/UI/Settings/Theme/ApplicationPalette.h"
#include "App/UI/SymbolPainter.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <cmath>
#include <map>

namespace lumaret {

namespace {

// A one-colour symbol drawn at any size and tinted for the state it is shown
// in, as menus tint text.
class TemplateSymbolEngine final : public QIconEngine {
public:
    explicit TemplateSymbolEngine(std::string name) : name_(std::move(name)) {}

    // The symbol is laid out in item-image points (22 x 18) and the painter is scaled so that box
    // fills `rect`. For a 44 x 36 rect, sx = sy = 2, and the 12 pt symbol sits at origin (5, 3) in
    // points.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const double sx = rect.width() / ActionMenu::imageSize.width();
        const double sy = rect.height() / ActionMenu::imageSize.height();
        const QSizeF box(ActionMenu::symbolPointSize, ActionMenu::symbolPointSize);
        const QPointF origin = ActionMenu::symbolOrigin(box);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(sx, sy);
        SymbolPainter::draw(*painter, name_, QRectF(origin, box), ActionMenu::symbolPointSize,
                            tint(mode));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The image has size times scale physical pixels, and its device pixel ratio lets paint
        // work in logical coordinates: 22 x 18 at scale 2 gives 44 x 36 pixels. The transparent
        // fill is needed because a new QImage's pixels are uninitialised.
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Keeps the 22 x 18 proportion inside the requested size: a 16 x 16 request gives about 16
        // x 13.
        return ActionMenu::imageSize.toSize().scaled(size, Qt::KeepAspectRatio);
    }

    QIconEngine* clone() const override { return new TemplateSymbolEngine(name_); }
    QString key() const override { return QStringLiteral("lumaret.template-symbol"); }

private:
    // The palette is read on each paint, so the tint follows palette changes. Active and Selected
    // use the highlighted-text colour so the symbol contrasts with the item highlight. Normal
    // falls through to the window text.
    static QColor tint(QIcon::Mode mode) {
        const QPalette palette = ApplicationPalette::installed();
        switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Active:
        case QIcon::Selected:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case QIcon::Normal:
            break;
        }
        return palette.color(QPalette::Active, QPalette::WindowText);
    }

    std::string name_;
};

// The transparent comparator std::less<> lets find take a string_view without building a
// std::string.
std::map<std::string, QIcon, std::less<>>& images() {
    static std::map<std::string, QIcon, std::less<>> cache;
    return cache;
}

} // namespace

// For a 12 pt box this gives (5, 3). For 13 pt it gives (4.5, 2.5). For 12.3 pt, x = 4.85 rounds
// to 5.
QPointF ActionMenu::symbolOrigin(const QSizeF& size) {
    // Half points, halves away from zero.
    auto half = [](double value) {
        return std::round(value * 2) / 2;
    };
    return {half((imageSize.width() - size.width()) / 2),
            half((imageSize.height() - size.height()) / 2)};
}

std::optional<QIcon> ActionMenu::itemImage(std::string_view symbol) {
    auto& cache = images();
    if (const auto found = cache.find(symbol); found != cache.end())
        return found->second;
    // Unknown symbols are not cached, so each call for one asks SymbolPainter again.
    if (!SymbolPainter::knows(symbol))
        return std::nullopt;
    // The QIcon takes ownership of the engine, and the copies handed out share it.
    QIcon image(new TemplateSymbolEngine(std::string(symbol)));
    cache.emplace(std::string(symbol), image);
    return image;
}

std::size_t ActionMenu::cachedImageCount() {
    return images().size();
}

QString ActionMenu::itemTitle(std::string_view title) {
    return itemTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

QString ActionMenu::itemTitle(const QString& title) {
    QString escaped = title;
    // "Cut & Paste" becomes "Cut && Paste", which a menu shows as a single "&".
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

QString ActionMenu::shownTitle(const QAction* item) {
    if (item == nullptr)
        return {};
    QString text = item->text();
    // The reverse of itemTitle: "Cut && Paste" reads "Cut & Paste". A lone "&" is left as it is.
    text.replace(QLatin1String("&&"), QLatin1String("&"));
    return text;
}

} // namespace lumaret
