#include "Platform/Compositing/WindowFrame.h"

#include "Platform/Compositing/X11WindowFrame.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace lumaret {

namespace {

// Off X: a Wayland compositor places and frames windows itself.
class NoWindowFrame final : public WindowFrame {
public:
    std::optional<Extents> extents(std::uint64_t) const override { return std::nullopt; }
    void request(std::uint64_t) override {}
    bool tellsFrames() const override { return false; }
};

// Never destroyed: the X server's answer filters the toolkit's events, and
// must not be torn down after the application object is gone.
std::shared_ptr<WindowFrame>& installed() {
    static auto* frame = new std::shared_ptr<WindowFrame>();
    return *frame;
}

} // namespace

std::shared_ptr<WindowFrame> WindowFrame::shared() {
    auto& frame = installed();
    if (frame)
        return frame;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        static const auto none = std::make_shared<NoWindowFrame>();
        return none;
    }
    if (auto x11 = X11WindowFrame::open())
        frame = std::move(x11);
    else
        frame = std::make_shared<NoWindowFrame>();
    return frame;
}

void WindowFrame::setShared(std::shared_ptr<WindowFrame> frame) {
    installed() = std::move(frame);
}

} // namespace lumaret
