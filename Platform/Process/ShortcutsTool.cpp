#include "Platform/Process/ShortcutsTool.h"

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
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

const std::string& shortcutsToolPath() {
    static const std::string path = [] {
        const std::filesystem::path program = runningProgram();
        if (program.empty() || isInside(program, LUMARET_BUILD_ROOT))
            return std::string(LUMARET_SHORTCUTS_TOOL_BUILD_PATH);
        return (program.parent_path() / "lumaret-shortcuts").string();
    }();
    return path;
}

} // namespace lumaret
