#include "App/DataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace lumaret {

QString installedDataFile(const QString& name) {
    // The program's own folder: the installed tree may have been moved.
    const QString bin = QCoreApplication::instance() != nullptr
                            ? QCoreApplication::applicationDirPath()
                            : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QStringList candidates{
        QDir(bin).filePath(QStringLiteral(LUMARET_BIN_TO_DATADIR "/") + name),
        QDir(bin).filePath(QStringLiteral("../../data/") + name),
    };
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (info.isFile())
            return info.canonicalFilePath();
    }
    return {};
}

} // namespace lumaret
