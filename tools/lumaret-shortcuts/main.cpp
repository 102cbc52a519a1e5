// lumaret-shortcuts: the user's own shortcuts for Lumaret's shortcut corners.
//
//   lumaret-shortcuts list        prints the name of every shortcut, one a line
//   lumaret-shortcuts run NAME    runs the shortcut NAME; its exit status is ours
//   lumaret-shortcuts --help      prints how to use it
//
// A shortcut is an executable file in $XDG_DATA_HOME/lumaret/shortcuts/. NAME
// is taken literally as a file name in that folder (never an option, a path or
// a command line); only regular files of the user's own that nobody else can
// write to, in a folder nobody else can write to, are run.
#include "ShortcutsFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

constexpr int usageError = 2;
constexpr int refused = lumaret::shortcutsToolStatus::refused;

constexpr const char* usageText = "usage: lumaret-shortcuts list\n"
                                  "       lumaret-shortcuts run NAME\n"
                                  "       lumaret-shortcuts --help\n";

int usage() {
    std::fputs(usageText, stderr);
    return usageError;
}

int help() {
    std::fputs(usageText, stdout);
    std::fputs("\nLists and runs your shortcuts for Lumaret's shortcut corners: the executable\n"
               "files in $XDG_DATA_HOME/lumaret/shortcuts/ (~/.local/share/lumaret/shortcuts/).\n"
               "\n"
               "  list       print the name of every shortcut, one a line\n"
               "  run NAME   run the shortcut NAME (a file name in that folder); its exit\n"
               "             status is this command's\n"
               "  --help     print this help and exit\n"
               "\n"
               "Only regular files of your own that nobody else can write to, in a folder\n"
               "nobody else can write to, are run. More in lumaret-shortcuts(1).\n",
               stdout);
    return std::fflush(stdout) == 0 ? 0 : refused;
}

int list() {
    const auto path = lumaret::shortcuts::folderPath();
    if (!path) {
        std::fputs("lumaret-shortcuts: no home folder\n", stderr);
        return refused;
    }
    const lumaret::shortcuts::ShortcutsFolder folder(*path);
    if (folder.state() == lumaret::shortcuts::ShortcutsFolder::State::unsafe) {
        std::fprintf(stderr, "lumaret-shortcuts: %s is not a folder of yours alone\n",
                     path->c_str());
        return refused;
    }
    for (const auto& name : folder.names())
        std::printf("%s\n", name.c_str());
    return std::fflush(stdout) == 0 ? 0 : refused;
}

int run(const std::string& name) {
    if (!lumaret::shortcuts::isAcceptableName(name)) {
        std::fputs("lumaret-shortcuts: not a shortcut name\n", stderr);
        return refused;
    }
    const auto path = lumaret::shortcuts::folderPath();
    if (!path)
        return refused;
    const lumaret::shortcuts::ShortcutsFolder folder(*path);
    const int file = folder.openRunnable(name);
    if (file < 0) {
        std::fputs("lumaret-shortcuts: no such shortcut, or not safe to run\n", stderr);
        return refused;
    }
    // A shortcut takes no input: it never reads from whoever started us.
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0) {
        std::fputs("lumaret-shortcuts: cannot give the shortcut an empty input\n", stderr);
        return refused;
    }
    if (nothing != STDIN_FILENO)
        ::close(nothing);
    // Run the file that was checked, through its descriptor: a path could lead
    // elsewhere by now.
    std::string program = *path + "/" + name;
    char* argv[] = {program.data(), nullptr};
    ::execveat(file, "", argv, environ, AT_EMPTY_PATH);
    if (errno == ENOENT) {
        // A script's interpreter opens it again by its descriptor, which must
        // then stay open across the exec.
        ::fcntl(file, F_SETFD, 0);
        ::execveat(file, "", argv, environ, AT_EMPTY_PATH);
    }
    std::fprintf(stderr, "lumaret-shortcuts: cannot run the shortcut: %s\n", std::strerror(errno));
    return errno == ENOENT ? lumaret::shortcutsToolStatus::interpreterMissing
                           : lumaret::shortcutsToolStatus::notStarted;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return help();
    if (argc == 2 && std::strcmp(argv[1], "list") == 0)
        return list();
    if (argc == 3 && std::strcmp(argv[1], "run") == 0)
        return run(argv[2]);
    return usage();
}
