/*
 * Tracks the front application's identifier, starting from the one in front at construction.
 * onChange is called only when a new identifier differs from the last one, so repeated activations
 * of one application are not reported.
 */
#include "App/System/FrontmostApp.h"

namespace lumaret {

FrontmostApp::FrontmostApp() : bundleID_(ActiveApplication::shared().frontmostID()) {}

FrontmostApp& FrontmostApp::shared() {
    static FrontmostApp instance;
    return instance;
}

void FrontmostApp::start() {
    // Once stop() has run, no watch can be started again.
    if (observer_ || stopped_)
        return;
    // Activations arrive on the main queue; the watch ends with this object.
    observer_ = ActiveApplication::shared().watch(
        [this](const std::optional<std::string>& id) { activated(id); });
}

void FrontmostApp::stop() {
    stopped_ = true;
    observer_.reset();
}

void FrontmostApp::activated(const std::optional<std::string>& id) {
    if (id == bundleID_)
        return;
    bundleID_ = id;
    if (onChange)
        onChange(bundleID_);
}

} // namespace lumaret
