/*
 * Checks the text rules behind the file dialogs: the file type list, matching names against its
 * patterns, the characters a field refuses, turning an extension into a pattern, and the file
 * preview. The type list is tested as a round trip, built from the settings as one string and then
 * parsed back into entries. The matching and refusal rules are tables run through a loop, so a new
 * case is normally just a new row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/RefusedCharacters.h"
#include "app/FileTypeList.h"
#include "app/TextPreview.h"
#include "app/NormalizeExtension.h"

using namespace dotshift;

namespace {

AppSettings Defaults()
{
    AppSettings s;
    s.userType1Name = "ﾕｰｻﾞ1";
    s.userType1Patterns = "*.*";
    s.userType2Name = "ﾕｰｻﾞ2";
    s.userType2Patterns = "*.*";
    return s;
}

TEST(FileTypeList, SixEntriesWithTheUserTypes)
{
    AppSettings s = Defaults();
    EXPECT_EQ(BuildFileTypeList(s),
              "ＮＣ文章(*.nc;*.nc1;*.nc0)|*.NC;*.NC1;*.NC0|テキスト(*.txt)|*.TXT|"
              "ﾕｰｻﾞ1(*.*)|*.*|ﾕｰｻﾞ2(*.*)|*.*|すべて表示(*.*)|*.*|拡張子無し    |");
    // Two patterns in one user type show that a semicolon separates patterns inside an entry,
    // while the bar separates entries.
    s.userType2Name = "CAM";
    s.userType2Patterns = "*.ncd;*.tap";
    const auto entries = ParseFileTypeList(BuildFileTypeList(s));
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].patterns, (std::vector<std::string>{"*.NC", "*.NC1", "*.NC0"}));
    EXPECT_EQ(entries[3].description, "CAM(*.ncd;*.tap)");
    EXPECT_EQ(entries[3].patterns, (std::vector<std::string>{"*.ncd", "*.tap"}));
    EXPECT_EQ(entries[5].description, "拡張子無し    ");
    // The empty list is a filter of its own, not "everything": in the next test it matches "notes"
    // but not "notes.txt".
    EXPECT_TRUE(entries[5].patterns.empty());
}

TEST(FileTypeList, PatternsMatchWithoutRegardToCase)
{
    struct Row {
        const char* name;
        std::vector<std::string> patterns;
        bool matches;
    };
    const std::vector<Row> rows = {
        {"part.nc", {"*.NC", "*.NC1"}, true},
        {"PART.Nc1", {"*.NC", "*.NC1"}, true},
        {"part.nc2", {"*.NC", "*.NC1"}, false},
        {"part.nc.bak", {"*.NC"}, false},
        {"notes", {"*.*"}, true},
        {"notes", {}, true},
        {"notes.txt", {}, false},
        {"a1.tap", {"a?.TAP"}, true},
        {"ab1.tap", {"a?.TAP"}, false},
        {"x.ncd", {"*"}, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MatchesFilter(row.name, row.patterns), row.matches) << row.name;
    }
    // Types count from 1. With six entries 3 is kept, while 0 and 7 fall outside and become 1.
    EXPECT_EQ(ValidFileTypeIndex(3), 3);
    EXPECT_EQ(ValidFileTypeIndex(0), 1);
    EXPECT_EQ(ValidFileTypeIndex(7), 1);
}

TEST(KeyFilters, RefusedAndAcceptedCharactersPerField)
{
    struct Row {
        const KeyFilterRule* rule;
        std::string refused;
        std::string accepted;
    };
    const std::vector<Row> rows = {
        {&FolderFieldRule(), ",;*?<>|.", "\\:/ 0aZ-_あ\r"},
        {&NameFieldRule(), "\\/:,;*?<>|.", " 0aZ-_あ\r"},
        {&ExtensionFieldRule(), "\\/:,;?<>|*.", " 0aZ-_\r"},
    };
    for (const auto& row : rows) {
        for (char c : row.refused) {
            EXPECT_FALSE(CharNotInSet(std::string(1, c), row.rule->refused)) << c;
        }
        for (char c : row.accepted) {
            // あ is three bytes in UTF-8, and one of them alone is no character, so this loop skips
            // them; the whole character is tried below.
            if (static_cast<unsigned char>(c) < 0x80) {
                EXPECT_TRUE(CharNotInSet(std::string(1, c), row.rule->refused)) << c;
            }
        }
        EXPECT_TRUE(CharNotInSet("あ", row.rule->refused));
    }
    EXPECT_EQ(ExtensionFieldRule().message, "この文字は拡張子に使えません。\n\\/:,;?<>|.");
    EXPECT_TRUE(CharNotInSet("x", ""));
}

TEST(NormalizeExtension, MakesAPatternOfAnExtension)
{
    EXPECT_EQ(NormalizeExtension("abc"), "*.abc");
    EXPECT_EQ(NormalizeExtension(".abc"), "*.abc");
    EXPECT_EQ(NormalizeExtension("*.abc"), "*.abc");
    // A dot further inside the text gets just the star, without a second dot.
    EXPECT_EQ(NormalizeExtension("a.b"), "*a.b");
}

TEST(TextPreview, ZeroInTheFirstHundredBytesMeansNoText)
{
    std::string bytes(1023, 'x');
    EXPECT_TRUE(IsTextFile(bytes.data(), 1023));
    EXPECT_TRUE(IsTextFile("", 0));
    // Offset 500 is past the first hundred bytes, so the file still counts as text, but the
    // preview ends there after 500 characters.
    bytes[500] = '\0';
    EXPECT_TRUE(IsTextFile(bytes.data(), 1023));
    EXPECT_EQ(PreviewText(bytes), std::string(500, 'x'));
    bytes[50] = '\0';
    EXPECT_FALSE(IsTextFile(bytes.data(), 1023));
    EXPECT_EQ(PreviewText("G01 (\x83\x4C)\r\nX1"), "G01 (キ)\r\nX1");
}

TEST(TextPreview, DecodesByTheEncodingOfTheFileStart)
{
    // ト in UTF-8 read as CP932 would show garbage; a character cut off by the preview's byte
    // limit is dropped, not taken as proof of CP932.
    EXPECT_EQ(PreviewText("G01 (\xE3\x83\x88)X1"), "G01 (ト)X1");
    EXPECT_EQ(PreviewText("(\xE3\x83\x88)\xE3\x83"), "(ト)");
    EXPECT_EQ(PreviewText("\xEF\xBB\xBFX1"), "\xEF\xBB\xBFX1");
    // The lone 0xE3 comes back as U+F7E3, a private use character, which is EF 9F A3 in UTF-8.
    EXPECT_EQ(PreviewText("(\x83\x67)\xE3"), "(ト)\xEF\x9F\xA3");  // CP932, a lone byte kept
}

}  // namespace
