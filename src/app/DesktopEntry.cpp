#include "app/DesktopEntry.h"

#include "app/PathRules.h"

namespace dotshift {

namespace {

// Characters that make an Exec argument need quotes.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";
// Characters that need a backslash inside the quotes.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

std::string DoublePercent(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        result += c;
        if (c == '%') {
            result += '%';
        }
    }
    return result;
}

// The program with one file (%f).
std::string ExecLine(const std::string& executable)
{
    std::string line = QuoteExecArgument(executable) + " %f";
    // GLib (and with it most file managers) checks that the program exists before it turns %%
    // back into %, and refuses the launcher; env is found, and gets the path with its %. (env
    // would take a path with '=' for a variable, so such a path stays as it is.)
    if (executable.find('%') != std::string::npos && executable.find('=') == std::string::npos) {
        line = "env " + line;
    }
    return line;
}

// The keys every one of the program's launchers has.
std::string CommonKeys(const LauncherTarget& target)
{
    // No Path key: a working folder would be where a relative output folder of the user's
    // lands (the program's own folder, /usr/bin when installed).
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + std::string(kLauncherName) + "\n";
    text += "Comment=NCプログラムの数値を小数点無しと小数点有りの間で変換します\n";
    text += "Exec=" + EscapeEntryValue(ExecLine(target.executable)) + "\n";
    text += "Icon=" + EscapeEntryValue(target.icon) + "\n";
    text += "Terminal=false\n";
    return text;
}

}  // namespace

std::string QuoteExecArgument(std::string_view argument)
{
    if (!argument.empty() && argument.find_first_of(kReservedInExec) == std::string_view::npos) {
        return DoublePercent(argument);
    }
    std::string quoted = "\"";
    for (const char c : argument) {
        if (kEscapedInQuotes.find(c) != std::string_view::npos) {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    return DoublePercent(quoted);
}

std::string EscapeEntryValue(std::string_view value)
{
    std::string escaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case ' ':
                // Leading spaces of a value are dropped by readers.
                escaped += i == 0 ? "\\s" : " ";
                break;
            default:
                escaped += value[i];
        }
    }
    return escaped;
}

std::string DesktopLauncher(const LauncherTarget& target)
{
    return CommonKeys(target);
}

std::string OpenWithEntry(const LauncherTarget& target)
{
    return CommonKeys(target) + "MimeType=" + std::string(kNcProgramMimeType) + ";\n" +
           "Categories=Utility;TextTools;\n";
}

std::string SendToEntry(const LauncherTarget& target)
{
    return CommonKeys(target);
}

}  // namespace dotshift
