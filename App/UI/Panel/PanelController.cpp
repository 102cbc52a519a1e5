#include "App/UI/Panel/PanelController.h"

#include "App/Preferences.h"
#include "App/UI/Panel/LumaretPanel.h"
#include "App/UI/Panel/PanelKeys.h"
#include "App/UI/Panel/PanelView/NavRow.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Panel/PanelView/PanelRoot.h"
#include "App/UI/Settings/PadView/LiveTouches.h"
#include "App/UI/Settings/Theme/SystemGates.h"
#include "App/UI/WindowPlacement.h"
#include "Kit/Log.h"
#include "Platform/Compositing/WindowActivation.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace lumaret {

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<PanelPlacement::Screen> screenOf(std::optional<QRectF> anchor, QPoint pointer) {
    QScreen* screen = nullptr;
    if (anchor && !anchor->isEmpty())
        screen = QGuiApplication::screenAt(anchor->center().toPoint());
    if (screen == nullptr)
        screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    return PanelPlacement::Screen{QRectF(screen->geometry()), QRectF(screen->availableGeometry())};
}

} // namespace

PanelController& PanelController::shared() {
    // Kept for the life of the process, like its window.
    static PanelController* const controller = new PanelController();
    return *controller;
}

PanelController::PanelController()
    : nav_(std::make_unique<PanelNav>()), dismissedAt_(-std::numeric_limits<double>::infinity()),
      toggledAt_(-std::numeric_limits<double>::infinity()),
      self_(std::make_shared<PanelController*>(this)) {
    trayGeometry = [this]() -> std::optional<QRectF> {
        if (!statusButton)
            return std::nullopt;
        const QRect geometry = statusButton->geometry();
        if (geometry.isEmpty())
            return std::nullopt;
        return QRectF(geometry);
    };
    hasTray = [] {
        return true;
    };
    screenFor = screenOf;
    pointer = [] {
        return QCursor::pos();
    };
    applicationState = [] {
        return QGuiApplication::applicationState();
    };
    clock = steadySeconds;
    nav_->clock = [this] {
        return clock();
    };
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &PanelController::applicationStateChanged);
    }
}

PanelController::~PanelController() {
    *self_ = nullptr;
    stopWatching();
    // The pages go before the navigation model they observe.
    panel_.reset();
}

LumaretPanel* PanelController::panel() const {
    return panel_.get();
}

PanelRoot* PanelController::root() const {
    return root_;
}

bool PanelController::isVisible() const {
    return panel_ && panel_->isVisible();
}

bool PanelController::isOpen() const {
    return isVisible() || (panel_ && nav_->isOpen());
}

bool PanelController::dismissedJustNow() const {
    return clock() - dismissedAt_ < reopenGuard;
}

LumaretPanel* PanelController::makePanel() {
    if (panel_)
        return panel_.get();
    panel_ = std::make_unique<LumaretPanel>();
    panel_->onCancel = [this] {
        if (nav_->page() != PanelPage::main)
            nav_->go(PanelPage::main);
        else
            close(true);
    };
    panel_->onCloseRequest = [this] {
        close(false);
    };
    panel_->onPaint = [this] {
        showToPaint_ = clock() - shownAt_;
        Log::app().info("panel painted %.1f ms after it was asked for", *showToPaint_ * 1000);
    };
    Preferences& prefs = preferences != nullptr ? *preferences : Preferences::shared();
    root_ = new PanelRoot(prefs, *nav_, SystemGates::current().glass,
                          [weak = std::weak_ptr<PanelController*>(self_)](double height) {
                              const auto self = weak.lock();
                              if (self && *self)
                                  (*self)->fit(height);
                          });
    if (pageMaker) {
        // Through the controller, which outlives the root: a maker set again
        // later is the one used.
        root_->setPageMaker([this](PanelPage page, Preferences& prefs, PanelNav& nav) {
            return pageMaker(page, prefs, nav);
        });
        root_->setFooterMaker({});
    }
    panel_->setContent(root_);
    panel_->setContentHeight(std::max(initialHostHeight, static_cast<int>(contentHeight_)));
    panel_->resize(PanelPlacement::width, static_cast<int>(contentHeight_));
    WindowPlacement::shared().setPlacer(*panel_, [this] { place(); });
    if (mainMenu_)
        setMainMenu(mainMenu_);
    return panel_.get();
}

void PanelController::setMainMenu(QWidget* menu) {
    mainMenu_ = menu;
    if (!panel_ || menu == nullptr)
        return;
    for (QAction* top : menu->actions()) {
        QMenu* submenu = top->menu();
        if (submenu == nullptr)
            continue;
        for (QAction* action : submenu->actions()) {
            if (!action->isSeparator() && !panel_->actions().contains(action))
                panel_->addAction(action);
        }
    }
}

void PanelController::prepare() {
    LumaretPanel* panel = makePanel();
    panel->ensurePolished();
    // The native window: made now, only mapped at the click.
    panel->winId();
    // The row symbols' outlines take boolean path operations (a few
    // milliseconds, the gear most); their paths weigh little.
    NavRow::prepareSymbols();
}

void PanelController::show(std::optional<PanelPage> page) {
    const double asked = clock();
    LumaretPanel* panel = makePanel();
    const bool visible = panel->isVisible();
    if (page)
        nav_->setPage(*page);
    else if (!visible)
        nav_->setPage(PanelPage::main);
    // From here the root builds the pages and reports the page's height.
    nav_->setOpen(true);
    LiveTouches::shared().start();
    shownFromMenuAt_ = -std::numeric_limits<double>::infinity();
    if (!visible) {
        // The frame of the window without a tray is asked for as it maps, and
        // the panel placed again when it comes (see WindowPlacement).
        panel->setStandalone(hasTray && !hasTray());
        shownAt_ = clock();
        Log::app().info("panel's window and page made in %.1f ms", (shownAt_ - asked) * 1000);
        panel->expectPaint();
    }
    place();
    panel->show();
    panel->raise();
    panel->activateWindow();
    watchForDismissal();
}

void PanelController::showFromMenu() {
    show(std::nullopt);
    shownFromMenuAt_ = clock();
}

PanelReopen::Facts PanelController::reopenFacts(bool hasToken) const {
    PanelReopen::Facts facts;
    facts.visible = isVisible();
    facts.standalone = panel_ && panel_->isStandalone();
    facts.modal = modalDepth_ != 0;
    WindowActivation& activation = WindowActivation::shared();
    // The display server's view where it has one: through XWayland the
    // toolkit may still hold the X focus while a Wayland window has the keys.
    // A window of ours brought forward over the panel after it (the welcome
    // window) counts as the panel's own: the launch came forward.
    const QWindow* focus = QGuiApplication::focusWindow();
    facts.active =
        applicationState() == Qt::ApplicationActive &&
        (!facts.visible || panel_->windowHandle() == nullptr ||
         activation.isActive(*panel_->windowHandle()) ||
         (focus != nullptr && focus != panel_->windowHandle() && activation.isActive(*focus)));
    facts.hasToken = hasToken;
    facts.needsToken = activation.needsToken();
    return facts;
}

void PanelController::activate(const std::string& activationToken,
                               std::optional<std::uint32_t> userTime) {
    if ((!activationToken.empty() || userTime) && panel_->windowHandle() != nullptr)
        WindowActivation::shared().activate(*panel_->windowHandle(), activationToken, userTime);
}

void PanelController::reopen(const std::string& activationToken,
                             std::optional<std::uint32_t> userTime) {
    const bool visible = isVisible();
    if (PanelReopen::showsAnew(reopenFacts(!activationToken.empty())))
        panel_->hide();
    show(visible ? std::optional(nav_->page()) : std::nullopt);
    activate(activationToken, userTime);
    lookAfterReopen(++reopenGeneration_, userTime, PanelReopen::activationLooks);
}

// Looks a few times whether the panel came forward; one still left behind at
// the last look is shown anew. Only the latest launch's looks go on.
void PanelController::lookAfterReopen(long generation, std::optional<std::uint32_t> userTime,
                                      int looksLeft) {
    DispatchQueue::main().asyncAfter(
        PanelReopen::activationCheckDelay / PanelReopen::activationLooks,
        [weak = std::weak_ptr<PanelController*>(self_), generation, userTime, looksLeft] {
            const auto self = weak.lock();
            if (!self || *self == nullptr)
                return;
            PanelController& controller = **self;
            if (controller.reopenGeneration_ != generation ||
                !PanelReopen::fallsBack(controller.reopenFacts(false)))
                return;
            if (looksLeft > 1) {
                controller.lookAfterReopen(generation, userTime, looksLeft - 1);
                return;
            }
            // The token, used once, is not handed over again.
            Log::app().info("the panel is not active after a later launch asked for it; shown "
                            "anew");
            controller.panel_->hide();
            controller.show(controller.nav_->page());
            controller.activate({}, userTime);
        });
}

void PanelController::toggle(const std::function<void()>& beforeOpening) {
    const double now = clock();
    const bool opening = isVisible() && panel_->paintPending() && now - shownAt_ < openingLimit;
    if (opening || now - toggledAt_ < toggleInterval)
        return;
    if (isOpen()) {
        toggledAt_ = now;
        close(true);
        return;
    }
    if (dismissedJustNow())
        return;
    toggledAt_ = now;
    if (beforeOpening)
        beforeOpening();
    show(std::nullopt);
}

void PanelController::close(bool restoreFront) {
    if (!panel_)
        return;
    if (panel_->isVisible() || nav_->isOpen()) {
        panel_->hide();
        releaseBackingStore();
        didClose(restoreFront);
    }
}

// A hidden window keeps its backing store, the size of the panel in device
// pixels (four times as large at scale 2), shared with the X server. Shrunk
// to a pixel, it is handed back; the next showing sizes it again and paints
// the whole panel, as it would anyway with the pages made anew.
void PanelController::releaseBackingStore() {
    if (QBackingStore* store = panel_->backingStore(); store != nullptr)
        store->resize(QSize(1, 1));
}

void PanelController::didClose(bool) {
    stopWatching();
    LiveTouches::shared().stop();
    nav_->setOpen(false);
    nav_->setHover(std::nullopt);
    // The pages are gone: hand their memory back rather than keep it for the next opening.
    DispatchQueue::main().async([] { ::malloc_trim(0); });
}

void PanelController::fit(double height) {
    if (!(height > 0) || std::abs(height - contentHeight_) < 1)
        return;
    contentHeight_ = height;
    if (placePending_)
        return;
    placePending_ = true;
    DispatchQueue::main().async([weak = std::weak_ptr<PanelController*>(self_)] {
        const auto self = weak.lock();
        if (!self || *self == nullptr)
            return;
        PanelController& controller = **self;
        controller.placePending_ = false;
        if (controller.isVisible())
            controller.place();
    });
}

void PanelController::place() {
    if (!panel_)
        return;
    const std::optional<QRectF> anchor = trayGeometry ? trayGeometry() : std::nullopt;
    const QPoint at = pointer ? pointer() : QPoint();
    const auto result = PanelPlacement::place(
        {anchor, screenFor ? screenFor(anchor, at) : std::nullopt, contentHeight_, windowFrame()});
    if (!result)
        return;
    if (nav_->maxHeight() != result->available)
        nav_->setMaxHeight(result->available);
    panel_->setContentHeight(static_cast<int>(std::floor(std::max(0.0, result->available))));
    const long generation = ++resizeGeneration_;
    const QRect target = result->target;
    if (target == panel_->geometry())
        return;
    if (!panel_->isVisible()) {
        setPanelFrame(target);
        return;
    }
    const bool waitForSlide =
        clock() - nav_->navigatedAt() < slideSettle && target.height() < panel_->height();
    ownResizeUntil_ = clock() + (waitForSlide ? shrinkDelay : 0) + resizeSettle;
    if (waitForSlide) {
        // Shrinking now would cut the page still sliding out: wait for the slide.
        DispatchQueue::main().asyncAfter(
            shrinkDelay, [weak = std::weak_ptr<PanelController*>(self_), generation, target] {
                const auto self = weak.lock();
                if (!self || *self == nullptr)
                    return;
                PanelController& controller = **self;
                if (controller.resizeGeneration_ == generation && controller.isVisible())
                    controller.setPanelFrame(target);
            });
        return;
    }
    setPanelFrame(target);
}

void PanelController::setPanelFrame(const QRect& rect) {
    // A Wayland compositor places windows itself (the top right asked for is
    // a wish) and tiles resizable ones; one of a fixed size floats. So does
    // the framed window through XWayland, whose size hints it reads.
    if (panel_->isStandalone() ||
        QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        panel_->setFixedSize(rect.size());
    else if (panel_->minimumSize() != QSize(0, 0) ||
             panel_->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
        // Once framed, the panel under a tray icon that came later is sized freely again.
        panel_->setMinimumSize(0, 0);
        panel_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Through the placement, which then tells this place from one the user chose.
    WindowPlacement::shared().setGeometry(*panel_, rect);
}

QMarginsF PanelController::windowFrame() {
    if (!panel_ || !panel_->isStandalone())
        return {};
    return QMarginsF(WindowPlacement::shared().frame(*panel_));
}

bool PanelController::isOwnArea(QPoint point) const {
    if (isVisible()) {
        const QRect frame = panel_->geometry().adjusted(-ownAreaMargin, -ownAreaMargin,
                                                        ownAreaMargin, ownAreaMargin);
        if (frame.contains(point))
            return true;
    }
    if (const auto tray = trayGeometry ? trayGeometry() : std::nullopt) {
        return tray->adjusted(-ownAreaMargin, -ownAreaMargin, ownAreaMargin, ownAreaMargin)
            .contains(QPointF(point));
    }
    return false;
}

void PanelController::watchForDismissal() {
    if (watching_)
        return;
    watching_ = true;
    qApp->installEventFilter(this);
}

void PanelController::stopWatching() {
    if (!watching_)
        return;
    watching_ = false;
    if (QCoreApplication::instance() != nullptr)
        qApp->removeEventFilter(this);
}

void PanelController::applicationStateChanged(Qt::ApplicationState state) {
    if (!panel_)
        return;
    if (state == Qt::ApplicationActive) {
        // A modal run hid the panel when the user switched away; back it comes.
        if (modalDepth_ > 0 && nav_->isOpen() && !panel_->isVisible())
            panel_->show();
        return;
    }
    if (modalDepth_ > 0) {
        panel_->hide();
        return;
    }
    // A normal window stays when another one is activated, as windows do.
    if (!watching_ || panel_->isStandalone())
        return;
    if (const double now = clock(); now < shownFromMenuAt_ + menuSettle) {
        // Maybe the menu's own loss: what counts is the activation once the opening is over.
        closeLaterUnlessActive(std::max(shownFromMenuAt_ + menuSettle, ownResizeUntil_) - now,
                               true);
        return;
    }
    const auto tray = trayGeometry ? trayGeometry() : std::nullopt;
    const QPoint at = pointer ? pointer() : QPoint();
    if (tray && tray->adjusted(-ownAreaMargin, -ownAreaMargin, ownAreaMargin, ownAreaMargin)
                    .contains(QPointF(at))) {
        // A click on the tray icon took the activation: that click closes the
        // panel itself. Should it not come, close a moment later all the same.
        closeLaterUnlessActive(reopenGuard, false);
        return;
    }
    if (const double now = clock(); now < ownResizeUntil_) {
        // Some window managers deactivate a window while they resize it and
        // give the activation back after: only a loss that lasts counts.
        closeLaterUnlessActive(std::max(ownResizeUntil_ - now, resizeSettle), true);
        return;
    }
    close(false);
    dismissedAt_ = clock();
}

void PanelController::closeLaterUnlessActive(double seconds, bool dismissal) {
    DispatchQueue::main().asyncAfter(
        seconds, [weak = std::weak_ptr<PanelController*>(self_), dismissal] {
            const auto self = weak.lock();
            if (!self || *self == nullptr)
                return;
            PanelController& controller = **self;
            if (controller.modalDepth_ != 0 || !controller.isVisible() ||
                controller.applicationState() == Qt::ApplicationActive)
                return;
            controller.close(false);
            if (dismissal)
                controller.dismissedAt_ = controller.clock();
        });
}

bool PanelController::responds(const char* slot) const {
    QWidget* focus = panel_ ? panel_->focusWidget() : nullptr;
    if (focus == nullptr || slot == nullptr)
        return false;
    const QByteArray signature = QByteArray(slot) + "()";
    return focus->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

bool PanelController::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // An alert's own keys are its own.
    if (!panel_ || modalDepth_ != 0)
        return false;
    const PanelKeyCommand command = PanelKeys::decide(key, modifiers);
    switch (command) {
    case PanelKeyCommand::none:
        return false;
    case PanelKeyCommand::cancel:
        if (panel_ && panel_->onCancel)
            panel_->onCancel();
        return true;
    case PanelKeyCommand::close:
        close(true);
        return true;
    case PanelKeyCommand::quit:
        QCoreApplication::quit();
        return true;
    default:
        break;
    }
    const char* slot = PanelKeys::slot(command);
    if (!responds(slot))
        return false;
    return QMetaObject::invokeMethod(panel_->focusWidget(), slot);
}

bool PanelController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!panel_ || widget == nullptr || widget->window() != panel_.get() || modalDepth_ != 0)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Claim the keys the panel answers, before any shortcut sees them.
        const PanelKeyCommand command = PanelKeys::decide(key->key(), key->modifiers());
        const bool claims =
            command == PanelKeyCommand::cancel || command == PanelKeyCommand::close ||
            command == PanelKeyCommand::quit ||
            (command != PanelKeyCommand::none && responds(PanelKeys::slot(command)));
        if (claims) {
            event->accept();
            return true;
        }
        return false;
    }
    return handleKey(key->key(), key->modifiers());
}

void PanelController::beginModal() {
    ++modalDepth_;
    if (panel_ && panel_->isVisible())
        panel_->activateWindow();
}

void PanelController::endModal() {
    --modalDepth_;
    if (modalDepth_ != 0 || !panel_)
        return;
    if (applicationState() == Qt::ApplicationActive) {
        if (panel_->isVisible())
            panel_->activateWindow();
    } else {
        close(false);
    }
}

} // namespace lumaret
