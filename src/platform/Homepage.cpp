/*
 * Chooses what to open as the program's homepage: the configured address first, else a manual on
 * this computer.
 */
#include "platform/Homepage.h"

#include <QDir>
#include <QFileInfo>

#include "ProgramInfo.h"
#include "platform/ExecutablePath.h"

namespace dotshift::platform {

QString InstalledManualPath(const QString& executablePath)
{
    const QDir data(QFileInfo(executablePath)
                        .absoluteDir()
                        .filePath(QString::fromUtf8(kDataFolderFromExecutable)));
    return QDir::cleanPath(data.filePath(QString::fromUtf8(kManualInDataFolder)));
}

QUrl HomepageUrl(const QString& executablePath, const QString& configuredUrl,
                 const QString& sourceTreeManual)
{
    // A configured address is taken as it stands, without a look for local files.
    if (!configuredUrl.isEmpty()) {
        return QUrl(configuredUrl);
    }
    // The installed manual goes before the one in the source tree; an empty path or a missing file
    // is passed over.
    for (const QString& manual : {InstalledManualPath(executablePath), sourceTreeManual}) {
        if (!manual.isEmpty() && QFileInfo(manual).isFile()) {
            return QUrl::fromLocalFile(QFileInfo(manual).absoluteFilePath());
        }
    }
    // An empty URL tells the caller that nothing was found.
    return {};
}

QUrl HomepageUrl()
{
    return HomepageUrl(ExecutablePath(), QString::fromUtf8(kHomepageUrl),
                       QString::fromUtf8(kSourceTreeManual));
}

}  // namespace dotshift::platform
