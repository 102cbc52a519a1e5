/*
 * Finds application data and icon files by trying candidate paths relative to the running
 * program's folder, in order. The first candidate that is a regular file is returned as a
 * canonical path; if none is, the result is empty. The installed location is tried before the
 * build-tree one.
 */
#include "App/DataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace lumaret {

namespace {

// The program's own folder: the installed tree may have been moved.
QString programFolder() {
    // Before the application object exists, the folder comes from the /proc/self/exe link, so
    // lookups work that early too.
    return QCoreApplication::instance() != nullptr
               ? QCoreApplication::applicationDirPath()
               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString firstFile(const QStringList& candidates) {
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (info.isFile())
            return info.canonicalFilePath();
    }
    return {};
}

} // namespace

QString installedDataFile(const QString& name) {
    const QDir bin(programFolder());
    return firstFile({
        bin.filePath(QStringLiteral(LUMARET_BIN_TO_DATADIR "/") + name),
        bin.filePath(QStringLiteral("../../data/") + name),
    });
}

QString installedIconFile(int pixels) {
    return installedIconFile(pixels, programFolder());
}

QString installedIconFile(int pixels, const QString& programFolder) {
    // A zero or negative size returns empty without touching the file system.
    if (pixels <= 0)
        return {};
    const QDir bin(programFolder);
    const QString icon = QStringLiteral("icons/hicolor/%1x%1/apps/lumaret.png").arg(pixels);
    // Installed beside the data folder (share/icons); built beside the program.
    return firstFile({
        bin.filePath(QStringLiteral(LUMARET_BIN_TO_DATADIR "/../") + icon),
        bin.filePath(icon),
    });
}

} // namespace lumaret
