#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Cp932.h"
#include "engine/LineConverter.h"
#include "engine/NotationHazards.h"
#include "engine/Review.h"

using namespace dotshift;

namespace {

// The hazards of a line as "kind character", each checked to stand at its column.
std::vector<std::string> HazardsOf(const std::string& line, TextEncoding encoding)
{
    std::vector<NotationHazard> found;
    if (MayHoldNotationHazard(line)) {
        FindNotationHazards(line, encoding, found);
    }
    std::vector<std::string> shown;
    for (const auto& hazard : found) {
        const std::string character = encoding == TextEncoding::Cp932
                                          ? Utf8ToCp932(hazard.character).bytes
                                          : hazard.character;
        EXPECT_EQ(line.compare(hazard.column - 1, character.size(), character), 0)
            << line << " column " << hazard.column;
        shown.push_back(std::string(WarningKindName(hazard.kind)) + " " + hazard.character);
    }
    return shown;
}

TEST(NotationHazards, FoundOutsideCommentsInBothEncodings)
{
    struct Case {
        const char* line;  // UTF-8; the same text in CP932 is checked too
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"G01Zー5.0", {"full-width ー"}},
        {"G01Z－5.0 X―1. Y‐2.", {"full-width －", "full-width ―", "full-width ‐"}},
        {"G54G９０", {"full-width ９", "full-width ０"}},
        {"G01Z-5,0F100", {"comma-point ,"}},
        {"X1,000", {"comma-point ,"}},
        {"g00ｘ0y0", {"lowercase g", "full-width ｘ", "lowercase y"}},
        {"x#1 z[#2]", {"lowercase x", "lowercase z"}},
        {"O0301（ishii）", {"full-width （", "full-width ）"}},
        {"G43Z100.0H01　", {"full-width 　"}},
        {"X１．５", {"full-width １", "full-width ．", "full-width ５"}},
        // a full-width bracket may be meant to close a comment that has no ")"
        {"T01(endmill=10）", {"full-width ）"}},
        // near misses: inside comments, text after ';', kana, dashes not before digits
        {"(Zー5.0 G９０ x1 Z-5,0 （A）)", {}},
        {"G01 X10. ;feed 1,5 and more", {}},
        {"X1,Y2 X1 ,2 N10, 20", {}},
        {"ラーメン X10 ツール－A", {}},
        {"IF[#1GT0]GOTO10", {}},
        {"G01 X10. (open ｘ1 ー5", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HazardsOf(c.line, TextEncoding::Utf8), c.expected) << c.line;
        const Cp932Encoding cp932 = Utf8ToCp932(c.line);
        ASSERT_FALSE(cp932.failure) << c.line;
        EXPECT_EQ(HazardsOf(cp932.bytes, TextEncoding::Cp932), c.expected) << c.line;
    }
    // The minus sign U+2212 has no code of its own in CP932.
    EXPECT_EQ(HazardsOf("Z−5.", TextEncoding::Utf8), std::vector<std::string>{"full-width −"});
}

// The quick test must never miss a line the close look would read.
TEST(NotationHazards, QuickTestSeesEveryByteThatMayStartOne)
{
    std::uint64_t state = 11;
    auto next = [&state](std::uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    for (int i = 0; i < 200000; ++i) {
        std::string line(next(40), 'X');
        for (auto& c : line) {
            c = next(4) == 0 ? static_cast<char>(next(256)) : "G01 X.5-"[next(8)];
        }
        bool expected = false;
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            expected |= (byte >= 'a' && byte <= 'z') || byte == ',' || byte >= 0x80;
        }
        ASSERT_EQ(MayHoldNotationHazard(line), expected) << line;
    }
}

// A CP932 second byte that is a lower-case letter or a comma is no hazard of its own.
TEST(NotationHazards, Cp932SecondBytesAreNotLetters)
{
    for (unsigned second = 0x40; second <= 0xFC; ++second) {
        const std::string character = {'\x83', static_cast<char>(second)};
        const std::string line = "X1" + character + "1,5 " + character + "x1";
        if (second == 0x7F) {
            continue;
        }
        std::vector<std::string> found = HazardsOf(line, TextEncoding::Cp932);
        EXPECT_EQ(found, std::vector<std::string>{"lowercase x"}) << second;
    }
}

TEST(NotationHazards, ReviewWarnsWithoutChangingTheOutput)
{
    ConversionOptions options;
    options.direction = ConversionDirection::WithPoint;
    const std::string line = Utf8ToCp932("G01Zー5000F100 (Zー1)").bytes;
    LineConverter converter(options);
    converter.SetNoteKeptWords(true);
    Reviewer reviewer(options);
    const std::string converted = converter.ConvertLine(line);
    reviewer.ReviewLine(1, line, converter);
    reviewer.Finish();
    // ー is no sign: Z's number is not read, and the converted bytes are what the rules give.
    EXPECT_EQ(converted, Utf8ToCp932("G01Zー5000F0.100(Zー1)").bytes);
    std::vector<std::string> found;
    for (const auto& w : reviewer.Warnings()) {
        found.push_back(std::to_string(w.column) + " " + std::string(WarningKindName(w.kind)) +
                        " " + std::string(w.word));
    }
    EXPECT_EQ(found, (std::vector<std::string>{"5 full-width ー", "11 feed F100"}));
    EXPECT_EQ(reviewer.Warnings()[0].MessageEn(),
              "full-width dash used as a minus sign ー at column 5: the control reads ASCII "
              "characters only");
}

}  // namespace
