#include "app/AppSettings.h"

#include "engine/ConversionOptions.h"

namespace dotshift {

namespace {

constexpr std::string_view kMain = "Main";
constexpr std::string_view kOptions = "Options";
constexpr std::string_view kView = "View";
constexpr std::string_view kSetting = "Setting";
constexpr std::string_view kRecent = "Recent File List";

constexpr std::array<std::string_view, 5> kFileKeys = {"File1", "File2", "File3", "File4", "File5"};

}  // namespace

std::string_view DefaultFolder()
{
#ifdef _WIN32
    return "C:\\";
#else
    return "/";
#endif
}

LoadedSettings LoadSettings(const SettingsFile& file)
{
    LoadedSettings loaded;
    AppSettings& s = loaded.settings;
    loaded.mainWindow.Left = ReadInteger(file, kMain, "Left", 10);
    loaded.mainWindow.Top = ReadInteger(file, kMain, "Top", 10);
    s.DirPath = ReadText(file, kMain, "DirPath", DefaultFolder());
    s.ChgPath = ReadText(file, kMain, "ChgPath", DefaultFolder());
    s.Mask = ReadText(file, kMain, "Mask", "NC1");
    s.NoChgChar = ReadText(file, kOptions, "NoChgChar", kDefaultNoChgChar);
    s.Style = ReadInteger(file, kOptions, "Style", 1);
    s.Reng = ReadInteger(file, kOptions, "Reng", 1);
    s.keta = ReadInteger(file, kOptions, "keta", 0);
    s.ViewLeft = ReadInteger(file, kView, "Left", 10);
    s.ViewTop = ReadInteger(file, kView, "Top", 10);
    s.ViewWidth = ReadInteger(file, kView, "Width", 500);
    s.ViewHeight = ReadInteger(file, kView, "Height", 500);
    s.ViewFontSize = ReadInteger(file, kView, "FontSize", 10);
    s.ChgPath_Flg = ReadText(file, kOptions, "ChgPath_Flg", "N");
    s.op3 = ReadText(file, kOptions, "op3", "N");
    s.Mask_No = ReadInteger(file, kSetting, "Mask_No", 1);
    s.User1_Name = ReadText(file, kSetting, "User1_Name", "ﾕｰｻﾞ1");
    s.User1_Mask = ReadText(file, kSetting, "User1_Mask", "*.*");
    s.User2_Name = ReadText(file, kSetting, "User2_Name", "ﾕｰｻﾞ2");
    s.User2_Mask = ReadText(file, kSetting, "User2_Mask", "*.*");
    const auto files = s.RecentFiles();
    for (std::size_t i = 0; i < kFileKeys.size(); ++i) {
        *files[i] = ReadText(file, kRecent, kFileKeys[i], "");
    }
    return loaded;
}

void SaveSettings(SettingsFile& file, const AppSettings& s, WindowPosition mainWindow)
{
    auto integer = [](std::int32_t value) { return std::to_string(value); };
    file.Write(kMain, "Top", integer(mainWindow.Top));
    file.Write(kMain, "Left", integer(mainWindow.Left));
    file.Write(kMain, "DirPath", s.DirPath);
    file.Write(kMain, "ChgPath", s.ChgPath);
    file.Write(kMain, "Mask", s.Mask);
    file.Write(kOptions, "NoChgChar", s.NoChgChar);
    file.Write(kOptions, "Style", integer(s.Style));
    file.Write(kOptions, "Reng", integer(s.Reng));
    file.Write(kOptions, "keta", integer(s.keta));
    file.Write(kView, "Left", integer(s.ViewLeft));
    file.Write(kView, "Top", integer(s.ViewTop));
    file.Write(kView, "Width", integer(s.ViewWidth));
    file.Write(kView, "Height", integer(s.ViewHeight));
    file.Write(kView, "FontSize", integer(s.ViewFontSize));
    file.Write(kOptions, "ChgPath_Flg", s.ChgPath_Flg);
    file.Write(kOptions, "op3", s.op3);
    file.Write(kSetting, "Mask_No", integer(s.Mask_No));
    file.Write(kSetting, "User1_Name", s.User1_Name);
    file.Write(kSetting, "User1_Mask", s.User1_Mask);
    file.Write(kSetting, "User2_Name", s.User2_Name);
    file.Write(kSetting, "User2_Mask", s.User2_Mask);
    const auto files = s.RecentFiles();
    for (std::size_t i = 0; i < kFileKeys.size(); ++i) {
        file.Write(kRecent, kFileKeys[i], *files[i]);
    }
}

}  // namespace dotshift
