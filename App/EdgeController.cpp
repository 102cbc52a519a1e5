/*
 * Turns touchpad frames into edge and corner gestures and acts on them. process feeds the gesture
 * engines under lock_ and reacts at once where timing matters: pointer anchors, the pointer hold
 * and click suppression. deliver then queues the events and schedules one drain on the main queue.
 * drain takes the batch and passes each event to handle, which starts, moves and ends slides, runs
 * corner actions and shows refusal notices. A watchdog resets the engines when frames stop
 * arriving mid-slide. Queued work finds the controller through a numbered registry, so a destroyed
 * controller is skipped.
 */
#include "App/EdgeController.h"

#include "App/Haptics.h"
#include "Kit/Gesture/PointerHold.h"
#include "Kit/Gesture/SlideScale.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <algorithm>

namespace lumaret {

EdgeController& EdgeController::shared() {
    // Made once and never deleted, so work queued for the shared controller always finds it alive.
    static EdgeController* const controller = new EdgeController(Services::live());
    return *controller;
}

namespace {

// Guards lastID and the registry map together.
std::mutex registryMutex;
std::uint64_t lastID = 0;

// Controllers by number; numbers are never reused.
std::map<std::uint64_t, EdgeController*>& registry() {
    // Allocated and never freed, so the map outlives static destruction and late lookups still
    // find it.
    static auto* const controllers = new std::map<std::uint64_t, EdgeController*>;
    return *controllers;
}

std::uint64_t enrol(EdgeController* controller) {
    std::lock_guard lock(registryMutex);
    // Pre-increment makes the first id 1, and ids only grow, so none is handed out twice.
    const std::uint64_t id = ++lastID;
    registry().emplace(id, controller);
    return id;
}

} // namespace

EdgeController* EdgeController::alive(std::uint64_t id) {
    std::lock_guard lock(registryMutex);
    const auto found = registry().find(id);
    return found == registry().end() ? nullptr : found->second;
}

EdgeController::EdgeController(Services services)
    : services_(std::move(services)), armedClickWindow_(GestureGeometry().tapMaxDuration + 0.12),
      self_(std::make_shared<EdgeController*>(this)), id_(enrol(this)) {
    // Reserved up front so the swaps in drain trade buffers that already have room.
    pending_.reserve(pendingCapacity);
    spare_.reserve(pendingCapacity);
    pendingParts_.reserve(partsReserved);
    spareParts_.reserve(partsReserved);
}

EdgeController::~EdgeController() {
    // Queued drains and timers that still point here find nothing.
    *self_ = nullptr;
    // With the id erased, alive returns null and every queued drain or watchdog tick for this
    // controller does nothing.
    std::lock_guard lock(registryMutex);
    registry().erase(id_);
}

bool EdgeController::isEnabled() const {
    std::lock_guard guard(lock_);
    return enabled_;
}

std::optional<std::uint64_t> EdgeController::touchDevice() const {
    std::lock_guard guard(lock_);
    return touchDevice_;
}

EdgeSet EdgeController::blockedEdges() const {
    std::lock_guard guard(lock_);
    return blocked_;
}

void EdgeController::rePin() {
    services_.repin();
}

void EdgeController::process(const TouchFrame& frame) {
    const std::uint64_t id = frame.deviceID;
    GestureEvents events;
    {
        std::lock_guard guard(lock_);
        // lastFrameAt_ advances only for frames the engines take, which is what the watchdog
        // measures against.
        if (enabled_ && engines_.handles(id)) {
            lastFrameAt_ = services_.now();
            events = engines_.process(frame);
        }
        // An anchor belongs to the touches it was taken for: once every finger
        // of the pad is up it is forgotten, so a slide whose own zone touch was
        // not reported never jumps back to where an older touch began.
        if (touchAnchors_.count(id) != 0 &&
            std::none_of(frame.touches.begin(), frame.touches.end(),
                         [](const Touch& touch) { return touch.isDown(); }))
            touchAnchors_.erase(id);
    }
    if (events.empty()) {
        rePin();
        return;
    }
    for (const GestureEvent& event : events) {
        switch (event.kind) {
        // The anchor is the pointer position when a finger lands in a zone; when no position is
        // known, an older anchor is dropped rather than reused.
        case GestureEvent::Kind::zoneTouchDown: {
            const auto location = services_.pointerLocation();
            std::lock_guard guard(lock_);
            if (location)
                touchAnchors_[id] = *location;
            else
                touchAnchors_.erase(id);
            touchDevice_ = id;
            break;
        }
        case GestureEvent::Kind::slideBegan: {
            std::optional<PointerPoint> anchor;
            bool hold = false;
            {
                std::lock_guard guard(lock_);
                touchDevice_ = id;
                if (const auto found = touchAnchors_.find(id); found != touchAnchors_.end())
                    anchor = found->second;
                hold = holdPointer_;
            }
            const bool installed = services_.eventTapInstalled();
            if (PointerHold::shouldHold(hold, installed)) {
                // The hold starts at the anchor recorded at touch-down, else at the current
                // pointer; with neither known, no hold begins.
                const auto point = anchor ? anchor : services_.pointerLocation();
                if (point)
                    services_.beginHold(*point);
            }
            break;
        }
        case GestureEvent::Kind::slideEnded:
            // Ended here at once, and again when the main thread handles the same event.
            services_.endHold();
            break;
        case GestureEvent::Kind::cornerDoubleTap:
            services_.suppressClicksFor(doubleTapClickWindow);
            break;
        case GestureEvent::Kind::cornerTapArmed:
            services_.suppressClicksFor(armedClickWindow_);
            break;
        case GestureEvent::Kind::cornerTapDisarmed:
            services_.cancelClickGate();
            break;
        case GestureEvent::Kind::slideMoved:
        case GestureEvent::Kind::slideRefused:
            break;
        }
    }
    rePin();
    deliver(events);
}

void EdgeController::deliver(std::span<const GestureEvent> events) {
    if (events.empty())
        return;
    {
        std::lock_guard guard(lock_);
        for (const GestureEvent& event : events)
            if (event.kind == GestureEvent::Kind::slideMoved &&
                pendingParts_.size() < partsCapacity)
                pendingParts_.push_back(event.delta);
        GestureEvent::enqueue(events, pending_);
        // Only one drain is queued at a time; events arriving before it runs join the same batch.
        if (drainScheduled_)
            return;
        drainScheduled_ = true;
    }
    // The id is captured rather than this, so a controller destroyed before the drain runs is
    // skipped.
    DispatchQueue::main().async([id = id_] {
        if (EdgeController* controller = alive(id))
            controller->drain();
    });
}

void EdgeController::drain() {
    std::optional<std::uint64_t> device;
    // A drain nested in a handler's event loop finds no spare and makes do.
    std::vector<GestureEvent> events = std::move(spare_);
    events.clear();
    std::vector<double> parts = std::move(spareParts_);
    parts.clear();
    {
        std::lock_guard guard(lock_);
        events.swap(pending_);
        parts.swap(pendingParts_);
        drainScheduled_ = false;
    }
    // Modifier flags are read once for the whole batch, outside the lock.
    const std::uint64_t flags = services_.modifierFlags();
    {
        std::lock_guard guard(lock_);
        device = touchDevice_;
    }
    // Haptics aims at the device touched last, set before any event of the batch is handled.
    Haptics::device = device;
    std::span<const double> unhandled(parts);
    for (const GestureEvent& event : events)
        handle(event, flags, unhandled);
    spare_ = std::move(events);
    spareParts_ = std::move(parts);
}

ActionLayout EdgeController::effectiveLayout() const {
    return settings_.effectiveLayout(frontmost_);
}

void EdgeController::showNotice(Notice notice) {
    services_.showNotice(notice);
}

void EdgeController::handle(const GestureEvent& event, std::uint64_t flags,
                            std::span<const double>& parts) {
    switch (event.kind) {
    case GestureEvent::Kind::zoneTouchDown:
        refreshAbilities();
        break;
    case GestureEvent::Kind::slideBegan: {
        const auto layout = effectiveLayout();
        const auto found = layout.edges.find(event.edge);
        const SlideAction action = found == layout.edges.end() ? SlideAction::none : found->second;
        slide_ = beginSlide(action);
        startWatchdog();
        break;
    }
    case GestureEvent::Kind::slideMoved: {
        // Holding the alternate modifier picks the fine scale factor.
        const bool fine = (flags & alternateMask) != 0;
        // Each slideMoved takes its own `moves` parts from the front of the shared span: with
        // parts {1,2,3} and events of 2 and 1 moves, the first gets {1,2} and the second {3}; when
        // parts run short, an event gets what is left.
        const auto own = parts.first(std::min<std::size_t>(event.moves, parts.size()));
        parts = parts.subspan(own.size());
        move(event.delta * SlideScale::factor(fine), fine, event.moves, own);
        break;
    }
    case GestureEvent::Kind::slideEnded:
        services_.endHold();
        stopWatchdog();
        slide_.reset();
        break;
    case GestureEvent::Kind::cornerDoubleTap:
        if (event.corner)
            cornerAction(*event.corner);
        break;
    case GestureEvent::Kind::slideRefused: {
        const auto layout = effectiveLayout();
        const auto found = layout.edges.find(event.edge);
        const SlideAction action = found == layout.edges.end() ? SlideAction::none : found->second;
        // The edge was blocked on an earlier look (the sound server's first
        // answer may have come since): the refusal still says why.
        auto notice = lumaret::notice(action, abilities_);
        if (!notice)
            notice = lumaret::notice(action, previousAbilities_);
        if (notice)
            showNotice(*notice);
        break;
    }
    case GestureEvent::Kind::cornerTapArmed:
    case GestureEvent::Kind::cornerTapDisarmed:
        break;
    }
}

void EdgeController::startWatchdog() {
    stopWatchdog();
    // Each start gets a fresh generation; a tick with an older one, or one arriving after
    // stopWatchdog set it to 0, does nothing.
    watchdog_ = ++watchdogGenerations_;
    const std::uint64_t generation = watchdog_;
    DispatchQueue::main().asyncAfter(watchdogInterval, [id = id_, generation] {
        if (EdgeController* controller = alive(id))
            controller->watchdogFired(generation);
    });
}

void EdgeController::stopWatchdog() {
    watchdog_ = 0;
}

void EdgeController::watchdogFired(std::uint64_t generation) {
    if (watchdog_ != generation)
        return;
    std::vector<GestureEvent> events;
    {
        std::lock_guard guard(lock_);
        // Engines are reset only when no processed frame came within watchdogTimeout; otherwise
        // the tick just re-arms.
        if (services_.now() - lastFrameAt_ > watchdogTimeout)
            events = engines_.reset();
    }
    // Re-armed before delivering: the slideEnded it may produce stops it on the
    // main thread, through the ordinary path.
    DispatchQueue::main().asyncAfter(watchdogInterval, [id = id_, generation] {
        if (EdgeController* controller = alive(id))
            controller->watchdogFired(generation);
    });
    // deliver ignores an empty list, so a tick that reset nothing queues no drain.
    deliver(events);
}

} // namespace lumaret
