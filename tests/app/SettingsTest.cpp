/*
 * Checks the way from INI bytes to AppSettings and back. SettingsFile::FromBytes takes the text,
 * LoadSettings turns it into typed values with defaults, SaveSettings writes them into a
 * SettingsFile, and ToBytes gives the file again. Saving into the same object that was loaded is
 * what keeps the lines the program does not own, so several tests load, save and compare the whole
 * result. The rest cover the reading of integers, the choice of encoding and the place of the
 * file.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/OptionChoices.h"
#include "app/SettingsFile.h"
#include "app/SettingsPath.h"
#include "engine/Cp932.h"

using namespace dotshift;

namespace {

using Lines = std::vector<std::string>;

// Keeps only the bytes of the conversion and drops whatever else it reports, so the text passed in
// must be one that CP932 can hold.
std::string Cp932(const std::string& utf8)
{
    return Utf8ToCp932(utf8).bytes;
}

// The order is part of what is checked: Top comes before Left in [Main], but after it in [View].
// Keys that an existing section lacks are added at its end in this same order.
const Lines kFreshFile = {
    "[Main]",
    "Top=10",
    "Left=10",
    "DirPath=/home/nc",
    "ChgPath=/home/nc",
    "Mask=NC1",
    "[Options]",
    "NoChgChar=ONGMSDHTP",
    "Style=1",
    "Reng=1",
    "keta=0",
    "ChgPath_Flg=N",
    "op3=N",
    "[View]",
    "Left=10",
    "Top=10",
    "Width=500",
    "Height=500",
    "FontSize=10",
    "[Setting]",
    "Mask_No=1",
    "User1_Name=ﾕｰｻﾞ1",
    "User1_Mask=*.*",
    "User2_Name=ﾕｰｻﾞ2",
    "User2_Mask=*.*",
    "[Recent File List]",
    "File1=",
    "File2=",
    "File3=",
    "File4=",
    "File5=",
    "[Review]",
    "Machine=generic",
};

TEST(Settings, MissingFileGivesDefaultsAndTheFirstSaveWritesEveryKeyInOrder)
{
    // No folder chosen yet: the user's home folder, never the root, where nothing can be saved.
    ::setenv("HOME", "/home/nc", 1);
    // HOME has to be set before this call, because both folders take their default from it when
    // the file names none.
    const LoadedSettings loaded = LoadSettings(SettingsFile::FromBytes(""));
    const AppSettings& s = loaded.settings;
    EXPECT_EQ(loaded.mainWindow.left, 10);
    EXPECT_EQ(loaded.mainWindow.top, 10);
    EXPECT_EQ(s.lastSourceFolder, "/home/nc");
    EXPECT_EQ(s.outputFolder, "/home/nc");
    EXPECT_EQ(s.keepLetters, "ONGMSDHTP");
    EXPECT_EQ(s.direction, 1);
    EXPECT_EQ(s.increment, 1);
    EXPECT_EQ(s.resultWidth, 500);
    EXPECT_EQ(s.userType1Name, "ﾕｰｻﾞ1");
    EXPECT_EQ(s.recentFiles[0], "");

    SettingsFile file = SettingsFile::FromBytes("");
    SaveSettings(file, s, loaded.mainWindow);
    EXPECT_EQ(file.Lines(), kFreshFile);
    std::string expectedBytes;
    // Every line ends in CR LF, the last one too, and there is no byte-order mark as long as CP932
    // can hold the text.
    for (const auto& line : kFreshFile) {
        expectedBytes += Cp932(line) + "\r\n";
    }
    EXPECT_EQ(file.ToBytes(), expectedBytes);
}

// Section and key names match in any letter case, blanks around key and value are dropped, and the
// first of two equal keys wins. Values that are no valid integer fall back to their default, while
// unusual but readable ones are kept as they are.
TEST(Settings, OddValuesLoadAsWrittenAndForeignLinesSurvive)
{
    const std::string longValue(3000, 'p');
    const std::string text =
        "; written by hand\r\n"
        "[main]\r\n"
        "  left = 300 \r\n"
        "TOP=0x20\r\n"
        "DirPath=\r\n"
        "DirPath=/second/is/ignored\r\n"
        "ChgPath=" +
        longValue +
        "\r\n"
        "Comment line without equals\r\n"
        "[Foreign]\r\n"
        "Style=2\r\n"
        "[Options]\r\n"
        "Style=3\r\n"
        "Reng=9\r\n"
        "keta=abc\r\n"
        "ChgPath_Flg=y\r\n"
        "op3=Y\r\n"
        "[View]\r\n"
        "FontSize=-0x1\r\n"
        "Width=+640\r\n"
        "Height=99999999999\r\n"
        "[Setting]\r\n"
        "User1_Name=ｹﾞｰｼﾞ\r\n";
    SettingsFile file = SettingsFile::FromBytes(Cp932(text));
    const LoadedSettings loaded = LoadSettings(file);
    const AppSettings& s = loaded.settings;
    EXPECT_EQ(loaded.mainWindow.left, 300);
    // 0x20 is 2 * 16 = 32, and the save writes it back in decimal.
    EXPECT_EQ(loaded.mainWindow.top, 32);
    // A key that is present but empty stays empty; the home folder is used only when the key is
    // absent.
    EXPECT_EQ(s.lastSourceFolder, "");
    // Of the 3000 characters written, 2047 are kept, and the shortened text is also what the save
    // puts back.
    EXPECT_EQ(s.outputFolder, std::string(2047, 'p'));
    EXPECT_EQ(s.direction, 3);
    EXPECT_EQ(s.increment, 9);
    EXPECT_EQ(s.alignDigits, 0);
    EXPECT_EQ(s.outputFolderFollowsSource, "y");
    EXPECT_EQ(s.noTrailingZeros, "Y");
    // A sign before a hexadecimal number is not accepted, so -0x1 gives the default 10, whereas
    // +640 below is read as 640.
    EXPECT_EQ(s.resultFontSize, 10);
    EXPECT_EQ(s.resultWidth, 640);
    // 99999999999 does not fit in 32 bits and gives the default 500 rather than the nearest value
    // that fits.
    EXPECT_EQ(s.resultHeight, 500);
    EXPECT_EQ(s.userType1Name, "ｹﾞｰｼﾞ");

    SaveSettings(file, s, loaded.mainWindow);
    // Known keys are rewritten where they stand, with the program's spelling of the key, but the
    // header [main] keeps its own. The second DirPath and the Style in [Foreign] are left alone.
    // Missing keys go to the end of their section, so Mask lands after the comment line and before
    // [Foreign]; missing sections go to the end of the file.
    const Lines expected = {
        "; written by hand",
        "[main]",
        "Left=300",
        "Top=32",
        "DirPath=",
        "DirPath=/second/is/ignored",
        "ChgPath=" + std::string(2047, 'p'),
        "Comment line without equals",
        "Mask=NC1",
        "[Foreign]",
        "Style=2",
        "[Options]",
        "Style=3",
        "Reng=9",
        "keta=0",
        "ChgPath_Flg=y",
        "op3=Y",
        "NoChgChar=ONGMSDHTP",
        "[View]",
        "FontSize=10",
        "Width=640",
        "Height=500",
        "Left=10",
        "Top=10",
        "[Setting]",
        "User1_Name=ｹﾞｰｼﾞ",
        "Mask_No=1",
        "User1_Mask=*.*",
        "User2_Name=ﾕｰｻﾞ2",
        "User2_Mask=*.*",
        "[Recent File List]",
        "File1=",
        "File2=",
        "File3=",
        "File4=",
        "File5=",
        "[Review]",
        "Machine=generic",
    };
    EXPECT_EQ(file.Lines(), expected);
}

TEST(Settings, MachineKindLivesInItsOwnSectionAndLeavesTheOthersAlone)
{
    // Every older key, foreign lines and sections, LF and CR LF breaks, CP932 and bytes that are
    // none: all of it must come back unchanged around the new section.
    const std::string older = Cp932(
                                  "; hand-made\n"
                                  "[Main]\r\nTop=20\r\nLeft=30\r\nDirPath=/nc/ﾌﾟﾛｸﾞﾗﾑ\r\n"
                                  "ChgPath=/nc/out\r\nMask=NC1\r\n"
                                  "[Options]\r\nNoChgChar=ONGMSDHTPF\r\nStyle=2\r\nReng=4\r\n"
                                  "keta=0\r\nChgPath_Flg=N\r\nop3=Y\r\n"
                                  "[View]\nLeft=1\nTop=2\nWidth=500\nHeight=500\nFontSize=10\n"
                                  "[Other tool]\r\nMachine=lathe\r\n") +
                              "raw=\x80\xA0\xFD\r\n" +
                              Cp932(
                                  "[Setting]\r\nMask_No=1\r\nUser1_Name=ﾕｰｻﾞ1\r\n"
                                  "User1_Mask=*.*\r\nUser2_Name=ﾕｰｻﾞ2\r\nUser2_Mask=*.*\r\n"
                                  "[Recent File List]\r\nFile1=/nc/a.nc\r\nFile2=\r\n"
                                  "File3=\r\nFile4=\r\nFile5=\r\n");
    SettingsFile file = SettingsFile::FromBytes(older);
    LoadedSettings loaded = LoadSettings(file);
    // Another program's [Other tool] Machine is not ours.
    EXPECT_EQ(loaded.settings.machine, "generic");
    // Each older key already holds the value being saved, so its line is replaced by equal text.
    // Replaced lines keep their own break, a bare LF in [View], and only the added section brings
    // CR LF.
    SaveSettings(file, loaded.settings, loaded.mainWindow);
    EXPECT_EQ(file.ToBytes(), older + "[Review]\r\nMachine=generic\r\n");

    loaded.settings.machine = "lathe";
    // This save finds the section that the first one added, so the value changes in place and no
    // second [Review] appears.
    SaveSettings(file, loaded.settings, loaded.mainWindow);
    const std::string saved = file.ToBytes();
    EXPECT_EQ(saved, older + "[Review]\r\nMachine=lathe\r\n");
    EXPECT_EQ(LoadSettings(SettingsFile::FromBytes(saved)).settings.machine, "lathe");
}

// The stored text and the kind chosen from it are separate. Section and key match in any letter
// case, but the value must match exactly: Lathe is kept and saved as Lathe, yet selects Generic. A
// missing key loads as generic, an empty one stays empty.
TEST(Settings, MachineKindIsReadAsWrittenAndOnlyItsNamesSelectAKind)
{
    struct Row {
        const char* section;  // what the file holds after the older sections
        const char* stored;   // the text kept and written back
        MachineKind kind;     // what a run reviews with
    };
    for (const auto& row : {
             Row{"", "generic", MachineKind::Generic},
             Row{"[Review]\r\n", "generic", MachineKind::Generic},
             Row{"[Review]\r\nMachine=mill\r\n", "mill", MachineKind::Mill},
             Row{"[review]\r\n  MACHINE = lathe \r\n", "lathe", MachineKind::Lathe},
             Row{"[Review]\r\nMachine=Lathe\r\n", "Lathe", MachineKind::Generic},
             Row{"[Review]\r\nMachine=turn-mill\r\n", "turn-mill", MachineKind::Generic},
             Row{"[Review]\r\nMachine=\r\n", "", MachineKind::Generic},
         }) {
        const std::string bytes = std::string("[Options]\r\nReng=3\r\n") + row.section;
        SettingsFile file = SettingsFile::FromBytes(bytes);
        const LoadedSettings loaded = LoadSettings(file);
        EXPECT_EQ(loaded.settings.machine, row.stored) << row.section;
        const auto options = OptionsFromSettings(loaded.settings);
        // Has to stop the test on failure, because the result is dereferenced next.
        ASSERT_TRUE(options) << row.section;
        EXPECT_EQ(options->machine, row.kind) << row.section;

        SaveSettings(file, loaded.settings, loaded.mainWindow);
        EXPECT_EQ(file.Read("Review", "Machine"), row.stored) << row.section;
        EXPECT_EQ(LoadSettings(SettingsFile::FromBytes(file.ToBytes())).settings.machine,
                  row.stored)
            << row.section;
    }
}

// A decimal number may have a sign and must fit in 32 bits. A hexadecimal one has no sign and
// fills the 32 bits as they are, so 0xFFFFFFFF is -1. The whole text has to be a number: 1.5 and
// 0x1G give nothing, not their leading digits.
TEST(Settings, IntegerReadingRule)
{
    struct Row {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The smallest value is spelled -2147483647 - 1, because 2147483648 does not fit a 32-bit int
    // before the minus is applied.
    for (const auto& row :
         {Row{"0", 0}, Row{"-12", -12}, Row{"+7", 7}, Row{"0x3", 3}, Row{"0XfF", 255},
          Row{"0xFFFFFFFF", -1}, Row{"0x", std::nullopt}, Row{"0x1G", std::nullopt},
          Row{"abc", std::nullopt}, Row{"", std::nullopt}, Row{"1.5", std::nullopt},
          Row{"2147483647", 2147483647}, Row{"2147483648", std::nullopt},
          Row{"-2147483648", -2147483647 - 1}, Row{"- 1", std::nullopt},
          Row{"-0x1", std::nullopt}}) {
        EXPECT_EQ(ParseSettingsInteger(row.text), row.value) << row.text;
    }
}

TEST(Settings, GarbageLoadsWithDefaults)
{
    std::string garbage;
    for (int i = 0; i < 200000; ++i) {
        // 7919 is odd, so the remainders run through all 256 byte values, NUL and line breaks
        // included, before they repeat. The largest product is about 1.58 billion; beyond some
        // 271,000 rounds it would overflow a 32-bit int.
        garbage.push_back(static_cast<char>((i * 7919) % 256));
    }
    garbage += std::string(1 << 20, '=');  // one huge line
    const LoadedSettings loaded = LoadSettings(SettingsFile::FromBytes(garbage));
    EXPECT_EQ(loaded.settings.outputExtension, "NC1");
    EXPECT_EQ(loaded.settings.resultFontSize, 10);
}

TEST(Settings, TextCp932CannotHoldIsWrittenAsUtf8)
{
    SettingsFile file = SettingsFile::FromBytes("");
    // CP932 has the kana but not the euro sign, and this one character decides for the whole
    // value. The byte-order mark checked below lets the next load recognise the file as UTF-8.
    file.Write("Main", "DirPath", "/home/ユーザー/€uro");
    const std::string bytes = file.ToBytes();
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(SettingsFile::FromBytes(bytes).Read("Main", "DirPath"), "/home/ユーザー/€uro");

    SettingsFile plain = SettingsFile::FromBytes("");
    plain.Write("Main", "DirPath", "/home/ユーザー");
    // The second byte of the long-vowel mark, 5B, is also the ASCII code of an opening bracket, so
    // the text has to be handled by characters and not by single bytes.
    EXPECT_EQ(plain.ToBytes(), "[Main]\r\nDirPath=/home/\x83\x86\x81\x5B\x83\x55\x81\x5B\r\n");
}

// The literal is split before the letter e because a hex escape takes every hex digit that follows
// it. The header in the list has 5D, the ASCII closing bracket, as the second byte of its
// character.
TEST(Settings, ForeignLinesComeBackByteForByte)
{
    // A duplicate code (ED40 and FA5C are one character), bytes that are no CP932, and a lead
    // byte before a letter: none of them is ours to re-encode.
    const std::vector<std::string> foreign = {
        "memo=\xEE\xEE"
        "e",
        "dup=\xED\x40\xFA\x5C", "bad=\x80\xA0\xFD\xFE\xFF", "[\x83\x5D]", "x=\x81"};
    std::string bytes;
    for (const auto& line : foreign) {
        bytes += line + "\r\n";
    }
    SettingsFile file = SettingsFile::FromBytes(bytes);
    SaveSettings(file, AppSettings{}, WindowPosition{});
    const std::string written = file.ToBytes();
    // Only the beginning is compared, as the save adds the program's own sections behind the
    // foreign lines.
    EXPECT_EQ(written.substr(0, bytes.size()), bytes);
}

TEST(Settings, ForeignLinesKeepTheirBytesAndBreaksWhateverTheFileBecomes)
{
    const std::string foreign =
        "[Mine]\nRaw=\x81\x20"
        "end \xa0\xfd\n"             // no CP932: would decode to private-use characters
        "lone=a\rnext=\x83\x65\r\n"  // a lone CR, then テ in CP932
        "last=no break";
    const std::string bytes = "[Main]\r\nDirPath=/old\n" + foreign;
    // Without a write in between, nothing may change: neither the lone CR nor the missing break at
    // the end.
    EXPECT_EQ(SettingsFile::FromBytes(bytes).ToBytes(), bytes);

    // A folder CP932 cannot spell turns the program's lines into UTF-8; the others stay.
    SettingsFile file = SettingsFile::FromBytes(bytes);
    file.Write("Main", "DirPath", "/home/\xC3\xBC");  // ü
    file.Write("Options", "Style", "2");
    // DirPath is replaced in place and keeps its bare LF. The foreign text ends without a break,
    // so one is put in before the new section; otherwise [Options] would continue the last line.
    EXPECT_EQ(file.ToBytes(), "\xEF\xBB\xBF[Main]\r\nDirPath=/home/\xC3\xBC\n" + foreign +
                                  "\r\n[Options]\r\nStyle=2\r\n");
    EXPECT_EQ(SettingsFile::FromBytes(file.ToBytes()).Read("Main", "DirPath"), "/home/\xC3\xBC");

    // Written before the change of encoding, a line of the program's is re-encoded with it.
    SettingsFile early = SettingsFile::FromBytes(foreign);
    early.Write("Main", "ChgPath", "/\xE3\x83\x86");  // テ: CP932 can hold it
    early.Write("Main", "DirPath", "/\xC3\xBC");
    // The same character now appears in two spellings: the foreign next= line keeps 83 65, while
    // ChgPath is written as E3 83 86.
    EXPECT_EQ(early.ToBytes(), "\xEF\xBB\xBF" + foreign +
                                   "\r\n[Main]\r\nChgPath=/\xE3\x83\x86\r\nDirPath=/\xC3\xBC\r\n");
}

// A value is cut at its first CR or LF, so /tmp/b, LF, Reng=6 is saved as /tmp/b alone. Without
// the cut, the remainder would stand in the file as a line of its own and could be read as a
// setting at the next load.
TEST(Settings, ALineBreakInAValueNeverAddsALine)
{
    AppSettings settings;
    settings.recentFiles[0] = "/tmp/a\r\n[Options]\r\nStyle=2";
    settings.lastSourceFolder = "/tmp/b\nReng=6";
    SettingsFile file = SettingsFile::FromBytes("");
    SaveSettings(file, settings, WindowPosition{});
    const LoadedSettings loaded = LoadSettings(SettingsFile::FromBytes(file.ToBytes()));
    EXPECT_EQ(loaded.settings.recentFiles[0], "/tmp/a");
    EXPECT_EQ(loaded.settings.lastSourceFolder, "/tmp/b");
    // Looks at the lines themselves too, since a stray line in a place the load ignores would not
    // show in the loaded values.
    for (const auto& line : file.Lines()) {
        EXPECT_NE(line, "Reng=6");
        EXPECT_NE(line, "Style=2");
    }
}

// Only the last extension is replaced, so a.b.c becomes a.b.INI. Either flag alone keeps the file
// beside the executable; with both false it goes into a dotshift folder below the config folder.
TEST(SettingsPath, BesideTheExecutableOrInTheConfigFolder)
{
    EXPECT_EQ(SettingsFileName("Dotshift.exe"), "Dotshift.INI");
    EXPECT_EQ(SettingsFileName("dotshift"), "dotshift.INI");
    EXPECT_EQ(SettingsFileName("a.b.c"), "a.b.INI");
    EXPECT_EQ(SettingsPathFor("/opt/ds/dotshift", true, false, "/home/u/.config"),
              "/opt/ds/dotshift.INI");
    EXPECT_EQ(SettingsPathFor("/opt/ds/dotshift", false, true, "/home/u/.config"),
              "/opt/ds/dotshift.INI");
    EXPECT_EQ(SettingsPathFor("/usr/bin/dotshift", false, false, "/home/u/.config"),
              "/home/u/.config/dotshift/dotshift.INI");
}

}  // namespace
