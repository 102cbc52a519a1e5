/*
 * Manages the XDG autostart desktop entry that starts Lumaret at login. status reads the entry as
 * a bounded regular file and counts it as off when Hidden is true or the GNOME enabled key is
 * false. registerItem writes a fresh entry through QSaveFile, and unregisterItem deletes it.
 * refresh copies the status into the published isOn_ and needsApproval_ values, and set calls it
 * after each change. firstLaunch asks LoginConsent once and records the outcome in user defaults;
 * test overrides of the program and install paths live in function-local statics.
 */
#include "Kit/Log.h"
#include "Kit/Published.h"

#include "App/LoginItem.h"

#include "Kit/Distribution/LoginConsent.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace lumaret {

namespace {

// Far beyond any autostart entry; what is larger is not ours.
constexpr std::size_t largestEntry = 64 * 1024;

std::optional<std::string>& programOverride() {
    static std::optional<std::string> path;
    return path;
}

std::optional<std::string>& installDirOverride() {
    static std::optional<std::string> path;
    return path;
}

QString configHome() {
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    // Only an absolute path counts, as the base directory rules say.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg)))
        return QString::fromLocal8Bit(xdg);
    // An unset, empty or relative XDG_CONFIG_HOME falls back to .config under the home folder Qt
    // reports.
    return QDir::homePath() + QStringLiteral("/.config");
}

// A key of the entry's main group, as written; nothing when absent.
std::optional<QString> entryValue(const QStringList& lines, const QString& key) {
    bool inMain = false;
    for (const QString& raw : lines) {
        // Lines are trimmed, so indented keys and group headers still match.
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Every group header switches the main group on or off, so keys of any other group are
            // ignored.
            inMain = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines with nothing before the '='. The first matching key wins, so
        // "Hidden = true" yields "true".
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

LoginItem::LoginItem() {
    refresh();
}

std::string LoginItem::autostartPath() {
    return (configHome() + QStringLiteral("/autostart/lumaret.desktop")).toStdString();
}

LoginItem::Status LoginItem::status() {
    // Only a regular file of bounded size: whatever else sits there (a FIFO, a
    // link to a device) must not hold up the main thread or fill its memory.
    const std::optional<std::string> text =
        files::readRegular(autostartPath().c_str(), largestEntry);
    // No regular file, or one over the size limit, counts as not registered.
    if (!text)
        return Status::notRegistered;
    const QStringList lines =
        QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())).split('\n');
    // An absent key yields nullopt, which compares unequal to either string, so a missing key
    // leaves the entry enabled.
    if (entryValue(lines, QStringLiteral("Hidden")) == QStringLiteral("true") ||
        entryValue(lines, QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false"))
        return Status::notRegistered;
    return Status::enabled;
}

std::string LoginItem::execLine(const std::string& program) {
    // Quoted as the desktop entry rules ask: inside double quotes `"`, `` ` ``,
    // `$` and `\` take a backslash, `%` doubles; then the value's own string
    // escaping doubles every backslash again.
    std::string quoted = "\"";
    // For example, /x/a$b becomes "/x/a\$b" here and "/x/a\\$b" after the second pass.
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

std::optional<std::string> LoginItem::registerItem() {
    const QString path = QString::fromStdString(autostartPath());
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return std::string("cannot create the autostart folder");
    const std::string program = programPath();
    // A newline would end the Exec line and start new keys, so such paths are refused before
    // anything is written.
    if (program.empty() || program.find_first_of("\n\r") != std::string::npos)
        return std::string("the program path cannot be written to a desktop entry");
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it on commit, so an existing entry is
    // replaced whole or left as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return file.errorString().toStdString();
    QTextStream out(&file);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Lumaret\n"
        << "Comment=Touchpad edges and corners as controls\n"
        << "Exec=" << QString::fromStdString(execLine(program)) << "\n"
        << "Icon=" << iconName << "\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    if (!file.commit())
        return file.errorString().toStdString();
    return std::nullopt;
}

std::optional<std::string> LoginItem::unregisterItem() {
    const std::string path = autostartPath();
    // An entry that is already absent counts as success.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return std::string(std::strerror(errno));
    return std::nullopt;
}

std::string LoginItem::programPath() {
    if (const auto& path = programOverride())
        return *path;
    std::string buffer(4096, '\0');
    // readlink does not terminate the string, so the buffer is cut to the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // A failed lookup gives an empty path, which registerItem refuses.
    if (n <= 0)
        return {};
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

bool LoginItem::inApplications() {
    std::string dir = installDirOverride().value_or(LUMARET_INSTALL_BINDIR);
    if (dir.empty())
        return false;
    // The trailing slash makes the prefix test match whole folder names: /usr/bin does not match
    // /usr/binx/lumaret.
    if (dir.back() != '/')
        dir += '/';
    return programPath().rfind(dir, 0) == 0;
}

void LoginItem::setPathsForTesting(std::optional<std::string> program,
                                   std::optional<std::string> installDir) {
    programOverride() = std::move(program);
    installDirOverride() = std::move(installDir);
}

void LoginItem::refresh() {
    const Status now = status();
    isOn_.set(now == Status::enabled);
    needsApproval_.set(now == Status::requiresApproval);
}

void LoginItem::set(bool on) {
    if (const auto error = on ? registerItem() : unregisterItem())
        Log::app().error("login item %{public}s failed: %{public}s", on ? "register" : "unregister",
                         *error);
    refresh();
}

void LoginItem::firstLaunch() {
    UserDefaults& defaults = UserDefaults::standard();
    const bool decided = defaults.boolValue(setUpKey);
    // Once setUpKey is stored, the first-launch decision is never made again.
    if (decided)
        return;
    const bool alreadyOn = status() == Status::enabled;
    const auto decision = LoginConsent::firstLaunch(false, decided, inApplications(), alreadyOn);
    if (decision == LoginConsent::Decision::enable) {
        if (const auto error = registerItem())
            Log::app().error("login item register failed: %{public}s", *error);
        else
            Log::app().info("login item registered on first launch");
        defaults.setBool(setUpKey, true);
    } else if (alreadyOn) {
        defaults.setBool(setUpKey, true);
    }
}

} // namespace lumaret
