#pragma once

#include <optional>
#include <string>

#include <QString>

namespace dotshift::platform {

// The file menu's shortcut commands for the executable at this path. Each returns the message to
// show when something could not be written (naming the file), nothing on success. Running a
// command again rewrites its files with the executable's current location.

// The launcher "NCドットシフト.desktop" in the user's desktop folder, executable and marked
// trusted where the desktop keeps such a mark.
std::optional<std::string> CreateDesktopLauncher(const QString& executablePath);

// The "Open With" entry for NC programs in the user's applications folder (the user's desktop
// database refreshed after it), the NC program type installed for the user, and Thunar's "Send
// To" entry. An installed program whose own entry the desktop already finds gets only the "Send
// To" entry, and *notice says in one line that "Open With" is there already.
std::optional<std::string> RegisterOpenWith(const QString& executablePath,
                                            std::string* notice = nullptr);

// The icon the launchers name: the theme icon "dotshift" when the executable belongs to an
// installation whose icons the desktop finds, else a copy of the icon in the user's data folder
// (written on the way). Empty, with *problem set, when that copy cannot be written.
QString LauncherIcon(const QString& executablePath, std::optional<std::string>* problem);

}  // namespace dotshift::platform
