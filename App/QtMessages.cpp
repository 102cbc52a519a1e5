#include "App/QtMessages.h"

#include "Kit/Text/UTF8.h"

#include <QString>
#include <QtGlobal>

namespace lumaret {

namespace {

QtMessageHandler qtHandler = nullptr;

void writeClean(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray text = message.toUtf8();
    const std::string clean = displayableText(std::string_view(text.constData(), text.size()));
    qtHandler(type, context, QString::fromUtf8(clean.data(), static_cast<qsizetype>(clean.size())));
}

} // namespace

void cleanQtMessages() {
    if (qtHandler != nullptr)
        return;
    // Qt hands back its default handler when none was installed.
    qtHandler = qInstallMessageHandler(writeClean);
}

} // namespace lumaret
