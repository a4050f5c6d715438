#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/SettingsFile.h"

namespace dotshift {

// Everything the settings file keeps but the main window's own position. Texts are UTF-8.
struct AppSettings {
    std::string DirPath;
    std::string ChgPath;
    std::string Mask;
    std::string NoChgChar;
    std::int32_t Style = 0;
    std::int32_t Reng = 0;
    std::int32_t keta = 0;
    std::int32_t ViewLeft = 0;
    std::int32_t ViewTop = 0;
    std::int32_t ViewWidth = 0;
    std::int32_t ViewHeight = 0;
    std::int32_t ViewFontSize = 0;
    std::string ChgPath_Flg;
    std::string op3;
    std::int32_t Mask_No = 0;
    std::string User1_Name;
    std::string User1_Mask;
    std::string User2_Name;
    std::string User2_Mask;
    // The recent source files, most recent first; an empty text is an empty place.
    std::string File1;
    std::string File2;
    std::string File3;
    std::string File4;
    std::string File5;

    std::array<std::string*, 5> RecentFiles() { return {&File1, &File2, &File3, &File4, &File5}; }
    std::array<const std::string*, 5> RecentFiles() const
    {
        return {&File1, &File2, &File3, &File4, &File5};
    }
};

struct WindowPosition {
    std::int32_t Left = 10;
    std::int32_t Top = 10;
};

struct LoadedSettings {
    AppSettings settings;
    WindowPosition mainWindow;
};

// The root folder that stands for "no folder chosen yet" on this platform.
std::string_view DefaultFolder();

LoadedSettings LoadSettings(const SettingsFile& file);

// Writes all twenty-six keys in their fixed order; other lines of the file stay.
void SaveSettings(SettingsFile& file, const AppSettings& settings, WindowPosition mainWindow);

}  // namespace dotshift
