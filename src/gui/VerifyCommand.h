#pragma once

#include <optional>
#include <string>
#include <utility>

class QWidget;

namespace dotshift {

class MainView;

// The file menu's "照合": the open dialog for the source, then for the program to verify against
// it (in the output folder, where a conversion put it). Both paths, or nothing when a dialog was
// cancelled.
std::optional<std::pair<std::string, std::string>> ChooseProgramsToVerify(
    MainView& window, QWidget* parent, const std::string& fileTypeList);

}  // namespace dotshift
