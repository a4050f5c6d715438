/*
 * Works out the settings file's path from strings alone; the caller has already found out whether
 * the folder is writable and the file exists.
 */
#include "app/SettingsPath.h"

namespace dotshift {

std::string SettingsFileName(std::string_view executableName)
{
    // Without a dot, npos keeps the whole name; otherwise only the last extension goes: a.b.exe
    // gives a.b.INI.
    const auto dot = executableName.rfind('.');
    return std::string(executableName.substr(0, dot)) + ".INI";
}

std::string SettingsPathFor(std::string_view executablePath, bool besideWritable, bool besideExists,
                            std::string_view configHome)
{
    const auto slash = executablePath.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : executablePath.substr(0, slash + 1);
    const std::string_view name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    if (besideWritable || besideExists) {
        return std::string(folder) + SettingsFileName(name);
    }
    std::string home(configHome);
    if (!home.empty() && home.back() != '/') {
        home += '/';
    }
    // The folder keeps the extension: x.exe under /c gives /c/x.exe/x.INI.
    return home + std::string(name) + "/" + SettingsFileName(name);
}

}  // namespace dotshift
