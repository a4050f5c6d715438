#pragma once

#include <QString>

namespace dotshift::platform {

// The settings file of the running program: beside the executable when that folder is writable
// or the file is already there, otherwise in the user's configuration folder.
QString SettingsFilePath();

}  // namespace dotshift::platform
