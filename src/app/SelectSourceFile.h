#pragma once

#include <string>

#include "app/PathRules.h"

namespace dotshift {

class MainView;

// Whether the "output folder = source folder" option takes part in proposing the
// output folder: yes for the open dialog and drops, no for the command line and recent files.
enum class FolderOption { Tested, Ignored };

// Takes a chosen source file into the path fields: the source field the path, the folder field
// the proposed output folder, the name field its name, the extension field the default
// extension; the last source folder
// becomes its folder. Nothing is read from the file.
// A path holding a line break is refused with a message; then nothing changes and the result is
// false.
bool SelectSourceFile(MainView& window, const std::string& path, FolderOption option,
                      const PathSeparators& seps = NativePaths());

}  // namespace dotshift
