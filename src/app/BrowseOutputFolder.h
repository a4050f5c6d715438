#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dotshift {

class MainView;

// Shows a folder chooser with the prompt, opening at the folder (empty: no preselection); the
// chosen folder, or nothing when cancelled.
using ChooseFolder =
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& start)>;

// "..." beside the output folder: the stored output folder and the folder field become the chosen
// folder; on cancel both become the stored folder again, or empty when it names no existing one.
void BrowseOutputFolder(MainView& window, const ChooseFolder& choose);

}  // namespace dotshift
