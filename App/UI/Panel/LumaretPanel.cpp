#include "App/UI/Panel/LumaretPanel.h"

#include "App/UI/Settings/Theme/DynamicColor.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "Platform/Appearance/AppearanceSource.h"

#include <QCloseEvent>
#include <QPainter>

#include <algorithm>

namespace lumaret {

namespace {

// Opaque, so the panel reads the same with and without a compositor.
constexpr DynamicColor background = Palette::windowBackground;
constexpr DynamicColor rim = DynamicColor::dynamic(
    0x000000, 0.16, 0xFFFFFF, 0.16, ColorValue{0x000000, 0.5}, ColorValue{0xFFFFFF, 0.5});

} // namespace

namespace {

constexpr Qt::WindowFlags trayPanelFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

} // namespace

LumaretPanel::LumaretPanel() : QWidget(nullptr, trayPanelFlags) {
    setWindowTitle(QStringLiteral("Lumaret"));
    setAccessibleName(QStringLiteral("Lumaret"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // The window is no Tab stop of its own: it has no ring to show. It takes
    // the focus itself when it opens (see showEvent).
    setFocusPolicy(Qt::NoFocus);
}

void LumaretPanel::setStandalone(bool standalone) {
    if (standalone == standalone_)
        return;
    standalone_ = standalone;
    setWindowFlags(standalone ? Qt::WindowFlags(Qt::Window) : trayPanelFlags);
}

// Accepted in every case: quitting the application closes every window
// first, and one that refused would cancel the quit.
void LumaretPanel::closeEvent(QCloseEvent* event) {
    if (onCloseRequest)
        onCloseRequest();
    QWidget::closeEvent(event);
}

void LumaretPanel::setContent(QWidget* content) {
    content_ = content;
    content_->setParent(this);
    placeContent();
}

void LumaretPanel::setContentHeight(int height) {
    if (height == contentHeight_)
        return;
    contentHeight_ = height;
    placeContent();
}

void LumaretPanel::placeContent() {
    if (content_ != nullptr)
        content_->setGeometry(0, 0, width(), std::max(contentHeight_, height()));
}

void LumaretPanel::resizeEvent(QResizeEvent*) {
    placeContent();
}

void LumaretPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window holds the keys until Tab gives them to a control: no control
    // shows its ring merely because the panel opened.
    if (focusWidget() == nullptr)
        setFocus(Qt::OtherFocusReason);
    // Every view reads the appearance as it paints, so one repaint of the
    // window shows a change everywhere, the picture's layers included.
    appearance_ = AppearanceSource::shared();
    appearanceChanged_ = appearance_->onChange([this] { update(); });
}

void LumaretPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    appearanceChanged_.cancel();
    appearance_.reset();
}

void LumaretPanel::paintEvent(QPaintEvent*) {
    const Appearance appearance = PanelEnvironment::appearance();
    QPainter painter(this);
    const QRectF whole(rect());
    painter.fillRect(whole, background.resolve(appearance).toQColor());
    painter.setPen(QPen(rim.resolve(appearance).toQColor(), rimWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(whole.adjusted(rimWidth / 2, rimWidth / 2, -rimWidth / 2, -rimWidth / 2));
    if (paintPending_) {
        paintPending_ = false;
        if (onPaint)
            onPaint();
    }
}

} // namespace lumaret
