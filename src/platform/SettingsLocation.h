#pragma once

#include <QString>

namespace dotshift::platform {

// The settings file of the running program: beside the executable when a file is there (even
// one that cannot be written), or when it is not there yet and the folder is writable and no
// system folder (/usr); otherwise in the user's configuration folder, which is created when
// missing.
QString SettingsFilePath();

// The same rule for an executable path and a configuration folder.
QString SettingsFilePathFor(const QString& executablePath, const QString& configHome);

}  // namespace dotshift::platform
