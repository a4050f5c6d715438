#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/LineContext.h"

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
        {"(G95 IF #1) X1.", {}},
        {"X1. (G04", {}},
        {"#1=5", {true, false, 0}},
        {"IF [#1 EQ 1] GOTO 10", {true, false, 0}},
        {"G65 P9010 A1.", {}},
        {"XY1.0", {}},
        {"GOTO10", {true, false, 0}},
        // G codes sixteen bytes apart and at the very end
        {"X1.000000000000 G04", {false, true, 0}},
        {"X1.0000000000000G95", {false, false, 95}},
        {"X1.00000000000000G", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExamineLine(c.line), c.expected) << c.line;
        EXPECT_EQ(ExamineLineByteByByte(c.line), c.expected) << c.line;
    }
}

// The wide shortcut must read every line as the byte-by-byte reading does.
TEST(LineContext, ShortcutAgreesWithReadingEveryByte)
{
    const std::vector<std::string> pieces = {
        "G04", "G4", "G93", "G94", "G95", "G01", "G", "X1.5", "P1000", " ", " ", "-", "F.2",
        "(", ")", "#", "[", "]", "=", "IF", "EQ", "GOTO", "A", "Z", "@", "\x81", "\x5b", "\xe3\x81\x82",
        "0", "12345678", ".", "N10", "\t", "O", "GE",
    };
    std::uint64_t state = 7;
    auto next = [&state](std::uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    for (int i = 0; i < 50000; ++i) {
        std::string line;
        const auto count = next(14);
        for (std::uint64_t k = 0; k < count; ++k) {
            line += pieces[next(pieces.size())];
        }
        ASSERT_EQ(ExamineLine(line), ExamineLineByteByByte(line)) << line;
    }
}

}  // namespace
