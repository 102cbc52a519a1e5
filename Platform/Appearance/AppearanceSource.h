#pragma once

#include "Kit/Published.h"
#include "Platform/Appearance/Appearance.h"

#include <functional>
#include <memory>

namespace lumaret {

// Where the interface learns the appearance. Painting code asks for current()
// each time it paints and never keeps the answer, so a change of the desktop's
// settings shows on the next paint. Main thread only.
class AppearanceSource {
public:
    virtual ~AppearanceSource() = default;

    virtual Appearance current() const = 0;

    // Called after any part of the appearance may have changed.
    Subscription onChange(std::function<void()> callback) {
        return changed_.subscribe(std::move(callback));
    }
    // The implementation calls this when its settings change.
    void notifyChanged() { changed_.send(); }

    // The process's source: the one installed, else the desktop's (the portal
    // with the palette as fallback) once an application object exists, else
    // the plain light appearance.
    static std::shared_ptr<AppearanceSource> shared();
    // nullptr goes back to the default.
    static void setShared(std::shared_ptr<AppearanceSource> source);

    // Shorthand for shared()->current().
    static Appearance now() { return shared()->current(); }

private:
    Signal<> changed_;
};

} // namespace lumaret
