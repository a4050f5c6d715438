#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace dotshift {

class MainWindowOps;

// Shows a folder chooser with the prompt, opening at the folder (empty: no preselection); the
// chosen folder, or nothing when cancelled.
using ChooseFolder =
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& start)>;

// "..." beside the output folder: ChgPath and the folder field become the chosen folder; on
// cancel both become ChgPath again, or empty when it names no existing folder.
void BrowseOutputFolder(MainWindowOps& window, const ChooseFolder& choose);

// Qt's folder chooser, the prompt as its caption (the desktop program's ChooseFolder).
std::optional<std::string> ChooseFolderWithDialog(QWidget* parent, const std::string& prompt,
                                                  const std::string& start);

}  // namespace dotshift
