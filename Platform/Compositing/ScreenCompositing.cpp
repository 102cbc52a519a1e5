#include "Platform/Compositing/ScreenCompositing.h"

#include "Platform/Compositing/X11ScreenCompositing.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace lumaret {

namespace {

// Off X: a Wayland compositor, or no screen at all.
class AlwaysCompositing final : public ScreenCompositing {
public:
    bool isCompositing() const override { return true; }
};

// Never destroyed: the X server's answer filters the toolkit's events, and
// must not be torn down after the application object is gone.
std::shared_ptr<ScreenCompositing>& installed() {
    static auto* compositing = new std::shared_ptr<ScreenCompositing>();
    return *compositing;
}

} // namespace

std::shared_ptr<ScreenCompositing> ScreenCompositing::shared() {
    auto& compositing = installed();
    if (compositing)
        return compositing;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        static const auto always = std::make_shared<AlwaysCompositing>();
        return always;
    }
    if (auto x11 = X11ScreenCompositing::open(currentDisplaySession()))
        compositing = std::move(x11);
    else
        compositing = std::make_shared<AlwaysCompositing>();
    return compositing;
}

void ScreenCompositing::setShared(std::shared_ptr<ScreenCompositing> compositing) {
    installed() = std::move(compositing);
}

} // namespace lumaret
