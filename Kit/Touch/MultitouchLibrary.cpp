/*
 * Locates and opens the multitouch shared library and exposes its symbols by name. The path
 * depends on where this Kit library itself was loaded from. If that is the build tree, the build
 * path is used; anywhere else, the install name beside the Kit. Opening the library also routes
 * its log messages into Log::touch().
 */
#include "Kit/Touch/MultitouchLibrary.h"

#include "Kit/Log.h"
#include "Platform/Multitouch/Multitouch.h"

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#ifndef LUMARET_MULTITOUCH_BUILD_PATH
// These default to empty when the build leaves them undefined; an empty path makes
// openMultitouchLibrary return nullptr, and the empty check below keeps an unset build directory
// from matching.
#define LUMARET_MULTITOUCH_BUILD_PATH ""
#endif
#ifndef LUMARET_MULTITOUCH_INSTALL_NAME
#define LUMARET_MULTITOUCH_INSTALL_NAME ""
#endif
#ifndef LUMARET_KIT_BUILD_DIR
#define LUMARET_KIT_BUILD_DIR ""
#endif

namespace lumaret {

namespace {

std::filesystem::path canonicalDirectory(const std::filesystem::path& path) {
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    // Any failure, such as a path that does not exist, gives an empty path, which callers treat as
    // unknown.
    return error ? std::filesystem::path() : canonical;
}

// Where this Kit library was loaded from.
std::filesystem::path kitDirectory() {
    // dladdr on the address of this static finds the shared object that holds this code's data,
    // which is the Kit itself.
    static const char marker = 0;
    Dl_info info{};
    if (dladdr(&marker, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return canonicalDirectory(std::filesystem::path(info.dli_fname).parent_path());
}

void forwardLibraryMessage(std::int32_t level, const char* message) {
    const std::string text = message != nullptr ? message : "";
    // Level 1 is logged as an error and every other level as info; a null message logs an empty
    // line.
    if (level == 1)
        Log::touch().error("%{public}s", text);
    else
        Log::touch().info("%{public}s", text);
}

} // namespace

const char* multitouchLibraryPath() {
    // Computed once per process and held in a static, so the returned C string stays valid.
    static const std::string path = [] {
        const std::filesystem::path buildDirectory = canonicalDirectory(LUMARET_KIT_BUILD_DIR);
        const std::filesystem::path kit = kitDirectory();
        // Comparing canonical forms means symbolic links and relative parts do not affect the
        // match.
        if (!buildDirectory.empty() && kit == buildDirectory)
            return std::string(LUMARET_MULTITOUCH_BUILD_PATH);
        // Installed, it sits beside the Kit wherever the tree was moved.
        if (kit.empty() || std::string_view(LUMARET_MULTITOUCH_INSTALL_NAME).empty())
            return std::string();
        return (kit / LUMARET_MULTITOUCH_INSTALL_NAME).string();
    }();
    return path.c_str();
}

void* openMultitouchLibrary(const char* path) {
    if (path == nullptr || *path == '\0')
        return nullptr;
    // RTLD_NOW resolves every symbol at open time, so a library with unresolved dependencies fails
    // here rather than at its first call.
    void* handle = dlopen(path, RTLD_NOW);
    if (handle == nullptr)
        return nullptr;
    // MTSetLogFunction is optional; without it, the library's messages are not forwarded.
    if (auto setLog = reinterpret_cast<MTSetLogFunctionFunction>(dlsym(handle, "MTSetLogFunction")))
        setLog(&forwardLibraryMessage);
    return handle;
}

SymbolLookup symbolsOf(void* handle) {
    // The handle is captured by value, and a null handle makes every lookup miss.
    return [handle](const char* name) {
        return handle != nullptr ? dlsym(handle, name) : nullptr;
    };
}

} // namespace lumaret
