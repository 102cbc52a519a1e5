#include "Platform/Appearance/AppearanceSource.h"

#include "Platform/Appearance/PortalAppearanceSource.h"

#include <QCoreApplication>

namespace lumaret {

namespace {

// Before there is an application object nothing can be asked: the light look.
class PlainAppearance final : public AppearanceSource {
public:
    Appearance current() const override { return {}; }
};

// Never destroyed: the desktop's source is a Qt object, which must not be torn
// down during static destruction after the application object is gone.
std::shared_ptr<AppearanceSource>& installed() {
    static auto* source = new std::shared_ptr<AppearanceSource>();
    return *source;
}

} // namespace

std::shared_ptr<AppearanceSource> AppearanceSource::shared() {
    auto& source = installed();
    if (source)
        return source;
    if (QCoreApplication::instance() == nullptr) {
        static const auto plain = std::make_shared<PlainAppearance>();
        return plain;
    }
    source = std::make_shared<PortalAppearanceSource>();
    return source;
}

void AppearanceSource::setShared(std::shared_ptr<AppearanceSource> source) {
    installed() = std::move(source);
}

} // namespace lumaret
