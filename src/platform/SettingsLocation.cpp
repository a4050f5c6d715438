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
    // A file that is there is the settings file, writable or not: starting from the defaults
    // beside it would hide the user's settings. A program installed under /usr creates none
    // there, not even when root can write.
    const bool installed = executable.absolutePath().startsWith(QStringLiteral("/usr/"));
    const bool besideExists = besideFile.exists();
    const bool besideWritable = !besideExists && folder.isWritable() && !installed;
    const QString path = QString::fromStdString(
        SettingsPathFor(executable.absoluteFilePath().toStdString(), besideWritable, besideExists,
                        configHome.toStdString()));
    // The user's folder may not exist yet; without it no setting could ever be saved.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

}  // namespace dotshift::platform
