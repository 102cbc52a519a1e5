/*
 * Draws the trackpad picture. In the glass look it clips to a rounded card that is the pad's glass
 * scaled to 316 points wide, with two centred caption lines. In the flat look it scales the whole
 * drawing to that width. The card's sizes are computed once on first use. Settings changes and
 * setHover both go through sync, which hands new inputs to the drawing and repaints. While the
 * drawing animates, each paint asks for one more repaint a refresh interval later.
 */
#include "App/UI/Panel/PadPicture.h"

#include "App/Preferences.h"
#include "App/UI/Settings/Art/HeroPaths.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "Platform/Appearance/AppearanceSource.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace lumaret {

namespace {

// The text style of the card's caption.
constexpr int captionPixelSize = 11;
constexpr double captionSpacing = 2;
// The glass's corner radius on the pad, in millimetres.
constexpr double glassRadiusMM = 12.5;

} // namespace

const QRectF& PadPicture::padRect() {
    // Computed once from the bounds of the shared hero glass path.
    static const QRectF rect = [] {
        const Rect bounds = HeroPaths::shared().glass.bounds();
        return QRectF(bounds.x, bounds.y, bounds.width, bounds.height);
    }();
    return rect;
}

double PadPicture::cardScale() {
    // Fits the glass's width into 316 points; e.g. a glass 400 wide gives 0.79.
    static const double scale = width / padRect().width();
    return scale;
}

// E.g. a glass 160 high at scale 0.79 is 126.4 points, kept as 126.
double PadPicture::cardHeight() {
    // std::lround rounds halves away from zero.
    static const double value = static_cast<double>(std::lround(padRect().height() * cardScale()));
    return value;
}

double PadPicture::cardRadius() {
    // The millimetre radius is scaled by the hero camera's zoom, then by cardScale to reach the
    // card.
    static const double radius = PadCamera::hero().zoom * glassRadiusMM * cardScale();
    return radius;
}

// Uses the shared live touches and the steady clock.
PadPicture::PadPicture(Preferences& prefs, bool glass, QWidget* parent)
    : PadPicture(prefs, glass, LiveTouches::shared(), steadyPictureClock(), parent) {}

PadPicture::PadPicture(Preferences& prefs, bool glass, LiveTouches& live, PictureClock clock,
                       QWidget* parent)
    : QWidget(parent), prefs_(prefs), glass_(glass), drawing_(live, std::move(clock)) {
    // The rows of the page are the only source of hover: the picture takes no input.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // sizeHint reads glass_, which the initializer list has already set.
    setFixedSize(sizeHint());
    if (glass_)
        setAccessibleName(QString::fromUtf8(hint.data(), static_cast<int>(hint.size())));
    drawing_.setCard(glass_);
    drawing_.setGlass(glass_);
    // Touch changes only repaint; the drawing's inputs change only through sync.
    drawing_.onTouches = [this] { update(); };
    settingsSubscription_ = prefs_.subscribe([this](const LumaretSettings&) { sync(); });
    // Hands over the current settings now rather than waiting for a change.
    sync();
}

PadDrawingInputs PadPicture::inputsFor(const LumaretSettings& settings,
                                       const std::optional<PadRegion>& hover) {
    // The drawing's last flag is the inverse of enabled; its mode comes from the hover alone.
    return {settings.layout, settings.edgeWidth, PadViewModel::modeFor(hover), hover,
            !settings.enabled};
}

void PadPicture::setHover(std::optional<PadRegion> hover) {
    // An unchanged hover skips the sync and the repaint.
    if (hover == hover_)
        return;
    hover_ = hover;
    sync();
}

void PadPicture::sync() {
    drawing_.setInputs(inputsFor(prefs_.settings(), hover_));
    update();
}

QSize PadPicture::sizeHint() const {
    return QSize(static_cast<int>(width), static_cast<int>(glass_ ? cardHeight() : height));
}

void PadPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (glass_) {
        QPainterPath card;
        card.addRoundedRect(QRectF(0, 0, width, cardHeight()), cardRadius(), cardRadius());
        painter.setClipPath(card);
        painter.save();
        // Translating by the scaled origin and then scaling maps each point p to s·(p − origin),
        // so the glass's top-left lands at the card's top-left.
        painter.translate(-padRect().x() * cardScale(), -padRect().y() * cardScale());
        painter.scale(cardScale(), cardScale());
        drawing_.paint(painter);
        // restore drops the transform but keeps the clip set before save, so the captions are
        // clipped to the card too.
        painter.restore();

        QFont font = painter.font();
        font.setPixelSize(captionPixelSize);
        painter.setFont(font);
        painter.setPen(
            PanelInk{PanelInk::Level::secondary}.color().resolve(AppearanceSource::now()).toQColor());
        const double line = QFontMetricsF(font).height();
        const double top = (cardHeight() - 2 * line - captionSpacing) / 2;
        const auto text = [](std::string_view s) {
            return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
        };
        painter.drawText(QRectF(0, top, width, line), Qt::AlignHCenter, text(captionSlide));
        painter.drawText(QRectF(0, top + line + captionSpacing, width, line), Qt::AlignHCenter,
                         text(captionTap));
    } else {
        // The flat look fits the whole drawing's width into 316 points.
        const double scale = width / PadDrawing::size.width();
        painter.scale(scale, scale);
        drawing_.paint(painter);
    }
    if (drawing_.isAnimating())
        scheduleFrame();
}

// Fades and greys move on the clock; one repaint a screen refresh carries them.
void PadPicture::scheduleFrame() {
    // At most one repaint is queued at a time; paints before it fires add none.
    if (framePending_)
        return;
    framePending_ = true;
    DispatchQueue::main().asyncAfter(1 / LiveTouches::defaultRefreshRate,
                                      [self = QPointer<PadPicture>(this)] {
                                          if (!self)
                                              return;
                                          self->framePending_ = false;
                                          self->update();
                                      });
}

} // namespace lumaret
