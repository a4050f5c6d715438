#pragma once

#include <string>
#include <string_view>

namespace dotshift {

// The settings file's name: the executable's file name with its extension replaced by ".INI"
// (appended when it has none).
std::string SettingsFileName(std::string_view executableName);

// Where the settings file lives: beside the executable when that folder is writable or the file
// already exists there; otherwise in the user's configuration folder, in a folder named after
// the executable. Paths use "/".
std::string SettingsPathFor(std::string_view executablePath, bool besideWritable, bool besideExists,
                            std::string_view configHome);

}  // namespace dotshift
