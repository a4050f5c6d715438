/*
 * Tests of the review that follows a conversion: which words it warns about and where, and whether
 * it can prove a new number against the old one. Tables pair short programs or numbers with the
 * expected result, and two sweeps run the converter's own output through the proof. Where a test
 * works line by line, a LineConverter and a Reviewer share the same options, and each line is
 * converted and then reviewed with that converter before the next one. Warnings, failures and
 * marks are read from the reviewer afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include "engine/ConversionRecord.h"
#include "engine/Cp932.h"
#include "engine/LineConverter.h"
#include "engine/Review.h"
#include "support/ReviewedProgram.h"

using namespace dotshift;

namespace {

constexpr auto P = ConversionDirection::WithPoint;
constexpr auto W = ConversionDirection::WithoutPoint;

ConversionOptions Options(ConversionDirection direction, int places = 3)
{
    ConversionOptions options;
    options.direction = direction;
    // The cast takes the enumerator's value to be the number of decimals, here 1 to 6; renumbering
    // Increment would move the point in every expected number.
    options.increment = static_cast<Increment>(places);
    return options;
}

// The warnings of a whole program, as "line:column kind word".
std::vector<std::string> Warnings(const std::vector<std::string>& lines,
                                  const ConversionOptions& options)
{
    const Reviewer reviewer = dotshift::testing::ReviewedProgram(lines, options);
    std::vector<std::string> found;
    for (const auto& w : reviewer.Warnings()) {
        found.push_back(dotshift::testing::PlaceKindWord(w));
    }
    return found;
}

using Found = std::vector<std::string>;

// Whole lists are compared, so a warning too many fails a case just as a missing one does. Columns
// count from 1: in #1=X100 the X is the fourth character, hence 1:4.
TEST(Review, EachKindWarnsWhereItMustAndNowhereElse)
{
    struct Case {
        const char* name;
        ConversionOptions options;
        std::vector<std::string> lines;
        Found expected;
    };
    // X1.23456 is 1234.56 increments and has to be rounded, while Y1.5 is exactly 1500. In the
    // keyword case the Q of EQ and the 1 after it read as a word Q1, at column 9. X123456.789
    // becomes 123456789, nine digits, and warns; X12345.678 becomes eight and passes. The
    // parenthesis before OPEN is not closed and starts no comment, so the Y2.5 behind it counts.
    const std::vector<Case> cases = {
        {"rounded", Options(W), {"X1.23456 Y1.5"}, {"1:1 rounded X1.23456"}},
        {"exact needs no rounding", Options(W), {"X1.234 Y-0.5"}, {}},
        {"macro: variable", Options(P), {"#1=X100"}, {"1:4 macro X100"}},
        {"macro: keyword",
         Options(P),
         {"IF [#1 EQ 1] GOTO 10 X5"},
         {"1:9 macro Q1", "1:22 macro X5"}},
        {"macro: Q inside a comment is no keyword", Options(P), {"X5 (EQ #1 = 2)"}, {}},
        {"dwell", Options(W), {"G04 X1.5"}, {"1:5 dwell X1.5"}},
        {"dwell written G4", Options(W), {"G4 U0.5"}, {"1:4 dwell U0.5"}},
        {"G04 on another line", Options(W), {"G04", "X1.5"}, {}},
        {"G04 in a comment", Options(W), {"X1.5 (G04)"}, {}},
        {"feed mode G95",
         Options(W),
         {"G95", "F0.2", "G94 F0.3"},
         {"2:1 feed-mode F0.2", "3:5 feed F0.3"}},
        {"feed mode G93 on its own line", Options(W), {"G93 F1.5"}, {"1:5 feed-mode F1.5"}},
        {"G94 after G95",
         Options(W),
         {"G95 F0.1", "G94", "F0.2"},
         {"1:5 feed-mode F0.1", "3:1 feed F0.2"}},
        {"mixed: a word already with a point",
         Options(P),
         {"X100", "X1.5 Y200"},
         {"2:1 mixed X1.5"}},
        {"nothing converted is not mixed", Options(P), {"X1.5", "Y2.5"}, {}},
        {"a zero is never mixed",
         Options(W),
         {"X1.5", "X0 Y-0 Z000 A-00 B-0 C00", "W10"},
         {"3:1 mixed W10"}},
        {"a zero is never mixed, into point",
         Options(P),
         {"X100", "Y0.0 Z-0. W0.01"},
         {"2:11 mixed W0.01"}},
        {"a word in a comment is never warned about",
         Options(P),
         {"X100", "(MOVE X2.0 F300 G04 P1 #1) Y1.5", "(OPEN Y2.5"},
         {"2:28 mixed Y1.5", "3:7 mixed Y2.5"}},
        {"a converted word in a comment gives no warning",
         Options(P),
         {"(G95 F300 X123456789) F300"},
         {"1:23 feed F300"}},
        {"digits", Options(W), {"X123456.789"}, {"1:1 digits X123456.789"}},
        {"eight digits are fine", Options(W), {"X12345.678"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Warnings(c.lines, c.options), c.expected) << c.name;
    }
}

// The proof is given only the two texts and the options, so wrong results can be put in by hand.
// Text that is no number is refused even with the point in the right place.
TEST(Review, ProofAcceptsOnlyTheExactValue)
{
    struct Case {
        const char* name;
        ConversionOptions options;
        std::string before;
        std::string after;
        bool proven;
        std::string roundedBy;
    };
    // Rounding goes to the nearest increment, a half away from zero: 1.23456 becomes 1235, off by
    // 1.235 - 1.23456 = 0.00044, and -1.0005, or -1000.5 increments, becomes -1001. So 1.0005 to
    // 1000 is refused, although it too is off by just 0.0005. A zero may lose its sign, another
    // number may not. The results in the last two rows have 27 digits, more than a 64-bit integer
    // holds.
    const std::vector<Case> cases = {
        {"into point", Options(P), "1000", "1.000", true, ""},
        {"into point, aligned", Options(P), "-2500", "  -2.5", true, ""},
        {"into point, a digit wrong", Options(P), "1000", "1.001", false, ""},
        {"into point, sign lost", Options(P), "-5", "0.005", false, ""},
        {"into increments", Options(W), "1.25", "1250", true, ""},
        {"rounded down", Options(W), "1.23456", "1235", true, "0.00044"},
        {"rounded half away", Options(W), "-1.0005", "-1001", true, "0.0005"},
        {"rounded to zero", Options(W), "-0.0004", "0", true, "0.0004"},
        {"rounded the wrong way", Options(W), "1.0005", "1000", false, ""},
        {"zero into point", Options(P), "-0", "0.000", true, ""},
        {"no number, written alike", Options(P), "1-2345", "1-2.345", false, ""},
        {"no number into increments", Options(W), "1.2.5", "12500", false, ""},
        {"a colon among the digits", Options(P), "12:45", "12.:45", false, ""},
        {"a slash among the decimals", Options(W), "1.2/5", "12/5", false, ""},
        {"a second sign, point put in", Options(P), "-1-00", "-1.-00", false, ""},
        {"a sign gained, point put in", Options(P), "1000", "-1.000", false, ""},
        {"the point a place off", Options(P), "10000", "100.00", false, ""},
        {"long, point put in", Options(P), "-123456789", "-123456.789", true, ""},
        {"long, a letter among the digits", Options(P), "-1234A6789", "-1234A6.789", false, ""},
        {"zero made one", Options(P), "0", "0.001", false, ""},
        {"zero into increments", Options(W), "-.000", "0", true, ""},
        {"a point left in increments", Options(W), "1.5", "1500.", false, ""},
        {"moved the wrong way", Options(P), "5", "0.050", false, ""},
        {"sign gained", Options(P), "5", "-0.005", false, ""},
        {"18 digits", Options(P), "123456789012345678", "123456789012345.678", true, ""},
        {"19 digits, one off", Options(P), "1234567890123456789", "1234567890123456.788", false,
         ""},
        {"a long number", Options(W, 6), "123456789012345678901.5", "123456789012345678901500000",
         true, ""},
        {"a long number, one digit off", Options(W, 6), "123456789012345678901.5",
         "123456789012345678911500000", false, ""},
    };
    for (const auto& c : cases) {
        const NumberProof proof = ProveConvertedNumber(c.before, c.after, c.options);
        EXPECT_EQ(proof.proven, c.proven) << c.name;
        EXPECT_EQ(proof.roundedBy.value_or(""), c.roundedBy) << c.name;
    }
}

TEST(Review, EveryConverterOutputIsProven)
{
    // The converter's own output must always pass its proof, whatever the options; also where
    // blanks before and after numbers keep them from the shortest proof.
    const std::vector<std::string> lines = {
        "N10 G01 X1000 Y-2500 F300",     "X1.23456 Y-0.0004 Z.5",    "X-1.5 Y.5 Z-.25",
        "G00 X99999999999999999999.999", "X 1000  Y-2500   Z15 F 3", "X 1.5  Y-2.5   Z1. F .3 "};
    for (const auto direction : {P, W}) {
        // From 1 to 6 the remainders by 2 and by 3 pair up in all six ways, so both settings of
        // noTrailingZeros meet alignDigits 0, 1 and 2 in each direction. At 4, for example,
        // noTrailingZeros is on and alignDigits is 1.
        for (int places = 1; places <= 6; ++places) {
            ConversionOptions options = Options(direction, places);
            options.noTrailingZeros = places % 2 == 0;
            options.alignDigits = places % 3;
            LineConverter converter(options);
            Reviewer reviewer(options);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                converter.ConvertLine(lines[i]);
                reviewer.ReviewLine(i + 1, lines[i], converter);
            }
            // Only a failure counts here. X1.23456 has to be rounded when the point goes and may
            // well give a warning, but the rounded number must still be proven.
            EXPECT_FALSE(reviewer.Failure()) << places;
        }
    }
}

TEST(Review, RefusesAConversionOfAnotherLine)
{
    // A record pairs each line with what the converter made of it. Paired with a line of the same
    // shape but another value, the review must refuse the word, and name it.
    struct Case {
        ConversionDirection direction;
        std::string converted;  // what the converter was given
        std::string recorded;   // the line the record claims it was
        std::string before;
        std::string after;
        std::size_t column;
    };
    // Each recorded line is as long as the converted one, so the words keep their places and only
    // the value can give the swap away; in the third row the minus takes the place of the blank.
    // In the first row X1250 became X1.250, but X1251 would be X1.251, so the word at column 5 is
    // refused.
    const std::vector<Case> cases = {
        {P, "G01 X1250 Y-500", "G01 X1251 Y-500", "X1251", "X1.250", 5},
        {P, "G01 X1250 Y-500", "G01 X1250 Y-501", "Y-501", "Y-0.500", 11},
        {P, "X 1250", "X-1250", "X-1250", "X1.250", 1},
        {P, "X1250  Y7", "X1250  Y8", "Y8", "Y0.007", 8},
        {W, "X1.25 Y2.5", "X1.26 Y2.5", "X1.26", "X1250", 1},
        {W, "X1.25 Y2.5", "X1.25 Y25.", "Y25.", "Y2500", 7},
        {W, "Z-.5", "Z-.6", "Z-.6", "Z-500", 1},
    };
    for (const auto& c : cases) {
        const ConversionOptions options = Options(c.direction);
        LineConverter converter(options);
        converter.SetNoteKeptWords(true);
        ConversionRecord record;
        std::string convertedLines;
        // The string is still empty here and is filled later, so the record has to refer to it,
        // and it must stay alive until ReviewRecord is done.
        record.ConvertedLinesIn(convertedLines);
        converter.AppendConvertedLine("G00", convertedLines);
        record.AddLine(1, "G00", converter, 0);
        // Taken before the append, because afterwards size() would be the end of the second line
        // and not its start.
        const std::size_t secondAt = convertedLines.size();
        converter.AppendConvertedLine(c.converted, convertedLines);
        record.AddLine(2, c.recorded, converter, secondAt);
        Reviewer reviewer(options);
        reviewer.ReviewRecord(record);
        // ASSERT ends the test when there is no failure, since the checks below dereference it.
        ASSERT_TRUE(reviewer.Failure()) << c.recorded;
        EXPECT_EQ(reviewer.Failure()->line, 2U) << c.recorded;
        EXPECT_EQ(reviewer.Failure()->column, c.column) << c.recorded;
        EXPECT_EQ(reviewer.Failure()->before, c.before) << c.recorded;
        EXPECT_EQ(reviewer.Failure()->after, c.after) << c.recorded;
    }
}

TEST(Review, ProofCatchesAnyChangedDigit)
{
    std::uint64_t state = 99;
    // A linear congruential generator with a fixed seed, so each run tries the same numbers. The
    // product wraps modulo 2 to the 64th, as unsigned arithmetic does, and the shift drops the low
    // bits, which repeat after short periods. The result is 0 to bound - 1.
    auto next = [&state](std::uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    for (int i = 0; i < 5000; ++i) {
        const auto direction = next(2) == 0 ? P : W;
        ConversionOptions options = Options(direction, static_cast<int>(next(6)) + 1);
        std::string number = next(2) == 0 ? "-" : "";
        const auto digits = next(22) + 1;
        for (std::uint64_t d = 0; d < digits; ++d) {
            number += static_cast<char>('0' + next(10));
        }
        if (direction == W) {
            // The distance from the end is 0 to digits, so the point can follow the last digit or
            // precede the first but never the minus: -12 becomes -12., -1.2 or -.12.
            number.insert(number.size() - next(digits + 1), ".");
        }
        LineConverter converter(options);
        converter.ConvertLine("X" + number);
        ASSERT_EQ(converter.ConvertedWordCount(), 1U) << number;
        std::string after(converter.ConvertedWordAt(0).newNumber);
        EXPECT_TRUE(ProveConvertedNumber(number, after, options).proven) << number << " " << after;
        const auto last = after.find_last_of("0123456789");
        // Adds 1 to 9 modulo 10, so the digit is sure to change: a 7 with next(9) giving 4 becomes
        // (7 + 5) % 10 = 2.
        after[last] = static_cast<char>('0' + (after[last] - '0' + 1 + next(9)) % 10);
        EXPECT_FALSE(ProveConvertedNumber(number, after, options).proven) << number << " " << after;
    }
}

TEST(Review, MarksPointIntoTheConvertedText)
{
    const ConversionOptions options = Options(P);
    LineConverter converter(options);
    Reviewer reviewer(options);
    reviewer.SetKeepMarks(true);
    const std::vector<std::string> lines = {"N10 G01 X1000 Y-2500", "G00", "Z5 (A) X7"};
    std::vector<std::string> converted;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        converted.push_back(converter.ConvertLine(lines[i]));
        reviewer.ReviewLine(i + 1, lines[i], converter);
    }
    const ChangeMarks marks = reviewer.TakeMarks();
    ASSERT_EQ(marks.Count(), 4u);
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < marks.Count(); ++i) {
        const auto& mark = marks.At(i);
        // mark.line counts from 0, unlike the i + 1 given to ReviewLine, and so indexes converted
        // directly; the column is an offset from 0 too.
        seen.push_back(converted[mark.line].substr(mark.column, mark.length) + "<" +
                       std::string(marks.BeforeAt(i)));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"X1.000<X1000", "Y-2.500<Y-2500", "Z0.005<Z5",
                                              "X0.007<X7"}));
    EXPECT_EQ(marks.OnLines(1, 2), (std::pair<std::size_t, std::size_t>{2, 2}));
    EXPECT_EQ(marks.OnLines(2, 3), (std::pair<std::size_t, std::size_t>{2, 4}));
}

}  // namespace

namespace {

// Each warning also says where its word stands in the converted line, whatever the Japanese text
// before it and the words converted before it made of the columns.
TEST(Review, WarningsKnowWhereTheirWordStandsInTheConvertedLine)
{
    struct Row {
        const char* line;  // UTF-8; also run as CP932
        ConversionDirection direction;
        std::vector<std::string> words;  // what each warning's place holds in the converted line
    };
    // Columns count bytes, and a Japanese full-width character takes three in UTF-8 but two in
    // CP932. Converted words shift the rest: in the third row X1.23456 loses three bytes while
    // Y2.5 and X1.0 gain one each, so the last word moves one byte to the left.
    for (const auto& row : {
             Row{"(ワーク座標系の原点)X10.0Y1250Z-500F300",
                 ConversionDirection::WithPoint,
                 {"X10.0", "F0.300"}},
             Row{"G01 X1000 (ｺﾒﾝﾄ) Y2.5 Z-3 ", ConversionDirection::WithPoint, {"Y2.5"}},
             Row{"(原点)X1.23456 Y2.5 X1.0 (キ)Z1.00001",
                 ConversionDirection::WithoutPoint,
                 {"X1235", "Z1000"}},
             Row{"G01 X1000 Zー5.0 Ｘ１", ConversionDirection::WithPoint, {"ー", "Ｘ", "１"}},
         }) {
        for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Cp932}) {
            const std::string line = encoding == TextEncoding::Utf8 ? std::string(row.line)
                                                                    : Utf8ToCp932(row.line).bytes;
            ConversionOptions options = Options(row.direction);
            options.encoding = encoding;
            LineConverter converter(options);
            converter.SetNoteKeptWords(true);
            Reviewer reviewer(options);
            reviewer.SetKeepMarks(true);  // as the desktop program reviews
            std::string converted;
            converter.ConvertLine(line, converted);
            reviewer.ReviewLine(1, line, converter);
            // Warnings are read after Finish: X10.0 in the first row stands before any converted
            // word, so that it is mixed can only be told from what follows.
            reviewer.Finish();
            std::vector<std::string> found;
            for (const auto& w : reviewer.Warnings()) {
                // Columns count from 1, so 0 is no place, and subtracting 1 from it would give no
                // usable offset.
                ASSERT_GT(w.convertedColumn, 0u) << row.line;
                const std::string bytes =
                    converted.substr(w.convertedColumn - 1, w.convertedLength);
                // Back to UTF-8, so that one list of expected words serves both encodings.
                found.push_back(encoding == TextEncoding::Utf8 ? bytes : Cp932ToUtf8(bytes));
            }
            EXPECT_EQ(found, row.words)
                << row.line << (encoding == TextEncoding::Utf8 ? "" : " (CP932)");
        }
    }
}

}  // namespace
