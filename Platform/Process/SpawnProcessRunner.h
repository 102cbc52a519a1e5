#pragma once

#include "Platform/Process/ProcessRunner.h"

namespace lumaret {

// The Linux runner: posix_spawn with an argument vector; every descriptor but
// the three standard ones is closed in the child.
class SpawnProcessRunner final : public ProcessRunner {
public:
    std::optional<ProcessResult> output(const std::string& executable,
                                        const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds timeout) override;
    std::optional<int> status(const std::string& executable,
                              const std::vector<std::string>& arguments) override;
    bool launch(const std::string& executable, const std::vector<std::string>& arguments) override;
};

} // namespace lumaret
