/*
 * Finds helper programs shipped with the application: beside the running executable, or in the
 * build's bundled folder when the executable lies inside the build root or its path cannot be
 * read.
 */
#include "Platform/Process/BundledProgram.h"

#include <filesystem>
#include <system_error>

namespace lumaret {

namespace {

std::filesystem::path runningProgram() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto relative = path.lexically_relative(folder);
    // Purely lexical: /a/b/c relative to /a is b/c and counts; /x relative to /a is ../x and does
    // not.
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

std::string bundledProgramPath(const std::string& name) {
    // Read once per process and reused for every name.
    static const std::filesystem::path program = runningProgram();
    if (program.empty() || isInside(program, LUMARET_BUILD_ROOT))
        return (std::filesystem::path(LUMARET_BUNDLED_PROGRAMS_BUILD_FOLDER) / name).string();
    return (program.parent_path() / name).string();
}

} // namespace lumaret
