#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/SettingsFile.h"

namespace dotshift {

// Everything the settings file keeps but the main window's own position. Texts are UTF-8. Yes/no
// texts are kept as read: only the exact "Y" means yes.
struct AppSettings {
    std::string lastSourceFolder;  // the open dialog starts here
    std::string outputFolder;      // the output folder proposed for a new source
    std::string outputExtension;   // put into the extension field for every new source
    std::string keepLetters;       // address letters whose numbers are never converted
    std::int32_t direction = 0;    // 1 with point, 2 without, anything else neither chosen
    std::int32_t increment = 0;    // decimal places of the increment, 1..6
    std::int32_t alignDigits = 0;  // integer digits to align to, 0 none
    std::int32_t resultLeft = 0;   // the result window's place and size
    std::int32_t resultTop = 0;
    std::int32_t resultWidth = 0;
    std::int32_t resultHeight = 0;
    std::int32_t resultFontSize = 0;
    std::string outputFolderFollowsSource;  // "Y": the output goes into the source's folder
    std::string noTrailingZeros;            // "Y": X1.5 rather than X1.500
    std::int32_t fileTypeIndex = 0;         // the open dialog's file type, from 1
    std::string userType1Name;
    std::string userType1Patterns;
    std::string userType2Name;
    std::string userType2Patterns;
    // The recent source files, most recent first; an empty text is an empty place.
    std::array<std::string, 5> recentFiles;
    // The machine kind the review reads programs for, by its stable name. Kept as read, so that a
    // name this version does not know survives until the menu sets another; it reads as generic.
    std::string machine;
};

struct WindowPosition {
    std::int32_t left = 10;
    std::int32_t top = 10;
};

struct LoadedSettings {
    AppSettings settings;
    WindowPosition mainWindow;
};

// The folder that stands for "no folder chosen yet": the user's home folder on POSIX.
std::string DefaultFolder();

LoadedSettings LoadSettings(const SettingsFile& file);

// Writes every key in its fixed order, the machine kind last in a section of its own; other
// lines of the file stay.
void SaveSettings(SettingsFile& file, const AppSettings& settings, WindowPosition mainWindow);

}  // namespace dotshift
