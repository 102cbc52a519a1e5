/*
 * Turns the program's arguments into one action and the text to print for it. parse reads only the
 * first argument: none means run, the help and version flags give their fixed texts, and anything
 * else becomes a usage error whose wording depends on a leading dash. The help text includes the
 * folder of the sample touchpad recordings, located through the installed data files.
 */
#include "App/CommandLine.h"

#include "App/DataFile.h"

#include <QFileInfo>

namespace lumaret {

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    // The first argument decides; what follows it is not read.
    if (arguments.empty())
        return {};
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h")
        return {Action::help, helpText()};
    if (first == "--version")
        return {Action::version, versionText()};
    return usageError(first);
}

CommandLine CommandLine::usageError(const std::string& first) {
    // A leading dash picks the wording: "-x" gives "unknown option '-x'", while "foo" gives
    // "unexpected argument 'foo'"; both end by pointing at --help.
    const std::string what = first.starts_with('-') ? "unknown option" : "unexpected argument";
    return {Action::usageError,
            "lumaret: " + what + " '" + first + "'\nTry 'lumaret --help' for more information.\n"};
}

std::string CommandLine::recordingsFolder() {
    const QString sample = installedDataFile(QStringLiteral("replay/right-edge-slide.jsonl"));
    if (sample.isEmpty())
        return "share/lumaret/replay/ in Lumaret's installation";
    // The sample file only serves to locate its folder, which is returned with a trailing slash so
    // the help names a directory.
    return QFileInfo(sample).path().toStdString() + "/";
}

std::string CommandLine::helpText() {
    return "Usage: lumaret [--help | --version]\n"
           "Turns the edges and corners of the touchpad into controls: slide along an edge\n"
           "for volume, brightness or scrolling, tap a corner for an action. Lumaret lives\n"
           "in the tray; starting it again opens its settings panel.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n"
           "\n"
           "Environment:\n"
           "  LUMARET_TOUCH_REPLAY=FILE  play the touchpad recording FILE instead of the\n"
           "                             touchpads (quit a running Lumaret first: a launch\n"
           "                             with it while one runs is refused); two to try\n"
           "                             (a slide on the right edge, a double tap in a\n"
           "                             corner), with a description of the format, are in\n"
           "                             " +
           recordingsFolder() +
           "\n"
           "  LUMARET_EVENT_LOG=FILE     also append every effect (keys, scrolling, actions)\n"
           "                             to FILE as JSON lines\n"
           "  LUMARET_LOG_STDERR=1|0     copy the log to standard error always (1) or\n"
           "                             never (0); by default only to a terminal\n"
           "\n"
           "Settings: $XDG_CONFIG_HOME/lumaret/defaults.json (~/.config/lumaret/).\n"
           "The log is in the journal: journalctl --user -t lumaret\n"
           "More in lumaret(1).\n";
}

std::string CommandLine::versionText() {
    // LUMARET_VERSION must be a string literal, because it is joined to the text by
    // adjacent-literal concatenation.
    return "lumaret " LUMARET_VERSION "\n";
}

} // namespace lumaret
