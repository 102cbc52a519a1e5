/*
 * Builds the active-area settings page: a fixed-size card that paints an AreaDrawing, a hint, and
 * an inset list with one row per edge in AreaPageRules::edgeOrder, each with a chip, a title, the
 * span in words and a RangeSlider. A slider never changes its own span; its onChange writes a new
 * settings record to Preferences. The preferences subscription and PanelNav's hoverChanged both
 * lead to sync, which rebuilds the drawing inputs and pushes each edge's assigned state, text and
 * span back into the rows. Row hover goes to PanelNav through hoverRow, and reaches the drawing
 * only when the navigation model reports it back.
 */
#include "App/UI/Settings/AreaPage/AreaPage.h"

#include "App/Preferences.h"
#include "App/UI/Panel/PadPicture.h"
#include "App/UI/Panel/Pages/PageParts.h"
#include "App/UI/Panel/Pages/PageRules.h"
#include "App/UI/Panel/Pages/PanelHint.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/AreaPage/AreaPageSlider.h"
#include "App/UI/Settings/Components/EdgeChip.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/InsetSection.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/Settings/Components/RowSeparator.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumaret {

namespace {

// Uses the view's pointer and length, so the text need not be null-terminated.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The drawing of the pad at the page's width; it takes no pointer input.
class AreaCard final : public QWidget {
public:
    AreaCard() {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        AccessibilityHidden::install(this);
        setFixedSize(int(PadPicture::width), int(PadPicture::height));
    }
    AreaDrawing drawing;

protected:
    // The drawing is scaled uniformly from its 624-unit width to the card's width; a card 312 wide
    // would give a scale of 0.5 on both axes. Glass is switched off on every paint, before the
    // drawing runs.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.setGlass(false);
        const double scale = PadPicture::width / AreaDrawing::size.width();
        painter.scale(scale, scale);
        drawing.paint(painter);
    }
};

// Paints nothing but its separator; the layout inside it holds the row's real content.
class AreaRow final : public QWidget {
public:
    explicit AreaRow(bool last) : separator_{12, !last} {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        separator_.paint(painter, QRectF(rect()), PanelEnvironment::appearance());
    }

private:
    RowSeparator separator_;
};

} // namespace

AreaPage::AreaPage(Preferences& prefs, PanelNav& nav, QWidget* parent)
    : QWidget(parent), prefs_(prefs), nav_(nav) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    card_ = new AreaCard;
    layout->addWidget(card_);
    layout->addWidget(new PanelHint(std::nullopt, qs(AreaPageRules::hint), false));

    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (const Edge edge : AreaPageRules::edgeOrder) {
        // Top comes last in edgeOrder (right, left, bottom, top), so only the top row gets the
        // separator's second argument false.
        auto* row = new AreaRow(edge == Edge::top);
        auto* content = new QVBoxLayout(row);
        content->setContentsMargins(12, 9, 12, 9);
        content->setSpacing(6);
        auto* header = new QHBoxLayout;
        header->setSpacing(8);
        auto* chip = new EdgeChip(edge, false);
        header->addWidget(chip);
        auto* title = new ElidedLabel(qs(lumaret::title(edge)));
        title->setFont(TextStyles::font(TextStyles::body));
        title->setInk(panelInk(PanelInk::Level::primary));
        header->addWidget(title, 1);
        auto* text = new ElidedLabel;
        const QFont font = TextStyles::font(TextStyles::subheadline);
        text->setFont(font);
        text->setInk(panelInk(PanelInk::Level::secondary));
        // The span takes the width it needs; the title, stretching, gives way.
        text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The slider's knobs already give each end's percentage to assistive technology.
        AccessibilityHidden::install(text);
        header->addWidget(text);
        content->addLayout(header);
        auto* slider = new RangeSlider(DynamicColor::fixed(EdgeStyle::colors(edge).mid),
                                       qs(lumaret::title(edge)), slidesVertically(edge));
        // sync casts graphicsEffect() back to QGraphicsOpacityEffect to dim the slider, so every
        // slider must get this effect here.
        slider->setGraphicsEffect(new QGraphicsOpacityEffect);
        // The whole record is rewritten; a whole span removes the edge's entry. The slider only
        // moves once the subscription calls sync and setSpan.
        slider->onChange = [this, edge](const EdgeSpan& span) {
            prefs_.setSettings(AreaPageRules::withSpan(prefs_.settings(), edge, span));
        };
        content->addWidget(slider);
        // Pointer enter and leave on the row become hover changes in the navigation model.
        watchHover(row, [this, edge](bool in) { hoverRow(edge, in); });
        rowsLayout->addWidget(row);
        // All four edges are stored, so the header's at() lookups find every edge.
        rows_[edge] = row;
        chips_[edge] = chip;
        spanTexts_[edge] = text;
        sliders_[edge] = slider;
    }
    layout->addSpacing(4);
    layout->addWidget(new InsetSection(std::nullopt, rows));
    layout->addStretch(1);

    // The passed settings are ignored; sync reads prefs_ again.
    settingsSubscription_ = prefs_.subscribe([this](const LumaretSettings&) { sync(); });
    connect(&nav_, &PanelNav::hoverChanged, this, &AreaPage::sync);
    // Fills the widgets from the current settings before any change arrives.
    sync();
}

AreaPage::~AreaPage() = default;

// card_ is held as a QWidget but is always the AreaCard made in the constructor.
const AreaDrawing::Inputs& AreaPage::drawingInputs() const {
    return static_cast<AreaCard*>(card_)->drawing.inputs();
}

void AreaPage::hoverRow(Edge edge, bool entering) {
    nav_.setHover(RowHover::next(nav_.hover(), PadRegion::edge(edge), entering));
}

void AreaPage::sync() {
    const LumaretSettings& settings = prefs_.settings();
    std::optional<Edge> hover;
    if (nav_.hover())
        hover = nav_.hover()->asEdge();
    auto* card = static_cast<AreaCard*>(card_);
    // Compared with the current inputs so that an unchanged settings or hover notice causes no
    // repaint.
    AreaDrawing::Inputs inputs{settings.layout, settings.edgeWidth, settings.spans, hover, false};
    if (!(inputs == card->drawing.inputs())) {
        card->drawing.setInputs(std::move(inputs));
        card->update();
    }
    for (const Edge edge : AreaPageRules::edgeOrder) {
        const bool assigned = AreaPageRules::assigned(settings, edge);
        const EdgeSpan span = AreaPageRules::span(settings, edge);
        chips_[edge]->setAssigned(assigned);
        // An edge without an action reads "Off"; otherwise describe gives, for example, "25% to
        // 80%".
        spanTexts_[edge]->setText(assigned ? qs(describe(span, edge)) : QStringLiteral("Off"));
        RangeSlider* slider = sliders_[edge];
        slider->setSpan(span);
        slider->setEnabled(assigned);
        // An edge without an action still shows its stored span, but its slider is disabled and
        // faded to 0.45 opacity.
        static_cast<QGraphicsOpacityEffect*>(slider->graphicsEffect())
            ->setOpacity(assigned ? 1.0 : 0.45);
    }
}

} // namespace lumaret
