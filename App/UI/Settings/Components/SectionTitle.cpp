/*
 * Draws a one-line section caption itself and registers an accessibility factory so assistive
 * technology sees it as a heading named by its text. Font size and ink depend on whether the panel
 * environment reports glass, and that is read afresh on every measure and paint. The elision in
 * shownText is computed at the current width, and paintEvent draws exactly that string in the same
 * area.
 */
#include "App/UI/Settings/Components/SectionTitle.h"

#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace lumaret {

namespace {

class SectionTitleAccessible final : public QAccessibleWidget {
public:
    explicit SectionTitleAccessible(SectionTitle* title)
        : QAccessibleWidget(title, QAccessible::Heading) {}

    QString text(QAccessible::Text kind) const override {
        // The name comes from text_, so it tracks setText without a separate accessible name being
        // kept in step.
        if (kind == QAccessible::Name)
            return static_cast<const SectionTitle*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// Matches by the class name from the meta-object; any other object gets null, so Qt falls back to
// its other factories.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(SectionTitle::staticMetaObject.className()) &&
        object != nullptr && object->isWidgetType())
        return new SectionTitleAccessible(static_cast<SectionTitle*>(object));
    return nullptr;
}

} // namespace

SectionTitle::SectionTitle(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    // The static local makes the factory install once per process, on the first title constructed,
    // with thread-safe initialisation.
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFactory);
        return true;
    }();
    (void)installed;
    setFixedHeight(titleHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SectionTitle::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    // updateGeometry makes layouts ask sizeHint again for the new width; NameChanged lets
    // assistive technology reread the heading.
    updateGeometry();
    update();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

bool SectionTitle::glass() const {
    return PanelEnvironment::glass(this);
}

QFont SectionTitle::titleFont(bool glass) {
    QFont font = QApplication::font();
    font.setPixelSize(glass ? glassPixelSize : plainPixelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

QString SectionTitle::shownText() const {
    const QFontMetricsF metrics(titleFont(glass()));
    // The room is the width minus the leading padding, clamped at zero for very narrow widgets;
    // paintEvent draws into the same width.
    return metrics.elidedText(text_, Qt::ElideRight, std::max(0, width() - leadingPadding));
}

QSize SectionTitle::sizeHint() const {
    const QFontMetricsF metrics(titleFont(glass()));
    // Worked: a 57.3 px advance rounds up to 58, giving a hint 62 wide and 16 tall.
    return {leadingPadding + static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
            titleHeight};
}

QSize SectionTitle::minimumSizeHint() const {
    // A title may shrink to the padding alone; narrower widths cut the text with an ellipsis.
    return {leadingPadding, titleHeight};
}

void SectionTitle::paintEvent(QPaintEvent*) {
    const bool onGlass = glass();
    const PanelInk ink{onGlass ? PanelInk::Level::heading : PanelInk::Level::secondary};
    QPainter painter(this);
    painter.setFont(titleFont(onGlass));
    painter.setPen(ink.color().resolve(PanelEnvironment::appearance()).toQColor());
    const QRect area(leadingPadding, 0, std::max(0, width() - leadingPadding), titleHeight);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

bool SectionTitle::event(QEvent* event) {
    // The look may change with the parent chain or the application's font.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::ApplicationFontChange)
        updateGeometry();
    return QWidget::event(event);
}

} // namespace lumaret
