#pragma once

#include <string>

#include "app/PathRules.h"

namespace dotshift {

class MainWindowOps;

// Whether the "output folder = source folder" option (ChgPath_Flg) takes part in proposing the
// output folder: yes for the open dialog and drops, no for the command line and recent files.
enum class FolderOption { Tested, Ignored };

// Takes a chosen source file into the path fields: LabeledEdit1 the path, LabeledEdit2 the
// proposed output folder, LabeledEdit3 its name, LabeledEdit4 the default extension; DirPath
// becomes its folder. Nothing is read from the file.
void SelectSourceFile(MainWindowOps& window, const std::string& path, FolderOption option,
                      const PathSeparators& seps = NativePaths());

}  // namespace dotshift
