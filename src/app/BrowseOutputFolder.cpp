/*
 * Settles on one folder, from the stored value or the chooser, and writes it to both the settings
 * and the field so the two agree.
 */
#include "app/BrowseOutputFolder.h"

#include <filesystem>
#include <system_error>

#include "app/MainView.h"
#include "app/PathRules.h"

namespace dotshift {

void BrowseOutputFolder(MainView& window, const ChooseFolder& choose)
{
    AppSettings& settings = window.Settings();
    const std::string prompt = "現ﾃﾞｨﾚｸﾄﾘ " + settings.outputFolder;
    std::string folder = settings.outputFolder;
    std::error_code error;
    // With the error code, a path that cannot be examined counts as no folder instead of throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        folder.clear();
    }
    if (auto chosen = choose(prompt, folder)) {
        // A refused path ends like a cancel.
        if (HasLineBreak(*chosen)) {
            window.ShowMessage(LineBreakInPathMessage(*chosen), "確認", MessageIcon::Error);
        } else {
            folder = *chosen;
        }
    }
    settings.outputFolder = folder;
    window.SetFieldText(PathField::OutputFolder, folder);
}

}  // namespace dotshift
