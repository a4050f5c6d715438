/*
 * Carries the program's settings between their structs and the sections and keys of a
 * `SettingsFile`. `LoadSettings` asks for each key together with a default, and `SaveSettings`
 * writes the same section and key pairs back, so both must name a setting through the same
 * constants. Only the `SettingsFile` in memory is touched here; turning it into bytes is left to
 * the caller.
 */
#include "app/AppSettings.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include "engine/ConversionOptions.h"

namespace dotshift {

namespace {

// Section and key names as stored files spell them.
constexpr std::string_view kMain = "Main";
constexpr std::string_view kOptions = "Options";
constexpr std::string_view kView = "View";
constexpr std::string_view kSetting = "Setting";
constexpr std::string_view kRecent = "Recent File List";
// Keys added later go into sections of their own, so that older sections keep their layout.
constexpr std::string_view kReview = "Review";

// `Left` and `Top` occur in two sections: under `Main` they place the main window, under `View`
// the result window. Only the section tells them apart.
constexpr std::string_view kLeft = "Left";
constexpr std::string_view kTop = "Top";
constexpr std::string_view kWidth = "Width";
constexpr std::string_view kHeight = "Height";
constexpr std::string_view kFontSize = "FontSize";
// The strings must stay as they are, odd spellings included, or values in existing files are no
// longer found. A new key also belongs in `kKeyNames` of the settings fuzz target, which otherwise
// reports its line as an unexpected addition.
constexpr std::string_view kLastSourceFolder = "DirPath";
constexpr std::string_view kOutputFolder = "ChgPath";
constexpr std::string_view kOutputExtension = "Mask";
constexpr std::string_view kKeepLetters = "NoChgChar";
constexpr std::string_view kDirection = "Style";
constexpr std::string_view kIncrement = "Reng";
constexpr std::string_view kAlignDigits = "keta";
constexpr std::string_view kOutputFolderFollowsSource = "ChgPath_Flg";
constexpr std::string_view kNoTrailingZeros = "op3";
constexpr std::string_view kFileTypeIndex = "Mask_No";
constexpr std::string_view kUserType1Name = "User1_Name";
constexpr std::string_view kUserType1Patterns = "User1_Mask";
constexpr std::string_view kUserType2Name = "User2_Name";
constexpr std::string_view kUserType2Patterns = "User2_Mask";
// Slot i of `recentFiles` goes with key i here, so `recentFiles[0]` is `File1`. Loading and saving
// both loop over this array's size, so it must not outgrow `recentFiles`.
constexpr std::array<std::string_view, 5> kRecentFileKeys = {"File1", "File2", "File3", "File4",
                                                             "File5"};
constexpr std::string_view kMachine = "Machine";

}  // namespace

// Finds the starting folder by falling through: `HOME`, then the user's passwd entry, then the
// root. On Windows it is a fixed path.
std::string DefaultFolder()
{
#ifdef _WIN32
    return "C:\\";
#else
    // Only an absolute path counts: `HOME=/home/x` is taken, while `HOME=work` or an empty value
    // falls through to the passwd entry. The null test has to come before the look at the first
    // character.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    // `getpwuid` gives null when the user has no entry, as can happen in a container. Its result
    // lies in storage that later calls may overwrite, so the folder is copied into the returned
    // string at once.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return "/";
#endif
}

// Integers and texts are handed on as read, without a range check, so code that turns `direction`
// or `increment` into an enumeration has to expect any value. The settings fuzz target relies on
// this: it saves arbitrary integers and requires the same ones back.
LoadedSettings LoadSettings(const SettingsFile& file)
{
    LoadedSettings loaded;
    AppSettings& s = loaded.settings;
    const std::string defaultFolder = DefaultFolder();
    loaded.mainWindow.left = ReadInteger(file, kMain, kLeft, 10);
    loaded.mainWindow.top = ReadInteger(file, kMain, kTop, 10);
    s.lastSourceFolder = ReadText(file, kMain, kLastSourceFolder, defaultFolder);
    s.outputFolder = ReadText(file, kMain, kOutputFolder, defaultFolder);
    s.outputExtension = ReadText(file, kMain, kOutputExtension, "NC1");
    s.keepLetters = ReadText(file, kOptions, kKeepLetters, kDefaultKeepLetters);
    s.direction = ReadInteger(file, kOptions, kDirection, 1);
    s.increment = ReadInteger(file, kOptions, kIncrement, 1);
    s.alignDigits = ReadInteger(file, kOptions, kAlignDigits, 0);
    s.resultLeft = ReadInteger(file, kView, kLeft, 10);
    s.resultTop = ReadInteger(file, kView, kTop, 10);
    s.resultWidth = ReadInteger(file, kView, kWidth, 500);
    s.resultHeight = ReadInteger(file, kView, kHeight, 500);
    s.resultFontSize = ReadInteger(file, kView, kFontSize, 10);
    // These two switches are texts, not integers, and stay whatever text the file holds.
    s.outputFolderFollowsSource = ReadText(file, kOptions, kOutputFolderFollowsSource, "N");
    s.noTrailingZeros = ReadText(file, kOptions, kNoTrailingZeros, "N");
    s.fileTypeIndex = ReadInteger(file, kSetting, kFileTypeIndex, 1);
    s.userType1Name = ReadText(file, kSetting, kUserType1Name, "ﾕｰｻﾞ1");
    s.userType1Patterns = ReadText(file, kSetting, kUserType1Patterns, "*.*");
    s.userType2Name = ReadText(file, kSetting, kUserType2Name, "ﾕｰｻﾞ2");
    s.userType2Patterns = ReadText(file, kSetting, kUserType2Patterns, "*.*");
    for (std::size_t i = 0; i < kRecentFileKeys.size(); ++i) {
        s.recentFiles[i] = ReadText(file, kRecent, kRecentFileKeys[i], "");
    }
    // The machine is stored by name rather than by number, so the default has to be a name as
    // well.
    s.machine = ReadText(file, kReview, kMachine, MachineKindName(MachineKind::Generic));
    return loaded;
}

// Writes every setting that `LoadSettings` reads, including those still at their default. A
// setting added to only one of the two functions would be lost between runs.
void SaveSettings(SettingsFile& file, const AppSettings& s, WindowPosition mainWindow)
{
    auto integer = [](std::int32_t value) { return std::to_string(value); };
    file.Write(kMain, kTop, integer(mainWindow.top));
    file.Write(kMain, kLeft, integer(mainWindow.left));
    file.Write(kMain, kLastSourceFolder, s.lastSourceFolder);
    file.Write(kMain, kOutputFolder, s.outputFolder);
    file.Write(kMain, kOutputExtension, s.outputExtension);
    file.Write(kOptions, kKeepLetters, s.keepLetters);
    file.Write(kOptions, kDirection, integer(s.direction));
    file.Write(kOptions, kIncrement, integer(s.increment));
    file.Write(kOptions, kAlignDigits, integer(s.alignDigits));
    file.Write(kView, kLeft, integer(s.resultLeft));
    file.Write(kView, kTop, integer(s.resultTop));
    file.Write(kView, kWidth, integer(s.resultWidth));
    file.Write(kView, kHeight, integer(s.resultHeight));
    file.Write(kView, kFontSize, integer(s.resultFontSize));
    file.Write(kOptions, kOutputFolderFollowsSource, s.outputFolderFollowsSource);
    file.Write(kOptions, kNoTrailingZeros, s.noTrailingZeros);
    file.Write(kSetting, kFileTypeIndex, integer(s.fileTypeIndex));
    file.Write(kSetting, kUserType1Name, s.userType1Name);
    file.Write(kSetting, kUserType1Patterns, s.userType1Patterns);
    file.Write(kSetting, kUserType2Name, s.userType2Name);
    file.Write(kSetting, kUserType2Patterns, s.userType2Patterns);
    // Every slot is written, whatever it holds; skipping empty ones would leave an old path in the
    // file, to return at the next load.
    for (std::size_t i = 0; i < kRecentFileKeys.size(); ++i) {
        file.Write(kRecent, kRecentFileKeys[i], s.recentFiles[i]);
    }
    file.Write(kReview, kMachine, s.machine);
}

}  // namespace dotshift
