/*
 * Fills the window's path fields from one chosen source path and remembers its folder for the next
 * choice. A path with a line break is turned away before the first change.
 */
#include "app/SelectSourceFile.h"

#include "app/MainView.h"

namespace dotshift {

bool SelectSourceFile(MainView& window, const std::string& path, FolderOption option,
                      const PathSeparators& seps)
{
    if (HasLineBreak(path)) {
        window.ShowMessage(LineBreakInPathMessage(path), "確認", MessageIcon::Error);
        return false;
    }
    AppSettings& settings = window.Settings();
    window.SetFieldText(PathField::Source, path);
    // The last source folder still names the previous source's folder here.
    if ((option == FolderOption::Tested && settings.outputFolderFollowsSource == "Y") ||
        settings.lastSourceFolder == settings.outputFolder) {
        // With both the output folder and the last source folder at /a, choosing /b/x proposes /b;
        // an output folder of /out would stay.
        window.SetFieldText(PathField::OutputFolder, FolderWithSeparator(path, seps));
    } else {
        window.SetFieldText(PathField::OutputFolder, settings.outputFolder);
    }
    window.SetFieldText(PathField::OutputName, NameWithoutExtension(path, seps));
    window.SetFieldText(PathField::OutputExtension, settings.outputExtension);
    // Kept without the closing separator, so the comparison above matches only an output folder
    // stored the same way.
    settings.lastSourceFolder = FolderWithoutSeparator(path, seps);
    return true;
}

}  // namespace dotshift
