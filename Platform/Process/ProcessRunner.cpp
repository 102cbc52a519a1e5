/*
 * Keeps one process-wide runner behind a mutex and creates a SpawnProcessRunner on the first
 * request. install swaps it, and after install(nullptr) the next request builds a fresh spawn
 * runner. sharedPointer lets a caller keep its runner alive across a later install.
 */
#include "Platform/Process/ProcessRunner.h"

#include "Platform/Process/SpawnProcessRunner.h"

#include <mutex>

namespace lumaret {

namespace {

std::mutex runnerMutex;

std::shared_ptr<ProcessRunner>& installedRunner() {
    static std::shared_ptr<ProcessRunner> runner;
    return runner;
}

} // namespace

std::shared_ptr<ProcessRunner> ProcessRunner::sharedPointer() {
    std::lock_guard lock(runnerMutex);
    auto& runner = installedRunner();
    if (!runner)
        runner = std::make_shared<SpawnProcessRunner>();
    return runner;
}

ProcessRunner& ProcessRunner::shared() {
    return *sharedPointer();
}

void ProcessRunner::install(std::shared_ptr<ProcessRunner> runner) {
    std::lock_guard lock(runnerMutex);
    installedRunner() = std::move(runner);
}

} // namespace lumaret
