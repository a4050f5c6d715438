#pragma once

#include <string>
#include <string_view>

namespace dotshift {

// The launcher files that hand a file to the program from the desktop and the file managers, in
// the freedesktop Desktop Entry format (UTF-8 text).

inline constexpr std::string_view kLauncherName = "NCドットシフト";
// The launcher on the desktop, the entry of "Open With" in the applications folder (distinct from
// the installed dotshift.desktop), and Thunar's "Send To" entry.
inline constexpr std::string_view kDesktopLauncherFileName = "NCドットシフト.desktop";
inline constexpr std::string_view kOpenWithEntryFileName = "dotshift-user.desktop";
inline constexpr std::string_view kSendToEntryFileName = "dotshift.desktop";
// The MIME type of NC programs, defined by the program's shared-mime-info package.
inline constexpr std::string_view kNcProgramMimeType = "text/x-nc-program";

// One argument of an Exec line: quoted in double quotes when it holds a reserved character, with
// '"', '`', '$' and '\' escaped inside the quotes, and '%' doubled everywhere.
std::string QuoteExecArgument(std::string_view argument);

// A value of type string: '\' doubled, line breaks and tabs written as \n, \r, \t, and a leading
// space as \s. Applied to the whole value, after the Exec quoting.
std::string EscapeEntryValue(std::string_view value);

// What a launcher starts: the executable's absolute path, and the icon as an icon theme name or
// an absolute file path.
struct LauncherTarget {
    std::string executable;
    std::string icon;
};

// The launcher on the desktop: starts the program, with a file dropped on it as its argument.
std::string DesktopLauncher(const LauncherTarget& target);

// The applications entry that file managers offer for NC programs ("Open With").
std::string OpenWithEntry(const LauncherTarget& target);

// Thunar's "Send To" entry: offered for every file, as a send-to folder is.
std::string SendToEntry(const LauncherTarget& target);

}  // namespace dotshift
