/*
 * Keeps the list of recently used files, newest first, and shows it in the menu. The list has a
 * fixed number of places, where an empty string marks a free one. Opening an entry checks the
 * file, fills the path fields and only then moves the entry to the top.
 */
#include "app/RecentFileList.h"

#include <filesystem>
#include <system_error>

#include "app/SelectSourceFile.h"
#include "app/MainView.h"

namespace dotshift {

void AddRecentFile(AppSettings& settings, const std::string& path)
{
    auto& files = settings.recentFiles;
    std::size_t place = files.size() - 1;  // full list: the last entry falls out
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i] == path) {
            place = i;
            break;
        }
    }
    // True only when the path is not in the list yet; then the first empty place is used, if there
    // is one.
    if (files[place] != path) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i].empty()) {
                place = i;
                break;
            }
        }
    }
    // Runs upwards from the place so that no entry is overwritten before it has moved: with A B C
    // D E, adding C gives C A B D E and adding F gives F A B C D. The path must not refer to an
    // entry of this list, as the entries move before it is read.
    for (std::size_t i = place; i > 0; --i) {
        files[i] = std::move(files[i - 1]);
    }
    files[0] = path;
}

void AddRecentFile(MainView& window, const std::string& path)
{
    AddRecentFile(window.Settings(), path);
    RefreshRecentMenu(window);
}

std::vector<RecentMenuItem> RecentMenuItems(const AppSettings& settings)
{
    std::vector<RecentMenuItem> items;
    const auto& files = settings.recentFiles;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i].empty()) {
            // The number follows the place in the list, so an empty place leaves a gap in the
            // numbering.
            items.push_back({static_cast<int>(i), "&" + std::to_string(i + 1) + " " + files[i]});
        }
    }
    return items;
}

void RefreshRecentMenu(MainView& window)
{
    for (const auto& item : RecentMenuItems(window.Settings())) {
        window.ShowRecentItem(item.index, item.caption);
        if (item.index == 0) {
            window.ShowRecentSeparator();
        }
    }
}

bool IsExistingFile(const std::string& path)
{
    // With an error code the query does not throw; a failure counts as no file.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

void OpenRecentFile(MainView& window, std::string path, const PathSeparators& seps)
{
    if (!IsExistingFile(path)) {
        // Said, and nothing else changes: the fields keep the file a run would convert.
        window.ShowMessage("ファイル " + path + " は見つかりません", "確認", MessageIcon::Error);
        return;
    }
    if (SelectSourceFile(window, path, FolderOption::Ignored, seps)) {
        AddRecentFile(window, path);
    }
}

}  // namespace dotshift
