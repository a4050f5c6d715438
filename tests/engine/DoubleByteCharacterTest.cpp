#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LineConverter.h"
#include "engine/Review.h"

using namespace dotshift;

namespace {

constexpr auto P = ConversionDirection::WithPoint;
constexpr auto W = ConversionDirection::WithoutPoint;

ConversionOptions Options(ConversionDirection direction, TextEncoding encoding)
{
    ConversionOptions options;
    options.direction = direction;
    options.encoding = encoding;
    return options;
}

// Every '%' of `pattern` replaced by `character`.
std::string Filled(std::string_view pattern, std::string_view character)
{
    std::string line;
    for (const char c : pattern) {
        if (c == '%') {
            line += character;
        } else {
            line += c;
        }
    }
    return line;
}

struct Result {
    std::string converted;
    std::vector<std::string> warnings;  // "column kind word"
};

// One line converted and reviewed as a program of its own; then the line-wide and file-wide
// warnings it gives.
Result ConvertAndReview(const std::string& line, const ConversionOptions& options)
{
    LineConverter converter(options);
    converter.SetNoteKeptWords(true);
    Reviewer reviewer(options);
    Result result;
    converter.ConvertLine(line, result.converted);
    reviewer.ReviewLine(1, line, converter);
    reviewer.Finish();
    EXPECT_FALSE(reviewer.Failure()) << line;
    for (const auto& w : reviewer.Warnings()) {
        result.warnings.push_back(std::to_string(w.column) + " " +
                                  std::string(WarningKindName(w.kind)) + " " + std::string(w.word));
    }
    return result;
}

// Where a double-byte character ('%') stands: after a word, before digits (a second byte that
// is a letter would make a word of them: "G04" a dwell, "G95" a feed mode, "X1.5" a word already
// converted), before a word (a second byte 'O' would make "OR" a macro keyword), and at the line's
// end; bare, inside a comment, and after ';'. Each pattern's own words give no warning but the
// feed's (never one of feed mode). The blanks after a converted number go with it.
struct Placement {
    const char* name;
    ConversionDirection direction;
    const char* pattern;
    const char* converted;
    const char* warning = nullptr;
};
const std::vector<Placement> kCp932Placements = {
    {"bare", P, "X1000 %04 %95 %R500 %1.5 F200 Y-3000%", "X1.000%04 %95 %R0.500%1.5 F0.200Y-3.000%",
     "30 feed F200"},
    {"bare", W, "X1.0 %04 %95 %R0.5 %1000 F0.2 Y-3.0%", "X1000%04 %95 %R500%1000 F200Y-3000%",
     "30 feed F0.2"},
    // Into the point notation comments are read as any text; out of it, never.
    {"comment", P, "X1000 (%04 %95 %R500 %1.5 %) Y2000 %", "X1.000(%04 %95 %R0.500%1.5 %) Y2.000%"},
    {"comment", W, "X1.0 (%04 %95 %R0.5 %1000 %) Y2.0 %", "X1000(%04 %95 %R0.5 %1000 %) Y2000%"},
    // A "(" the line does not close ends no comment that the scan from the line's end is in.
    {"comment left open", W, "X1.0 (%04 %R0.5 %", "X1000(%04 %R500%"},
    {"after ;", P, "X1000 ;%04 %95 %R500 %1.5 %", "X1.000;%04 %95 %R0.500%1.5 %"},
    {"after ;", W, "X1.0 ;%04 %95 %R0.5 %1000 %", "X1000;%04 %95 %R500%1000 %"},
};

std::string Hex(unsigned byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 15]};
}

// A second byte of CP932 is a character's second half, never '[', ']', a letter or anything else
// the conversion or the review looks for: the line converts and reviews as if it were not there
// (but for what the character is itself, a full-width one).
TEST(DoubleByteCharacter, Cp932SecondByteIsNeverReadOnItsOwn)
{
    const unsigned leads[] = {0x81, 0x83, 0x9F, 0xE0, 0xFC};
    for (const Placement& placement : kCp932Placements) {
        const ConversionOptions options = Options(placement.direction, TextEncoding::Cp932);
        for (const unsigned lead : leads) {
            for (unsigned second = 0x40; second <= 0xFC; ++second) {
                if (second == 0x7F) {
                    continue;
                }
                const std::string character = {static_cast<char>(lead), static_cast<char>(second)};
                const std::string line = Filled(placement.pattern, character);
                const Result result = ConvertAndReview(line, options);
                const std::string where = std::string(placement.name) +
                                          (placement.direction == P ? " point " : " nopoint ") +
                                          Hex(lead) + Hex(second);
                EXPECT_EQ(result.converted, Filled(placement.converted, character)) << where;
                std::vector<std::string> warnings;
                for (const auto& warning : result.warnings) {
                    if (warning.find(" full-width ") == std::string::npos) {
                        warnings.push_back(warning);
                    }
                }
                std::vector<std::string> expected;
                if (placement.warning != nullptr) {
                    expected.push_back(placement.warning);
                }
                EXPECT_EQ(warnings, expected) << where;
            }
        }
    }
}

// In UTF-8 no byte >= 0x80 takes the next one: a word right after a character whose last byte
// would lead a CP932 pair is a word.
TEST(DoubleByteCharacter, Utf8BytesNeverJoinTheNextByte)
{
    const std::vector<std::string> characters = {
        "\xE3\x81\x81",      // ぁ, ends in 0x81
        "\xE5\xAD\x97",      // 字, ends in 0x97
        "\xE3\x83\xBC",      // ー
        "\xEF\xBD\xB1",      // ｱ
        "\xC3\xA9",          // é
        "\xF0\x9F\x98\x80",  // an emoji
        "\xE3\x83\x9B",      // ホ, 0x9B, 0x5B's high twin
    };
    const std::vector<Placement> placements = {
        {"bare", P, "X1000 %Y2000 %R500 %", "X1.000%Y2.000%R0.500%"},
        {"bare", W, "X1.0 %Y2.0 %R0.5 %", "X1000%Y2000%R500%"},
        {"comment", P, "X1000 (%Y2000 %) Z3000", "X1.000(%Y2.000%) Z3.000"},
        {"comment", W, "X1.0 (%Y2.0 %) Z3.0", "X1000(%Y2.0 %) Z3000"},
        {"after ;", P, "X1000 ;%Y2000", "X1.000;%Y2.000"},
        {"after ;", W, "X1.0 ;%Y2.0", "X1000;%Y2000"},
    };
    for (const Placement& placement : placements) {
        const ConversionOptions options = Options(placement.direction, TextEncoding::Utf8);
        for (const std::string& character : characters) {
            const std::string line = Filled(placement.pattern, character);
            const Result result = ConvertAndReview(line, options);
            EXPECT_EQ(result.converted, Filled(placement.converted, character)) << line;
            EXPECT_EQ(result.warnings, std::vector<std::string>{}) << line;
        }
    }
}

}  // namespace
