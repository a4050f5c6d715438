/*
 * Checks how LineBytes sorts the bytes of a line into kinds and marks its comments. Expected kinds
 * come from the CP932 pair ranges written out below and from small tables. Except for the table of
 * single bytes, each test also reads its line a second time with ReadByteByByte and requires both
 * objects to be equal. The encoding matters throughout: a byte can be the second half of a pair in
 * CP932, while in UTF-8 it keeps its own kind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/LineBytes.h"

using namespace dotshift;

namespace {

// The gap from 0xA0 to 0xDF holds the single-byte half-width kana, which must not take the byte
// after them.
bool IsLead(unsigned byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The range covers '[', ']' and all letters, so a pair has to be recognized before its second byte
// is given a kind. Only 0x7F is left out in the middle.
bool IsSecond(unsigned byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Every pair of bytes, also across the masks' 64-byte blocks: the byte after a CP932 lead byte is
// a second byte exactly when it may be one, and otherwise what it is on its own.
TEST(LineBytes, EveryPairOfBytesInBothEncodings)
{
    // The pair starts the line, then straddles bytes 15 and 16, then bytes 63 and 64, where its
    // halves fall into different mask blocks.
    for (const std::size_t at : {std::size_t{0}, std::size_t{15}, std::size_t{63}}) {
        // Blanks surround the pair. A blank is neither a lead byte nor a second byte, so no
        // neighbour changes how the two bytes are read.
        std::string line(at + 3, ' ');
        for (unsigned first = 0; first < 256; ++first) {
            for (unsigned second = 0; second < 256; ++second) {
                line[at] = static_cast<char>(first);
                line[at + 1] = static_cast<char>(second);
                for (const auto encoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
                    LineBytes wide;
                    wide.Read(line, encoding);
                    const bool paired =
                        encoding == TextEncoding::Cp932 && IsLead(first) && IsSecond(second);
                    // For 0x81 0x5B this is kSecondByte in CP932 and the kind of '[' in UTF-8.
                    const std::uint32_t expected =
                        paired ? kSecondByte : KindOfByte(static_cast<unsigned char>(second));
                    ASSERT_EQ(wide.KindAt(at), KindOfByte(static_cast<unsigned char>(first)));
                    ASSERT_EQ(wide.KindAt(at + 1), expected) << first << " " << second;
                    LineBytes plain;
                    plain.ReadByteByByte(line, encoding);
                    ASSERT_TRUE(wide == plain) << first << " " << second;
                }
            }
        }
    }
}

TEST(LineBytes, KindsOfSingleBytes)
{
    struct Case {
        char byte;
        std::uint32_t kind;
    };
    const std::vector<Case> cases = {
        {'A', kLetterByte},         {'Z', kLetterByte},         {'a', kOtherByte},
        {'0', kDigitByte},          {'9', kDigitByte},          {'-', kSignByte},
        {'+', kOtherByte},          {'.', kPointByte},          {' ', kBlankByte},
        {'\t', kOtherByte},         {'(', kOpenParenByte},      {')', kCloseParenByte},
        {'[', kOpenSquareByte},     {']', kCloseSquareByte},    {'#', kMacroMarkByte},
        {'=', kMacroMarkByte},      {';', kOtherByte},          {'\x80', kBeyondAsciiByte},
        {'\xA0', kBeyondAsciiByte}, {'\xFF', kBeyondAsciiByte}, {'\0', kOtherByte},
    };
    for (const Case& c : cases) {
        // The cast keeps '\x80' to '\xFF' at 128 to 255 where plain char is signed.
        EXPECT_EQ(KindOfByte(static_cast<unsigned char>(c.byte)), c.kind) << c.byte;
    }
}

// Comments as the review reads them: from "(" to its ")", or to the line's end.
TEST(LineBytes, CommentsFromOpenToClose)
{
    struct Case {
        std::string line;
        std::string comment;  // 'c' under each byte of a comment
    };
    // A "(" inside a comment opens nothing: in the second line the comment runs from byte 3 to the
    // ")" at byte 8, and " c) " is outside again.
    std::vector<Case> cases = {
        {"X1 (a) Y2", "   ccc   "},
        {"X1 (a (b) c) (", "   cccccc    c"},
        {")X(", "  c"},
        {"", ""},
    };
    // The first comment covers bytes 60 to 131 and so crosses two block edges; the next opens at
    // 132, right behind it, and runs to the end at 134.
    std::string longLine = std::string(60, ' ') + "(" + std::string(70, 'x') + ")(" + "  ";
    cases.push_back({longLine, std::string(60, ' ') + std::string(75, 'c')});
    for (const Case& c : cases) {
        LineBytes bytes;
        bytes.Read(c.line, TextEncoding::Cp932);
        std::string found(c.line.size(), ' ');
        for (std::size_t i = 0; i < c.line.size(); ++i) {
            // Byte i is bit i % 64 of mask i / 64, so byte 70 is bit 6 of mask 1.
            if ((bytes.CommentMask(i / 64) >> (i % 64)) & 1) {
                found[i] = 'c';
            }
        }
        EXPECT_EQ(found, c.comment) << c.line;
        LineBytes plain;
        plain.ReadByteByByte(c.line, TextEncoding::Cp932);
        EXPECT_TRUE(bytes == plain) << c.line;
    }
}

// Random lines of every length up to a few blocks: the wide reading is the byte-by-byte one.
TEST(LineBytes, WideReadingAgreesWithByteByByte)
{
    const std::string alphabet = "AGXZ09.- ()[]#=;a\t\x81\x83\x9F\xE0\xFC\x40\x5B\x7E\x80\xA0\xE3";
    std::uint64_t state = 11;
    auto next = [&state](std::uint64_t bound) {
        // The fixed seed gives the same lines on each run, so a failure can be repeated. The low
        // bits of such a generator repeat quickly, hence the shift.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 199, which takes in the empty line and lines reaching into a
        // fourth block.
        std::string line(next(200), ' ');
        for (char& c : line) {
            c = alphabet[next(alphabet.size())];
        }
        for (const auto encoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
            LineBytes wide;
            wide.Read(line, encoding);
            LineBytes plain;
            plain.ReadByteByByte(line, encoding);
            ASSERT_TRUE(wide == plain) << line;
        }
    }
}

}  // namespace
