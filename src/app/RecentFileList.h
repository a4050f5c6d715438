#pragma once

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/PathRules.h"

namespace dotshift {

class MainView;

// Puts the path at the top of File1..recentFiles[4] (exact, case-sensitive comparison) and
// refreshes the menu. Only the entries above the path's old place, or above the first empty place,
// move down.
void AddRecentFile(AppSettings& settings, const std::string& path);
void AddRecentFile(MainView& window, const std::string& path);

// What the file menu shows: one item per non-empty entry, "&1 " + path for File1 and so on.
struct RecentMenuItem {
    int index;  // the menu position, 0..4
    std::string caption;
};
std::vector<RecentMenuItem> RecentMenuItems(const AppSettings& settings);

// Shows the non-empty entries; the separator above them with the first. Items are never hidden.
void RefreshRecentMenu(MainView& window);

// Takes an entry as the new source. When no file of that path exists (a folder is no file), says
// so and changes nothing: not the fields, not the list.
// The path is a copy: the caller's may be the list entry that moves.
void OpenRecentFile(MainView& window, std::string path, const PathSeparators& seps = NativePaths());

// A regular file (or a link to one) exists at the UTF-8 path.
bool IsExistingFile(const std::string& path);

}  // namespace dotshift
