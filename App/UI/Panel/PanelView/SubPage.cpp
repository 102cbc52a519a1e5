/*
 * Builds the frame of each sub-page: a header island with a round Back button and the page title,
 * above the page's content. The Back button always sends navigation to the main page. The title
 * carries a dynamic property, so an accessibility factory, installed once, reports it as a heading
 * named by its text. The header's side insets depend on whether an ancestor has the glass look, so
 * they are recomputed after reparenting, showing, property changes and layout requests.
 */
#include "App/UI/Panel/PanelView/SubPage.h"

#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/FocusRing.h"
#include "App/UI/Settings/Components/PanelIsland.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/SymbolPainter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lumaret {

namespace {

// The title reads as the page's heading.
constexpr const char* headingProperty = "lumaretHeading";

class HeadingAccessible final : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Heading) {}
    QString text(QAccessible::Text kind) const override {
        // Only the accessible name is overridden, to the label's current text; other kinds fall
        // through to the base.
        if (kind == QAccessible::Name)
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* headingFactory(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    // A non-label, or a label without the property, gets null and is left to other factories.
    if (label != nullptr && label->property(headingProperty).toBool())
        return new HeadingAccessible(label);
    return nullptr;
}

void installHeadingFactory() {
    // The static's initializer runs once, so every SubPage after the first skips the install.
    static const bool installed = [] {
        QAccessible::installFactory(&headingFactory);
        return true;
    }();
    (void)installed;
}

// The header's capsule island, behind the Back button and the title.
class Header final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The island's radius is 23, half the 46 px header height, which gives the capsule shape.
        PanelIsland::paint(painter, QRectF(rect()),
                           panelIsland(SubPage::headerRadius, true).look(this));
    }
};

QString pageTitle(PanelPage page) {
    const std::string_view title = PanelPages::title(page);
    // The explicit length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

} // namespace

BackButton::BackButton(QWidget* parent) : QAbstractButton(parent) {
    setAccessibleName(QStringLiteral("Back"));
    // Ctrl+[ clicks the button without focus, while Tab is the only way to reach it by focus.
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    setFixedSize(side, side);
    setFocusPolicy(Qt::TabFocus);
}

bool BackButton::hitButton(const QPoint& position) const {
    const QPointF centre = QRectF(rect()).center();
    // The 0.5 measures from the pixel's centre. With side 24 the centre is (12,12): pixel (0,12)
    // lies 11.5 px away and hits, while corner pixel (0,0) lies about 16.3 px away and misses.
    const QPointF d = QPointF(position) + QPointF(0.5, 0.5) - centre;
    return d.x() * d.x() + d.y() * d.y() <= (side / 2.0) * (side / 2.0);
}

void BackButton::paintEvent(QPaintEvent*) {
    const Appearance appearance = PanelEnvironment::appearance();
    const bool glass = PanelEnvironment::glass(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // On glass the circle is the primary label colour at 25% opacity; in the flat look it is the
    // linked-row colour.
    const QColor circle = glass ? Palette::labelPrimary.opacity(0.25).resolve(appearance).toQColor()
                                : Palette::rowLinked.resolve(appearance).toQColor();
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    painter.drawEllipse(QRectF(rect()));
    SymbolPainter::draw(painter, "chevron.left", QRectF(rect()), chevronPixelSize,
                        Palette::labelPrimary.resolve(appearance).toQColor(), QFont::DemiBold);
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, QRectF(rect()), side / 2.0, appearance);
}

SubPage::SubPage(PanelNav& nav, PanelPage page, QWidget* content, QWidget* parent)
    : QWidget(parent), nav_(nav), page_(page), content_(content) {
    installHeadingFactory();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);

    header_ = new Header(this);
    header_->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(header_);
    row->setSpacing(headerSpacing);
    back_ = new BackButton(header_);
    // Back goes to the main page whichever sub-page this frame holds.
    connect(back_, &QAbstractButton::clicked, this, [this] { nav_.go(PanelPage::main); });
    row->addWidget(back_, 0, Qt::AlignVCenter);
    // Marked before it has a text: setting one makes its accessible interface.
    title_ = new ElidedLabel(QString(), header_);
    title_->setProperty(headingProperty, true);
    title_->setText(pageTitle(page));
    title_->setPixelSize(titlePixelSize);
    QFont font = title_->font();
    font.setWeight(QFont::DemiBold);
    title_->setFont(font);
    title_->setInk(panelInk(PanelInk::Level::primary));
    row->addWidget(title_, 1, Qt::AlignVCenter);
    layout->addWidget(header_);
    // With null content the frame shows only its header.
    if (content)
        layout->addWidget(content);
    // This first pass may see no glass yet, because the look is set on an ancestor later; event()
    // applies it again.
    applyLook();
}

void SubPage::applyLook() {
    const int inset = PanelEnvironment::glass(this) ? glassHeaderInset : 0;
    // Only the side margins change: 11 px each on glass, 0 in the flat look.
    header_->layout()->setContentsMargins(inset, 0, inset, 0);
}

bool SubPage::event(QEvent* event) {
    // The glass look is set on an ancestor after the frame is made.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show ||
        event->type() == QEvent::DynamicPropertyChange || event->type() == QEvent::LayoutRequest)
        applyLook();
    // Every event still reaches QWidget; the look is only refreshed before it.
    return QWidget::event(event);
}

} // namespace lumaret
