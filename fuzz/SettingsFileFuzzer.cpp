// The settings file: any bytes load, writing keeps every line that is not one of its keys byte
// for byte, and what is written reads back as it was.
//
// Input: byte 0 chooses the check.
// - Even: the rest is a settings file. Written back untouched it gives its own bytes (breaks as
//   CR LF); loaded and saved, every line that is not a key of the program comes back in order,
//   byte for byte; loading that and saving again changes nothing.
// - Odd: the rest gives settings (fifteen texts, each a length byte and that many bytes, then
//   eleven integers of four bytes), then a settings file to save them into. Loading the result
//   gives the same settings, and the file's other lines survive. A text with a line break never
//   adds a line to the file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "app/AppSettings.h"
#include "app/SettingsFile.h"
#include "engine/Cp932.h"

namespace {

using namespace dotshift;
using dotshift::fuzz::Escaped;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The keys the program reads and writes, as the file spells them.
constexpr std::array<std::string_view, 25> kKeyNames = {
    "Left",    "Top",        "Width",      "Height",     "FontSize",   "DirPath",     "ChgPath",
    "Mask",    "NoChgChar",  "Style",      "Reng",       "keta",       "ChgPath_Flg", "op3",
    "Mask_No", "User1_Name", "User1_Mask", "User2_Name", "User2_Mask", "File1",       "File2",
    "File3",   "File4",      "File5",      "Machine"};
constexpr std::array<std::string_view, 6> kSectionLines = {
    "[Main]", "[Options]", "[View]", "[Setting]", "[Recent File List]", "[Review]"};

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// A line that writing may replace: "name=..." with the name of one of the program's keys.
bool MayBeKeyLine(std::string_view line)
{
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view name = Trim(line.substr(0, equals));
    return std::any_of(kKeyNames.begin(), kKeyNames.end(),
                       [&](std::string_view key) { return SameNameIgnoringCase(name, key); });
}

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            lines.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(bytes[i]);
        }
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

bool HasMark(std::string_view bytes)
{
    return bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
}

std::string_view WithoutMark(std::string_view bytes)
{
    return HasMark(bytes) ? bytes.substr(kByteOrderMark.size()) : bytes;
}

// The file's lines that are no key of the program, as bytes: whatever encoding the program's own
// lines take, these keep theirs.
std::vector<std::string> ForeignLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    for (auto& line : SplitLines(WithoutMark(bytes))) {
        if (!MayBeKeyLine(line)) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Every foreign line of `before` is still in `after`, in order; `after` adds at most the
// sections the program writes, at the end.
void CheckForeignLinesKept(std::string_view before, std::string_view after)
{
    FUZZ_CHECK(!HasMark(before) || HasMark(after), "a UTF-8 file was written as CP932");
    const std::vector<std::string> kept = ForeignLines(before);
    const std::vector<std::string> now = ForeignLines(after);
    FUZZ_CHECK(now.size() >= kept.size() && std::equal(kept.begin(), kept.end(), now.begin()),
               "before " + Escaped(before) + " after " + Escaped(after));
    for (std::size_t i = kept.size(); i < now.size(); ++i) {
        FUZZ_CHECK(
            std::find(kSectionLines.begin(), kSectionLines.end(), now[i]) != kSectionLines.end(),
            "added " + Escaped(now[i]));
    }
}

bool operator==(const AppSettings& a, const AppSettings& b)
{
    return a.lastSourceFolder == b.lastSourceFolder && a.outputFolder == b.outputFolder &&
           a.outputExtension == b.outputExtension && a.keepLetters == b.keepLetters &&
           a.direction == b.direction && a.increment == b.increment &&
           a.alignDigits == b.alignDigits && a.resultLeft == b.resultLeft &&
           a.resultTop == b.resultTop && a.resultWidth == b.resultWidth &&
           a.resultHeight == b.resultHeight && a.resultFontSize == b.resultFontSize &&
           a.outputFolderFollowsSource == b.outputFolderFollowsSource &&
           a.noTrailingZeros == b.noTrailingZeros && a.fileTypeIndex == b.fileTypeIndex &&
           a.userType1Name == b.userType1Name && a.userType1Patterns == b.userType1Patterns &&
           a.userType2Name == b.userType2Name && a.userType2Patterns == b.userType2Patterns &&
           a.recentFiles == b.recentFiles && a.machine == b.machine;
}

bool operator==(const LoadedSettings& a, const LoadedSettings& b)
{
    return a.settings == b.settings && a.mainWindow.left == b.mainWindow.left &&
           a.mainWindow.top == b.mainWindow.top;
}

std::array<std::string*, 15> Texts(AppSettings& s)
{
    return {&s.lastSourceFolder,
            &s.outputFolder,
            &s.outputExtension,
            &s.keepLetters,
            &s.outputFolderFollowsSource,
            &s.noTrailingZeros,
            &s.userType1Name,
            &s.userType1Patterns,
            &s.userType2Name,
            &s.userType2Patterns,
            &s.recentFiles[0],
            &s.recentFiles[1],
            &s.recentFiles[2],
            &s.recentFiles[3],
            &s.recentFiles[4]};
}

std::array<std::int32_t*, 11> Integers(LoadedSettings& l)
{
    AppSettings& s = l.settings;
    return {&l.mainWindow.left, &l.mainWindow.top, &s.direction,    &s.increment,
            &s.alignDigits,     &s.resultLeft,     &s.resultTop,    &s.resultWidth,
            &s.resultHeight,    &s.resultFontSize, &s.fileTypeIndex};
}

void CheckFile(std::string_view bytes)
{
    // Untouched, the file gives its own bytes back, line breaks included.
    SettingsFile file = SettingsFile::FromBytes(bytes);
    const std::string untouched = file.ToBytes();
    FUZZ_CHECK(untouched == bytes, Escaped(untouched) + " expected " + Escaped(bytes));

    const LoadedSettings loaded = LoadSettings(file);
    SaveSettings(file, loaded.settings, loaded.mainWindow);
    const std::string saved = file.ToBytes();
    FUZZ_CHECK(HasMark(saved) == HasMark(bytes), Escaped(saved));
    CheckForeignLinesKept(bytes, saved);

    SettingsFile reread = SettingsFile::FromBytes(saved);
    const LoadedSettings again = LoadSettings(reread);
    FUZZ_CHECK(again == loaded, "settings changed through " + Escaped(saved));
    SaveSettings(reread, again.settings, again.mainWindow);
    const std::string savedAgain = reread.ToBytes();
    FUZZ_CHECK(savedAgain == saved, Escaped(saved) + " then " + Escaped(savedAgain));
}

void CheckSettings(std::string_view input)
{
    LoadedSettings wanted;
    for (std::string* text : Texts(wanted.settings)) {
        if (input.empty()) {
            return;
        }
        const std::size_t length =
            std::min<std::size_t>(static_cast<unsigned char>(input[0]) % 48, input.size() - 1);
        std::string value(input.substr(1, length));
        input.remove_prefix(1 + length);
        // What a value can hold: no line break, no blank or tab at either end.
        value.erase(std::remove_if(value.begin(), value.end(),
                                   [](char c) { return c == '\r' || c == '\n'; }),
                    value.end());
        *text = std::string(Trim(value));
    }
    for (std::int32_t* integer : Integers(wanted)) {
        if (input.size() < 4) {
            return;
        }
        std::memcpy(integer, input.data(), 4);
        input.remove_prefix(4);
    }
    const std::string_view before = input;

    SettingsFile file = SettingsFile::FromBytes(before);
    SaveSettings(file, wanted.settings, wanted.mainWindow);
    const std::string saved = file.ToBytes();
    const LoadedSettings loaded = LoadSettings(SettingsFile::FromBytes(saved));
    FUZZ_CHECK(loaded == wanted, "settings changed through " + Escaped(saved));
    CheckForeignLinesKept(before, saved);

    // A value with a line break must not become a line of its own.
    SettingsFile broken = SettingsFile::FromBytes(saved);
    const std::size_t lineCount = broken.Lines().size();
    broken.Write("Main", "DirPath", wanted.settings.lastSourceFolder + "\n[Main]\r\nTop=1\rX");
    SettingsFile reread = SettingsFile::FromBytes(broken.ToBytes());
    FUZZ_CHECK(reread.Lines().size() == lineCount, Escaped(broken.ToBytes()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        CheckFile(input);
    } else {
        CheckSettings(input);
    }
    return 0;
}
