#include "Platform/Audio/PulseLibrary.h"

#include "Kit/Log.h"

#include <dlfcn.h>

namespace lumaret {

namespace {

// Sets `function` to the address of `name` in `handle`; false, with `error`
// saying why, when there is none. dlsym's answer alone cannot tell a missing
// symbol from a null one; dlerror can.
template <class Function>
bool resolve(void* handle, const char* name, Function& function, std::string& error) {
    dlerror();
    void* address = dlsym(handle, name);
    if (const char* failure = dlerror(); failure != nullptr || address == nullptr) {
        error = failure != nullptr ? failure : std::string(name) + " is null";
        return false;
    }
    function = reinterpret_cast<Function>(address);
    return true;
}

} // namespace

#define LUMARET_PULSE_RESOLVE(name) &&resolve(handle, #name, name, error_)
#define LUMARET_PULSE_CLEAR(name) name = nullptr;

PulseLibrary::PulseLibrary(const std::string& file) {
    dlerror(); // a stale error would be taken for ours
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* failure = dlerror();
        error_ = failure != nullptr ? failure : "the library could not be opened";
    } else {
        // Stops at the first function missing.
        loaded_ = true LUMARET_PULSE_FUNCTIONS(LUMARET_PULSE_RESOLVE);
        if (!loaded_) {
            // Half a table is no table: nothing of it stays callable.
            LUMARET_PULSE_FUNCTIONS(LUMARET_PULSE_CLEAR)
            dlclose(handle);
        }
    }
    if (!loaded_)
        Log::app().error("the sound server cannot be reached because %{public}s could not be "
                         "loaded: %{public}s",
                         file, error_);
}

#undef LUMARET_PULSE_CLEAR
#undef LUMARET_PULSE_RESOLVE

const PulseLibrary& PulseLibrary::shared() {
    static const PulseLibrary library(fileName);
    return library;
}

} // namespace lumaret
