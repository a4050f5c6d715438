#include "app/SelectSourceFile.h"

#include "engine/MainWindowOps.h"

namespace dotshift {

void SelectSourceFile(MainWindowOps& window, const std::string& path, FolderOption option,
                      const PathSeparators& seps)
{
    AppSettings& settings = window.Settings();
    window.SetEditText(1, path);
    // DirPath still names the previous source's folder here.
    if ((option == FolderOption::Tested && settings.ChgPath_Flg == "Y") ||
        settings.DirPath == settings.ChgPath) {
        window.SetEditText(2, FolderWithSeparator(path, seps));
    } else {
        window.SetEditText(2, settings.ChgPath);
    }
    window.SetEditText(3, NameWithoutExtension(path, seps));
    window.SetEditText(4, settings.Mask);
    settings.DirPath = FolderWithoutSeparator(path, seps);
}

}  // namespace dotshift
