#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/LineContext.h"
#include "engine/NotationHazards.h"

using namespace dotshift;

namespace {

TEST(LineContext, ReadsMacroDwellAndFeedModeOutsideComments)
{
    struct Case {
        std::string line;
        LineContext expected;
    };
    const std::vector<Case> cases = {
        {"N10 G01 X1.5 Y2.0", {}},
        {"G04 P1000", {false, true, 0}},
        {"G04.1 P1000", {}},
        {"G040 P1000", {}},
        {"G95 F0.2", {false, false, 95}},
        {"G93 G94 F300", {false, false, 94}},
        {"(G95 IF #1) X1.", {false, false, 0, 0, true}},
        {"X1. (G04", {false, false, 0, 0, true}},
        {"#1=5", {true, false, 0}},
        {"IF [#1 EQ 1] GOTO 10", {true, false, 0}},
        {"G65 P9010 A1.", {false, false, 0, codes::kG65}},
        // the codes of word roles, G and M, whole codes only
        {"G10 L50", {false, false, 0, codes::kG10}},
        {"N5 M98 P1000 L3", {false, false, 0, codes::kM98}},
        {"M99P10 M97", {false, false, 0, codes::kM99 | codes::kM97}},
        {"G99 G83 X1. K2", {false, false, 0, codes::kG99 | codes::kG81To89}},
        {"G76 (M98) G51.1 M980 G0760", {false, false, 0, codes::kG76, true}},
        {"XY1.0", {}},
        {"GOTO10", {true, false, 0}},
        // G codes sixteen bytes apart and at the very end
        {"X1.000000000000 G04", {false, true, 0}},
        {"X1.0000000000000G95", {false, false, 95}},
        {"X1.00000000000000G", {}},
        // comments and letter runs across the 64-byte blocks of the masks
        {std::string(62, ' ') + "(G04) G95 ( #1 )", {false, false, 95, 0, true}},
        {std::string(63, ' ') + "IF", {true, false, 0}},
        {std::string(62, ' ') + "GOTO", {true, false, 0}},
        {std::string(63, ' ') + "G04", {false, true, 0}},
        {"(" + std::string(200, 'A') + ") G93 (#", {false, false, 93, 0, true}},
        {"X1. (" + std::string(100, ' ') + ")" + std::string(60, ' ') + "#1=2",
         {true, false, 0, 0, true}},
        {std::string(63, ' ') + "M98", {false, false, 0, codes::kM98}},
        {std::string(64, 'X') + "G04", {}},
    };
    for (const auto& c : cases) {
        for (const auto encoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
            EXPECT_EQ(ExamineLine(c.line, encoding), c.expected) << c.line;
            EXPECT_EQ(ExamineLineByteByByte(c.line, encoding), c.expected) << c.line;
        }
    }
}

// A second byte of CP932 is no letter and no bracket; in UTF-8 every byte >= 0x80 stands alone.
TEST(LineContext, SecondBytesOnlyInCp932)
{
    const std::string line = "X1. \x83G04 \x81[ \x83OR1.";
    EXPECT_EQ(ExamineLine(line, TextEncoding::Cp932), LineContext{});
    EXPECT_EQ(ExamineLine(line, TextEncoding::Utf8), (LineContext{true, true, 0}));
    // A pair taken, its second byte a lead byte: the G after it is a letter.
    EXPECT_EQ(ExamineLine("\x81\x81G04", TextEncoding::Cp932), (LineContext{false, true, 0}));
}

// The wide shortcut must read every line as the byte-by-byte reading does.
TEST(LineContext, ShortcutAgreesWithReadingEveryByte)
{
    const std::vector<std::string> pieces = {
        "G04",   "G4",       "G93",  "G94",      "G95",
        "G01",   "M98",      "G76",  "G",        "X1.5",
        "P1000", " ",        " ",    "-",        "F.2",
        "(",     ")",        "#",    "[",        "]",
        "=",     "IF",       "EQ",   "GOTO",     "A",
        "Z",     "@",        "\x81", "\x5b",     "\xe3\x81\x82",
        "0",     "12345678", ".",    "N10",      "\t",
        "O",     "GE",       "\x83", "\x81\x5b", std::string(40, ' '),
        "x",     ",",        "z",    "`",        "{",
    };
    std::uint64_t state = 7;
    auto next = [&state](std::uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    for (int i = 0; i < 50000; ++i) {
        std::string line;
        const auto count = next(20);
        for (std::uint64_t k = 0; k < count; ++k) {
            line += pieces[next(pieces.size())];
        }
        for (const auto encoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
            ASSERT_EQ(ExamineLine(line, encoding), ExamineLineByteByByte(line, encoding)) << line;
            // The review's one reading of a line also answers the hazard check.
            LineBytes scratch;
            bool mayHoldHazard = false;
            ASSERT_EQ(ExamineLine(line, encoding, scratch, mayHoldHazard),
                      ExamineLineByteByByte(line, encoding))
                << line;
            ASSERT_EQ(mayHoldHazard, MayHoldNotationHazard(line)) << line;
        }
    }
}

}  // namespace
