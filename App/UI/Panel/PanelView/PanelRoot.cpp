#include "App/UI/Panel/PanelView/PanelRoot.h"

#include "App/Preferences.h"
#include "App/UI/Panel/Pages/PanelHint.h"
#include "App/UI/Panel/PanelView/HeightKey.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Panel/PanelView/ScrollAreaAccessible.h"
#include "App/UI/Panel/PanelView/SubPage.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// A page sliding out, as it looked when the slide began.
class PagePicture final : public QWidget {
public:
    PagePicture(QPixmap pixmap, QWidget* parent) : QWidget(parent), pixmap_(std::move(pixmap)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        AccessibilityHidden::install(this);
    }
    void setOpacity(double opacity) {
        if (opacity == opacity_)
            return;
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawPixmap(0, 0, pixmap_);
    }

private:
    QPixmap pixmap_;
    double opacity_ = 1;
};

// A narrow scroll bar laid over the viewport's right edge instead of beside
// it: the page keeps its whole width and the bar sits in its right inset.
class InsetScrollBarStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent || metric == PM_ScrollView_ScrollBarOverlap)
            return PanelRoot::scrollBarWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    static InsetScrollBarStyle* shared() {
        // Never freed: a style must outlive every widget that uses it.
        static auto* style = new InsetScrollBarStyle;
        return style;
    }
};

} // namespace

PanelRoot::PanelRoot(Preferences& prefs, PanelNav& nav, bool glass,
                     std::function<void(double)> onHeight, QWidget* parent)
    : QWidget(parent), prefs_(prefs), nav_(nav), glass_(glass), onHeight_(std::move(onHeight)),
      maker_(defaultPages()), footerMaker_(defaultFooters()) {
    setProperty(PanelEnvironment::glassProperty, glass);
    ScrollAreaAccessible::install();
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Not a Tab stop: the page's own controls are, and Tab scrolls them into view.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->verticalScrollBar()->setStyle(InsetScrollBarStyle::shared());
    scroll_->setWidgetResizable(false);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    stack_ = new QWidget;
    stack_->resize(width, 0);
    scroll_->setWidget(stack_);
    // The window paints the panel's background; the scroll area would fill its own.
    stack_->setAutoFillBackground(false);

    connect(&nav_, &PanelNav::openChanged, this, &PanelRoot::sync);
    connect(&nav_, &PanelNav::pageChanged, this, &PanelRoot::sync);
    connect(&nav_, &PanelNav::slideChanged, this, &PanelRoot::sync);
    connect(&nav_, &PanelNav::contentHeightChanged, this, &PanelRoot::updateScrolling);
    connect(&nav_, &PanelNav::maxHeightChanged, this, &PanelRoot::updateScrolling);
    saveFailedSubscription_ = prefs_.subscribeSaveFailed([this](const bool& failed) {
        for (auto& [page, entry] : pages_)
            if (entry.saveFailure)
                entry.saveFailure->setVisible(failed);
        measure();
        if (failed)
            showSaveFailure();
    });
    sync();
}

PanelRoot::~PanelRoot() = default;

void PanelRoot::showSaveFailure() {
    // Under a page that scrolls the notice may lie below what shows: it is
    // brought into view, or the change would fail unseen.
    const auto at = pages_.find(nav_.page());
    if (!nav_.isOpen() || !isScrolling() || at == pages_.end() || !at->second.saveFailure)
        return;
    layoutStack();
    scroll_->ensureWidgetVisible(at->second.saveFailure, 0, pageInset);
}

std::vector<PanelPage> PanelRoot::stack(PanelPage page, std::optional<PanelPage> leaving) {
    std::vector<PanelPage> pages{PanelPage::main};
    if (leaving && *leaving != PanelPage::main && *leaving != page)
        pages.push_back(*leaving);
    if (page != PanelPage::main)
        pages.push_back(page);
    return pages;
}

PanelRoot::Role PanelRoot::role(PanelPage candidate, PanelPage page,
                                std::optional<PanelPage> leaving) {
    if (candidate == page)
        return Role::shown;
    if (leaving && candidate == *leaving)
        return Role::leaving;
    return Role::parked;
}

PanelRoot::Placement PanelRoot::slide(Role role, double progress, bool forward, bool glass) {
    const double d = forward ? 1 : -1;
    const double k = glass ? 1 : parallax;
    switch (role) {
    case Role::shown:
        return {(1 - progress) * d * width, 1, 1};
    case Role::leaving:
        return {-progress * d * width * k, glass ? 1 : 1 - progress, glass ? 1 - progress : 1};
    case Role::parked:
        return {-width * k, glass ? 1.0 : 0.0, 1};
    }
    return {};
}

QWidget* PanelRoot::pageView(PanelPage page) const {
    const auto at = pages_.find(page);
    return at == pages_.end() ? nullptr : at->second.view.data();
}

QWidget* PanelRoot::pageBox(PanelPage page) const {
    const auto at = pages_.find(page);
    return at == pages_.end() ? nullptr : at->second.box.data();
}

QWidget* PanelRoot::footerBox(PanelPage page) const {
    const auto at = pages_.find(page);
    return at == pages_.end() ? nullptr : at->second.footer.data();
}

QWidget* PanelRoot::leavingPicture() const {
    return picture_.data();
}

bool PanelRoot::isScrolling() const {
    return scroll_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

PanelRoot::Entry PanelRoot::make(PanelPage page) {
    // The page before its footer: Tab follows the order the widgets were
    // made in, and runs down the page into the footer.
    auto* box = new QWidget(stack_);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(0);
    QWidget* own = maker_ ? maker_(page, prefs_, nav_) : nullptr;
    QWidget* view = page == PanelPage::main ? own : new SubPage(nav_, page, own);
    if (view == nullptr)
        view = new QWidget;
    layout->addWidget(view);
    // Under every page, so that whatever change could not be stored says so
    // where it was made.
    auto* saveFailure = new PanelHint(std::string("exclamationmark.triangle.fill"),
                                      QString::fromUtf8(saveFailedText), true);
    saveFailure->setVisible(prefs_.saveFailed());
    layout->addWidget(saveFailure);
    layout->addStretch(0);
    box->installEventFilter(this);

    QWidget* footer = footerMaker_ ? footerMaker_(page) : nullptr;
    QWidget* footerBox = nullptr;
    if (footer != nullptr) {
        // Beside the scroll area, not in it; the 12 px below the page are its.
        footerBox = new QWidget(this);
        auto* footerLayout = new QVBoxLayout(footerBox);
        footerLayout->setContentsMargins(pageInset, footerSpacing, pageInset, pageInset);
        footerLayout->setSpacing(0);
        footerLayout->addWidget(footer);
        footerBox->installEventFilter(this);
        footerBox->hide();
    }
    // 12 px left, right and below (its footer's, when it has one); none above.
    layout->setContentsMargins(pageInset, 0, pageInset, footerBox != nullptr ? 0 : pageInset);
    return {box, view, saveFailure, footerBox};
}

void PanelRoot::clear() {
    delete picture_.data();
    picturePage_.reset();
    for (auto& [page, entry] : pages_) {
        delete entry.box.data();
        delete entry.footer.data();
    }
    pages_.clear();
    shownPage_.reset();
    stack_->resize(width, 0);
}

int PanelRoot::boxHeight(QWidget* box) const {
    if (box == nullptr)
        return 0;
    QLayout* layout = box->layout();
    layout->activate();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalSizeHint().height();
    return std::max(height, layout->totalMinimumSize().height());
}

void PanelRoot::sync() {
    if (!nav_.isOpen()) {
        clear();
        return;
    }
    const PanelPage page = nav_.page();
    const std::optional<PanelPage> leaving = nav_.leaving();
    const std::vector<PanelPage> pages = stack(page, leaving);
    const QWidget* focus = QApplication::focusWidget();
    const bool keysMove = shownPage_ != page && focus != nullptr && isAncestorOf(focus);

    // Pages that left the stack go with their widgets, polls and all.
    for (auto at = pages_.begin(); at != pages_.end();) {
        if (std::find(pages.begin(), pages.end(), at->first) == pages.end()) {
            delete at->second.box.data();
            delete at->second.footer.data();
            at = pages_.erase(at);
        } else {
            ++at;
        }
    }
    // The picture of the leaving page is taken as it starts to leave.
    if (picturePage_ != leaving || !leaving) {
        delete picture_.data();
        picturePage_.reset();
        if (leaving && pages_.count(*leaving) != 0 && pages_[*leaving].box) {
            QWidget* box = pages_[*leaving].box;
            box->resize(width, boxHeight(box));
            auto* picture = new PagePicture(box->grab(), stack_);
            picture->resize(box->size());
            picture_ = picture;
            picturePage_ = leaving;
        }
    }
    for (const PanelPage candidate : pages) {
        if (pages_.count(candidate) == 0)
            pages_[candidate] = make(candidate);
    }
    if (shownPage_ != page) {
        shownPage_ = page;
        scroll_->verticalScrollBar()->setValue(0);
    }
    layoutStack();
    if (keysMove)
        handFocusToWindow();
    measure();
}

void PanelRoot::handFocusToWindow() {
    // Not on to a control of the page that slid away, nor of one parked
    // beside it: the next Tab starts at the shown page's first control, and
    // no ring shows until then.
    window()->setFocus(Qt::OtherFocusReason);
}

void PanelRoot::layoutStack() {
    const PanelPage page = nav_.page();
    const std::optional<PanelPage> leaving = nav_.leaving();
    int tallest = 0;
    for (auto& [candidate, entry] : pages_) {
        QWidget* box = entry.box;
        if (box == nullptr)
            continue;
        const Role r = role(candidate, page, leaving);
        const Placement placement = slide(r, nav_.progress(), nav_.forward(), glass_);
        const int height = boxHeight(box);
        box->setGeometry(static_cast<int>(std::lround(placement.offset)), 0, width, height);
        if (PanelEnvironment::fade(box) != placement.fade)
            PanelEnvironment::setFade(box, placement.fade);
        // Parked and leaving pages are out of reach of clicks, keys and
        // accessibility; the leaving one is drawn by its picture.
        box->setVisible(r == Role::shown);
        if (r == Role::shown || r == Role::leaving)
            tallest = std::max(tallest, height);
        if (r == Role::leaving && picture_) {
            auto* picture = static_cast<PagePicture*>(picture_.data());
            picture->move(static_cast<int>(std::lround(placement.offset)), 0);
            picture->setOpacity(placement.opacity);
            picture->show();
            picture->raise();
        }
    }
    if (auto* shown = pageBox(page))
        shown->raise();
    layoutFooters();
    stack_->resize(width, std::max(tallest, scroll_->viewport()->height()));
}

int PanelRoot::footerTop() const {
    QWidget* footer = footerBox(nav_.page());
    if (footer == nullptr || !nav_.isOpen())
        return height();
    const int footerHeight = boxHeight(footer);
    // Right under the page while it fits, else at the foot of the panel.
    return std::max(0, std::min(height(), boxHeight(pageBox(nav_.page())) + footerHeight) -
                           footerHeight);
}

void PanelRoot::layoutFooters() {
    const PanelPage page = nav_.page();
    const std::optional<PanelPage> leaving = nav_.leaving();
    // Only the page on show scrolls, above its footer.
    scroll_->setGeometry(0, 0, width, footerTop());
    for (auto& [candidate, entry] : pages_) {
        QWidget* footer = entry.footer;
        if (footer == nullptr)
            continue;
        const Role r = role(candidate, page, leaving);
        if (r == Role::parked) {
            footer->hide();
            continue;
        }
        const Placement placement = slide(r, nav_.progress(), nav_.forward(), glass_);
        const int footerHeight = boxHeight(footer);
        const int top = r == Role::shown ? footerTop()
                                         : std::min(height(), boxHeight(entry.box) + footerHeight) -
                                               footerHeight;
        footer->setGeometry(static_cast<int>(std::lround(placement.offset)), top, width,
                            footerHeight);
        if (PanelEnvironment::fade(footer) != placement.fade)
            PanelEnvironment::setFade(footer, placement.fade);
        // A whole footer fades as one, as its page's picture does.
        if (placement.opacity < 1) {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(footer->graphicsEffect());
            if (effect == nullptr) {
                effect = new QGraphicsOpacityEffect(footer);
                footer->setGraphicsEffect(effect);
            }
            effect->setOpacity(placement.opacity);
        } else if (footer->graphicsEffect() != nullptr) {
            footer->setGraphicsEffect(nullptr);
        }
        footer->setVisible(placement.opacity > 0);
        footer->raise();
    }
}

void PanelRoot::measure() {
    measurePending_ = false;
    if (!nav_.isOpen())
        return;
    QWidget* box = pageBox(nav_.page());
    if (box == nullptr)
        return;
    HeightKey::Value heights;
    const int footerHeight = boxHeight(footerBox(nav_.page()));
    HeightKey::reduce(heights, {{nav_.page(), std::ceil(double(boxHeight(box) + footerHeight))}});
    const double height = heights[nav_.page()];
    if (std::abs(height - nav_.contentHeight()) >= 1)
        nav_.setContentHeight(height);
    if (onHeight_)
        onHeight_(height);
}

void PanelRoot::updateScrolling() {
    const bool scroll = scrolls(nav_.contentHeight(), nav_.maxHeight());
    if (scroll != isScrolling()) {
        scroll_->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAsNeeded
                                                   : Qt::ScrollBarAlwaysOff);
        scroll_->verticalScrollBar()->setValue(0);
    }
}

void PanelRoot::resizeEvent(QResizeEvent*) {
    scroll_->setGeometry(0, 0, width, footerTop());
    if (nav_.isOpen())
        layoutStack();
}

bool PanelRoot::eventFilter(QObject* watched, QEvent* event) {
    // A page whose content changed size asks its box to lay out again: measure
    // once the layout has run.
    if (event->type() == QEvent::LayoutRequest && !measurePending_) {
        measurePending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!measurePending_)
                    return;
                layoutStack();
                measure();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumaret
