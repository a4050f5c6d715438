#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "engine/Cp932.h"

using namespace dotshift;

namespace {

// Every two-byte sequence CP932 defines, and every single byte.
std::vector<std::string> AllCodes()
{
    std::vector<std::string> codes;
    for (int b = 0; b < 0x100; ++b) {
        codes.emplace_back(1, static_cast<char>(b));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) {
            continue;
        }
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F) {
                codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
            }
        }
    }
    return codes;
}

TEST(Cp932, KnownCodesDecodeAsWindowsDoes)
{
    struct Row {
        std::string cp932;
        std::string utf8;
    };
    for (const auto& row : {Row{"\x5C", "\\"}, Row{"\x7E", "~"}, Row{"\xB1", "ｱ"},
                            Row{"\x82\xA0", "あ"}, Row{"\x83\x4C", "キ"}, Row{"\x81\x5F", "＼"},
                            Row{"\x81\x60", "～"}, Row{"\x81\x7C", "－"}, Row{"\x87\x40", "①"},
                            Row{"\xED\x40", "纊"}, Row{"\xFA\x40", "ⅰ"}, Row{"\x88\x9F", "亜"}}) {
        EXPECT_EQ(Cp932ToUtf8(row.cp932), row.utf8);
    }
}

TEST(Cp932, EveryCodeSurvivesADecodeAndEncode)
{
    int duplicates = 0;
    for (const auto& code : AllCodes()) {
        const std::string text = Cp932ToUtf8(code);
        const Cp932Encoding back = Utf8ToCp932(text);
        ASSERT_FALSE(back.failure)
            << std::hex << static_cast<int>(static_cast<unsigned char>(code[0]));
        if (back.bytes != code) {
            // A duplicate code (NEC/IBM extensions): the preferred code of the same character.
            ++duplicates;
            EXPECT_EQ(Cp932ToUtf8(back.bytes), text);
            EXPECT_EQ(back.bytes.size(), 2u);
        }
    }
    EXPECT_EQ(duplicates, 398);
}

// Codes that come back as another code of the same character.
const std::set<std::string>& DuplicateCodes()
{
    static const std::set<std::string> duplicates = [] {
        std::set<std::string> found;
        for (const auto& code : AllCodes()) {
            if (Utf8ToCp932(Cp932ToUtf8(code)).bytes != code) {
                found.insert(code);
            }
        }
        return found;
    }();
    return duplicates;
}

TEST(Cp932, RandomBytesSurviveUnchanged)
{
    std::mt19937 random(12345);
    int checked = 0;
    while (checked < 3000) {
        std::string bytes(random() % 64, '\0');
        for (auto& byte : bytes) {
            // Mostly the bytes of Japanese text, with invalid ones mixed in.
            byte = static_cast<char>(random() % 4 == 0 ? random() % 256 : 0x80 + random() % 0x80);
        }
        bool hasDuplicate = false;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
            hasDuplicate = hasDuplicate || DuplicateCodes().count(bytes.substr(i, 2)) > 0;
        }
        if (hasDuplicate) {
            continue;
        }
        const Cp932Encoding back = Utf8ToCp932(Cp932ToUtf8(bytes));
        ASSERT_FALSE(back.failure);
        ASSERT_EQ(back.bytes, bytes);
        ++checked;
    }
}

TEST(Cp932, InvalidBytesAreKept)
{
    const std::string bytes = "A\x80\xA0\xFD\xFF\x82";  // no codes, and a lead byte at the end
    const std::string text = Cp932ToUtf8(bytes);
    EXPECT_EQ(text, "A\uF780\uF7A0\uF7FD\uF7FF\uF782");
    EXPECT_EQ(Utf8ToCp932(text).bytes, bytes);
}

TEST(Cp932, UnassignedCodeStaysOneCharacter)
{
    // EE EE has no character; reading on from its second byte would pair it with the "e" (EE 65
    // is a character), and the "e" would be lost on writing.
    const std::string bytes = "memo=\xEE\xEE\x65 \xEB\x40";
    const std::string text = Cp932ToUtf8(bytes);
    EXPECT_EQ(text, "memo=\uF7EE\uF7EE\x65 \uF7EB\uF740");
    EXPECT_EQ(Utf8ToCp932(text).bytes, bytes);
}

TEST(Cp932, KeptByteThatWouldReadBackAsAnotherTextIsNamed)
{
    struct Row {
        std::string text;
        std::string character;
        std::size_t offset;
    };
    for (const auto& row : {Row{"X\uF781A", "\uF781", 1},      // 81 41 is a character
                            Row{"X1 \uF741", "\uF741", 3},     // 41 is "A"
                            Row{"\uF7EE\uF7EF", "\uF7EE", 0},  // EE EF is a character
                            Row{"Y\uF70A", "\uF70A", 1}}) {    // a line feed
        const Cp932Encoding result = Utf8ToCp932(row.text);
        ASSERT_TRUE(result.failure) << row.text;
        EXPECT_EQ(result.failure->character, row.character);
        EXPECT_EQ(result.failure->offset, row.offset);
        EXPECT_TRUE(result.bytes.empty());
    }
    // Kept bytes that cannot join anything still encode.
    EXPECT_EQ(Utf8ToCp932("\uF781 A\uF7EE\uF7EE").bytes, "\x81 A\xEE\xEE");
}

TEST(Cp932, CharacterWithoutACodeIsNamed)
{
    for (const std::string bad : {"¥", "€", "😀", "é"}) {
        const Cp932Encoding result = Utf8ToCp932("X1 " + bad + " Y2");
        ASSERT_TRUE(result.failure) << bad;
        EXPECT_EQ(result.failure->character, bad);
        EXPECT_EQ(result.failure->offset, 3u);
        EXPECT_TRUE(result.bytes.empty());
    }
}

TEST(Cp932, CutCountsCp932Bytes)
{
    std::string wide;
    for (int i = 0; i < 1500; ++i) {
        wide += "あ";  // 2 bytes in CP932, 3 in UTF-8
    }
    EXPECT_EQ(CutToCp932Bytes(wide, 2047).size(), 1023u * 3);  // never half a character
    EXPECT_EQ(CutToCp932Bytes(std::string(3000, 'x'), 2047).size(), 2047u);
    EXPECT_EQ(CutToCp932Bytes("short", 2047), "short");
}

}  // namespace
