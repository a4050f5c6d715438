#include "platform/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/SettingsPath.h"
#include "platform/ExecutablePath.h"

namespace dotshift::platform {

QString SettingsFilePath()
{
    return SettingsFilePathFor(
        ExecutablePath(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString SettingsFilePathFor(const QString& executablePath, const QString& configHome)
{
    const QFileInfo executable(executablePath);
    const QString beside =
        executable.absolutePath() + '/' +
        QString::fromStdString(SettingsFileName(executable.fileName().toStdString()));
    const QFileInfo folder(executable.absolutePath());
    const QFileInfo besideFile(beside);
    // A program installed under /usr keeps no settings there, not even when root can write.
    const bool installed = executable.absolutePath().startsWith(QStringLiteral("/usr/"));
    const bool besideUsable =
        besideFile.exists() ? besideFile.isWritable() : folder.isWritable() && !installed;
    const QString path =
        QString::fromStdString(SettingsPathFor(executable.absoluteFilePath().toStdString(),
                                               besideUsable, false, configHome.toStdString()));
    // The user's folder may not exist yet; without it no setting could ever be saved.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

}  // namespace dotshift::platform
