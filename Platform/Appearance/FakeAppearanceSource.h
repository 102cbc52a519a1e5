#pragma once

#include "Platform/Appearance/AppearanceSource.h"

#include <memory>
#include <utility>

namespace lumaret {

// Test double: the appearance a test sets; every set() is announced.
class FakeAppearanceSource final : public AppearanceSource {
public:
    FakeAppearanceSource() = default;
    explicit FakeAppearanceSource(Appearance appearance) : appearance_(appearance) {}

    Appearance current() const override { return appearance_; }
    void set(Appearance appearance) {
        appearance_ = appearance;
        notifyChanged();
    }

private:
    Appearance appearance_;
};

// Overrides the process's appearance for the life of the object, then puts
// back the source that was there before.
class AppearanceOverride {
public:
    explicit AppearanceOverride(Appearance appearance = {})
        : fake_(std::make_shared<FakeAppearanceSource>(appearance)),
          previous_(AppearanceSource::shared()) {
        AppearanceSource::setShared(fake_);
    }
    ~AppearanceOverride() { AppearanceSource::setShared(std::move(previous_)); }
    AppearanceOverride(const AppearanceOverride&) = delete;
    AppearanceOverride& operator=(const AppearanceOverride&) = delete;

    void set(Appearance appearance) { fake_->set(appearance); }
    FakeAppearanceSource& source() { return *fake_; }

private:
    std::shared_ptr<FakeAppearanceSource> fake_;
    std::shared_ptr<AppearanceSource> previous_;
};

} // namespace lumaret
