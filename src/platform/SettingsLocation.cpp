#include "platform/SettingsLocation.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "app/SettingsPath.h"
#include "platform/ExecutablePath.h"

namespace dotshift::platform {

QString SettingsFilePath()
{
    const QFileInfo executable(ExecutablePath());
    const QString beside =
        executable.absolutePath() + '/' +
        QString::fromStdString(SettingsFileName(executable.fileName().toStdString()));
    const QFileInfo folder(executable.absolutePath());
    return QString::fromStdString(SettingsPathFor(
        executable.absoluteFilePath().toStdString(), folder.isWritable(), QFileInfo::exists(beside),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString()));
}

}  // namespace dotshift::platform
