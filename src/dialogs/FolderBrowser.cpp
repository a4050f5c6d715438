/*
 * Asks for the output folder through a callback and writes the outcome to both the setting and
 * edit field 2, which keeps the two equal.
 */
#include "dialogs/FolderBrowser.h"

#include <filesystem>
#include <system_error>

#include "engine/MainWindowOps.h"

namespace dotshift {

void BrowseOutputFolder(MainWindowOps& window, const ChooseFolder& choose)
{
    AppSettings& settings = window.Settings();
    const std::string prompt = "現ﾃﾞｨﾚｸﾄﾘ " + settings.ChgPath;
    std::string folder = settings.ChgPath;
    std::error_code error;
    // With the error_code overload, a path that cannot be examined counts as no folder instead of
    // throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        folder.clear();
    }
    if (auto chosen = choose(prompt, folder)) {
        folder = *chosen;
    }
    settings.ChgPath = folder;
    window.SetEditText(2, folder);
}

}  // namespace dotshift
