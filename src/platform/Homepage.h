#pragma once

#include <QString>
#include <QUrl>

namespace dotshift::platform {

// What the help menu's homepage item opens: the configured web address when there is one, else
// the manual installed under the executable's prefix (<prefix>/share/doc/dotshift/docs/manual),
// else the manual of the source tree that a copy in its build folder was built from. Empty when
// none of them exists.
QUrl HomepageUrl(const QString& executablePath, const QString& configuredUrl,
                 const QString& sourceTreeManual);

// The same for the running program and the build's settings.
QUrl HomepageUrl();

// The manual an installed executable at this path would have.
QString InstalledManualPath(const QString& executablePath);

}  // namespace dotshift::platform
