#include "platform/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace dotshift::platform {

std::optional<std::string> WriteFileAtomically(const QString& path, std::string_view bytes)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size()) &&
                         file.commit();
    if (written) {
        return std::nullopt;
    }
    file.cancelWriting();
    return (QFileInfo(path).absoluteFilePath() + QStringLiteral(" に書き込めません")).toStdString();
}

std::optional<std::string> ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

}  // namespace dotshift::platform
