// Preloaded into the shortcuts tool by its tests: at the moment the tool asks
// to run a program, swaps a folder for another, as a user who owns a parent
// folder could do between the tool's check and its run. Folders come from
// LUMARET_TEST_SWAP_AWAY (moved to AWAY.old) and LUMARET_TEST_SWAP_IN (moved to
// AWAY); once done, the variables go so that later programs see nothing.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace {

void swapOnce() {
    const char* away = std::getenv("LUMARET_TEST_SWAP_AWAY");
    const char* in = std::getenv("LUMARET_TEST_SWAP_IN");
    if (away == nullptr || in == nullptr)
        return;
    const std::string kept = std::string(away) + ".old";
    if (std::rename(away, kept.c_str()) == 0)
        std::rename(in, away);
    ::unsetenv("LUMARET_TEST_SWAP_AWAY");
    ::unsetenv("LUMARET_TEST_SWAP_IN");
    ::unsetenv("LD_PRELOAD");
}

template <class Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int execve(const char* path, char* const argv[], char* const envp[]) {
    swapOnce();
    return next<int (*)(const char*, char* const[], char* const[])>("execve")(path, argv, envp);
}

int execv(const char* path, char* const argv[]) {
    swapOnce();
    return next<int (*)(const char*, char* const[])>("execv")(path, argv);
}

int execveat(int dirfd, const char* path, char* const argv[], char* const envp[], int flags) {
    swapOnce();
    return next<int (*)(int, const char*, char* const[], char* const[], int)>("execveat")(
        dirfd, path, argv, envp, flags);
}

int fexecve(int fd, char* const argv[], char* const envp[]) {
    swapOnce();
    return next<int (*)(int, char* const[], char* const[])>("fexecve")(fd, argv, envp);
}

} // extern "C"
