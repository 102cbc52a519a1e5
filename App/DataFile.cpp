#include "App/DataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace lumaret {

QString installedDataFile(const QString& name) {
    const QString bin = QCoreApplication::instance() != nullptr
                            ? QCoreApplication::applicationDirPath()
                            : QStringLiteral(LUMARET_INSTALL_BINDIR);
    const QStringList candidates{
        QDir(bin).filePath(QStringLiteral("../share/lumaret/") + name),
        QDir(QStringLiteral(LUMARET_INSTALL_BINDIR))
            .filePath(QStringLiteral("../share/lumaret/") + name),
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
