// Proving that one program commands the values of another in another notation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/CommandedLine.h"
#include "engine/ConversionStream.h"
#include "engine/ProgramVerifier.h"

using namespace dotshift;
namespace fs = std::filesystem;

namespace {

// What one run of Verify gave: the verifier's own totals, and each reported finding as text.
struct Verified {
    VerifyOutcome outcome;
    std::vector<std::string> findings;  // "kind result-line:column source-line text|source"
};

// Compares two programs held in memory. The piece is the size of each read in bytes, and keep
// replaces the whole list of kept letters. F is not in the default list, so F100 matches F0.100,
// while P1000 must stay as it is.
Verified Verify(const std::string& source, const std::string& result,
                ConversionDirection direction = ConversionDirection::WithPoint,
                std::size_t piece = 1 << 20, std::string keep = "ONGMSDHTP")
{
    ConversionOptions options;
    options.direction = direction;
    options.keepLetters = keep;
    ProgramVerifier verifier(options);
    Verified verified;
    // The source goes first and the result second; swapped, missing and extra would change places
    // in the findings.
    verified.outcome = verifier.Verify(
        ReaderOfBytes(source, piece), TextEncoding::Cp932, ReaderOfBytes(result, piece),
        TextEncoding::Cp932, [&](const VerifyDifference& d) {
            // The finding is copied into a string of its own here, so nothing of d is used after
            // the callback returns.
            verified.findings.push_back(
                std::string(VerifyFindingName(d.finding)) + " " + std::to_string(d.resultLine) +
                ":" + std::to_string(d.resultColumn) + " " + std::to_string(d.sourceLine) + " " +
                std::string(d.resultText) + "|" + std::string(d.sourceText));
        });
    return verified;
}

// Each pair must verify with no finding at all, whatever differs in blanks, zeros, comments or
// line breaks. Numbers without a point count thousandths: X1250 is 1.250 and Y1000105 is 1000.105.
TEST(ProgramVerifier, TheSameValuesWhateverTheNotationAndTheLayout)
{
    struct Case {
        const char* what;
        std::string source;
        std::string result;
    };
    const Case cases[] = {
        {"into point", "X1250Y-500Z0\r\n", "X1.250Y-0.500Z0.000\r\n"},
        {"no trailing zeros", "X1250Y-500\r\n", "X1.25Y-0.5\r\n"},
        {"zeros among the digits", "X1025Y1000105\r\n", "X1.025Y1000.105\r\n"},
        {"aligned", "X1250Y-500\r\n", "X   1.250Y  -0.500\r\n"},
        {"blanks and tabs between words", "G01X1250Y2\r\n", "G01 X1.25\tY0.002 \r\n"},
        {"leading zeros, a bare point", "X01250Z.5\r\n", "X1.25Z0.5\r\n"},
        {"zero in any form", "X0Y-0Z-.\r\n", "X0.Y0.000Z0\r\n"},
        {"kept letters as written", "N0010G01M03S1000T0101\r\n", "N10G1M3S1000T101\r\n"},
        {"feed not kept", "F100\r\n", "F0.100\r\n"},
        {"line breaks of any kind", "X1\r\nX2\nX3\rX4", "X0.001\nX0.002\r\nX0.003\r\nX0.004\r\n"},
        {"comments, blank and tape lines on one side only",
         "%\r\n(JOB 1)\r\nX1000 (ROUGH)\r\n\r\n%\r\n", "X1.\r\n"},
        {"a program-number line as written", "O1234\r\n:1000\r\n", "O1234\r\n:1000\r\n"},
        {"words that are no numbers, as written", "X1.2.3Y-\r\n#100=[#1+2]\r\n",
         "X1.2.3Y-\r\n#100 = [#1+2]\r\n"},
        {"lower case and kana compared as written", "x1000\x83\x58Y2000\r\n",
         "x1000\x83\x58Y2.0\r\n"},
        {"empty files", "", ""},
        {"a byte-order mark", "\xEF\xBB\xBFX1000\r\n", "X1.\r\n"},
    };
    for (const Case& c : cases) {
        // Reads of 1 and 3 bytes split the input at awkward places, such as between "\r" and "\n",
        // inside the byte-order mark or between the two bytes of a CP932 character. The largest
        // read takes each of these programs at once.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            const Verified verified =
                Verify(c.source, c.result, ConversionDirection::WithPoint, piece);
            EXPECT_TRUE(verified.outcome.Same()) << c.what << " (reads of " << piece << ")";
            // Checked besides Same(), which stays true when words were only rounded; those are
            // reported as findings too.
            EXPECT_TRUE(verified.findings.empty())
                << c.what << ": " << (verified.findings.empty() ? "" : verified.findings[0]);
        }
    }
}

// Each case has the full list of findings expected, so a second report caused by the first
// difference fails as well.
TEST(ProgramVerifier, EachDifferenceNamedWhereItStands)
{
    struct Case {
        const char* what;
        std::string source;
        std::string result;
        std::vector<std::string> findings;
    };
    const Case cases[] = {
        {"a changed digit",
         "G00X1250Y500\r\nX1\r\n",
         "G00X1.205Y0.5\r\nX0.001\r\n",
         {"differs 1:4 1 X1.205|X1250"}},
        {"digits swapped across the point",
         "X1250\r\n",
         "X1.520\r\n",
         {"differs 1:1 1 X1.520|X1250"}},
        {"a stray word without a point in a program with points",
         "X1.\r\n",
         "X1\r\n",
         {"differs 1:1 1 X1|X1."}},
        {"another letter", "X1000\r\n", "Y1.\r\n", {"differs 1:1 1 Y1.|X1000"}},
        {"a kept letter's number moved", "P1000\r\n", "P1.\r\n", {"differs 1:1 1 P1.|P1000"}},
        {"swapped words",
         "X1Y2\r\n",
         "Y0.002X0.001\r\n",
         {"differs 1:1 1 Y0.002|X1", "differs 1:7 1 X0.001|Y2"}},
        {"a dropped word", "X1Y2Z3\r\n", "X0.001Z0.003\r\n", {"missing-word 1:7 1 |Y2"}},
        {"an added word", "X1Z3\r\n", "X0.001Y0.002Z0.003\r\n", {"extra-word 1:7 1 Y0.002|"}},
        {"other bytes", "#100=1\r\n", "#100=2\r\n", {"differs 1:1 1 #100=2|#100=1"}},
        {"a dropped line",
         "X1\r\nX2\r\nX3\r\nX4\r\n",
         "X0.001\r\nX0.003\r\nX0.004\r\n",
         {"missing-line 1:1 2 |X2"}},
        {"an inserted line",
         "X1\r\nX2\r\nX3\r\n",
         "X0.001\r\nX0.002\r\nZ9.\r\nX0.003\r\n",
         {"extra-line 3:1 0 Z9.|"}},
        // Neither pairs again with the lines after it: each is a line changed in place.
        {"swapped lines",
         "X1\r\nX2\r\nX3\r\nX4\r\n",
         "X0.001\r\nX0.003\r\nX0.002\r\nX0.004\r\n",
         {"differs 2:1 2 X0.003|X2", "differs 3:1 3 X0.002|X3"}},
        {"lines missing at the end",
         "X1\r\nX2\r\nX3\r\n",
         "X0.001\r\n",
         {"missing-line 1:1 2 |X2", "missing-line 1:1 3 |X3"}},
        {"lines added at the end", "X1\r\n", "X0.001\r\nM30\r\n", {"extra-line 2:1 0 M30|"}},
    };
    for (const Case& c : cases) {
        const Verified verified = Verify(c.source, c.result);
        // Compares order as well as content, so findings have to come in the order in which they
        // stand in the programs.
        EXPECT_EQ(verified.findings, c.findings) << c.what;
        // Holds because no case here rounds; rounded words are reported as findings but counted
        // apart from differences.
        EXPECT_EQ(verified.outcome.differences, c.findings.size()) << c.what;
        EXPECT_FALSE(verified.outcome.Same()) << c.what;
    }
}

// Covers both sides of the rule: the rounding that the conversion itself would do is accepted and
// reported, any other change of value is a difference.
TEST(ProgramVerifier, RoundingIsTheSameOnlyWhereConvertingRounds)
{
    // Into increments of 0.001, X1.2345 becomes X1235 (half away from zero).
    Verified verified =
        Verify("X1.2345Y-1.2345\r\n", "X1235Y-1235\r\n", ConversionDirection::WithoutPoint);
    EXPECT_TRUE(verified.outcome.Same());
    // Both words lie halfway, at 1234.5 and -1234.5 increments, and both move away from zero, so
    // the negative one becomes -1235 and not -1234.
    EXPECT_EQ(verified.outcome.rounded, 2u);
    EXPECT_EQ(verified.findings, (std::vector<std::string>{"rounded 1:1 1 X1235|X1.2345",
                                                           "rounded 1:6 1 Y-1235|Y-1.2345"}));
    // Rounded the other way, or where the conversion would have left the word, it differs.
    EXPECT_FALSE(
        Verify("X1.2345\r\n", "X1234\r\n", ConversionDirection::WithoutPoint).outcome.Same());
    EXPECT_FALSE(Verify("X1.2345\r\n", "X1235\r\n", ConversionDirection::WithPoint).outcome.Same());
    // The last argument makes F the only kept letter, so its number has to stay as written, even
    // though 1235 would be the right rounding for a converted word.
    EXPECT_FALSE(Verify("F1.2345\r\n", "F1235\r\n", ConversionDirection::WithoutPoint, 1 << 20, "F")
                     .outcome.Same());
}

// Two runs against the same source of 300 lines: first with a short foreign block that pairing
// must get past, then with a result in which no line matches.
TEST(ProgramVerifier, FindsItsWayBackAfterALostPairingAndStaysInItsWindow)
{
    // Lines of the result that are no lines of the source, then the rest in step again.
    std::string source;
    std::string result;
    for (int i = 1; i <= 300; ++i) {
        source += "X" + std::to_string(i) + "\r\n";
        if (i == 100) {
            for (int k = 0; k < 10; ++k) {
                result += "Y" + std::to_string(k) + ".\r\n";
            }
        }
        // Adding 1000 and dropping the first digit pads to three places: 7 gives 1007, then "007",
        // so X7 becomes X0.007. This works for i up to 999.
        result += "X0." + std::to_string(1000 + i).substr(1) + "\r\n";
    }
    Verified verified = Verify(source, result);
    // One difference for each inserted line and none for the 201 source lines after them, so the
    // pairing was found again.
    EXPECT_EQ(verified.outcome.differences, 10u);
    EXPECT_EQ(verified.findings.front(), "extra-line 100:1 0 Y0.|");

    // Beyond the window, what does not pair again is compared line by line, and the end comes.
    std::string other;
    for (int i = 1; i <= 300; ++i) {
        other += "Z" + std::to_string(i) + ".\r\n";
    }
    verified = Verify(source, other);
    // One finding per pair of lines, neither more nor fewer: the lines were compared in place and
    // not reported as both missing and extra.
    EXPECT_EQ(verified.outcome.differences, 300u);
    EXPECT_EQ(verified.findings.front(), "differs 1:1 1 Z1.|X1");
}

// Reads one line under two encodings and checks how it is split into items, and which digits of a
// number count for its value.
TEST(CommandedLine, ReadsWordsOthersAndValues)
{
    CommandedLine line;
    line.bytes = "N10 G01 X-01.250 (X9) #1=2 Y 5 \x83\x58Z.0";
    ReadCommandedLine(line, TextEncoding::Cp932);
    // The seven items are N, G, X, the text #1=2, Y, the double-byte character and Z. The comment
    // (X9) gives none, so its X is not taken for a word.
    ASSERT_EQ(line.items.size(), 7u);
    EXPECT_EQ(line.items[2].letter, 'X');
    EXPECT_EQ(line.items[2].text, "-01.250");
    EXPECT_TRUE(line.items[2].negative && line.items[2].hasPoint);
    // Zeros before the first and after the last digit that counts are dropped, so -01.250 and
    // -1.25 read alike. The sign is held apart in negative.
    EXPECT_EQ(line.items[2].significant, "1.25");
    // The power of ten of the last digit that counts: the 5 in 1.25 stands for hundredths, hence
    // -2.
    EXPECT_EQ(line.items[2].lastPower, -2);
    EXPECT_EQ(line.items[3].kind, CommandedItem::Kind::Other);
    EXPECT_EQ(line.items[3].text, "#1=2");
    EXPECT_EQ(line.items[4].text, "5");
    // The item's text leaves out the blank between letter and number, while Written gives the word
    // as it stands in the line.
    EXPECT_EQ(line.Written(line.items[4]), "Y 5");
    // A double-byte character whose second byte is "X" is no letter.
    EXPECT_EQ(line.items[5].text, "\x83\x58");
    EXPECT_EQ(line.items[6].letter, 'Z');
    // Zero has no digit that counts, so an empty significant goes with isNumber being true. Code
    // that tests only for empty digits would confuse .0 with a word that has no number.
    EXPECT_TRUE(line.items[6].isNumber && line.items[6].significant.empty());
    // In UTF-8 the same bytes are a byte beyond ASCII and a word "X" without a number.
    ReadCommandedLine(line, TextEncoding::Utf8);
    // The second reading replaces the items of the first instead of adding to them: 8, not 15. The
    // lone byte is item 5, which moves X to 6 and Z to 7.
    ASSERT_EQ(line.items.size(), 8u);
    EXPECT_EQ(line.items[6].letter, 'X');
    EXPECT_FALSE(line.items[6].isNumber);
}

// Opened as binary so that line breaks reach the test byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every real program converted under every option set verifies against its source.
TEST(CorpusVerify, EveryConversionVerifiesAgainstItsSource)
{
    const fs::path corpus = DOTSHIFT_CORPUS_DIR;
    // Without the corpus directory the test is skipped and does not fail, so the other tests can
    // run without those programs.
    if (!fs::is_directory(corpus)) {
        GTEST_SKIP() << "no corpus at " << corpus;
    }
    int verified = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        // Only files directly in the directory are taken; subdirectories and .md files are passed
        // over.
        if (!entry.is_regular_file() || entry.path().extension() == ".md") {
            continue;
        }
        const std::string source = ReadAll(entry.path());
        for (const auto direction :
             {ConversionDirection::WithPoint, ConversionDirection::WithoutPoint}) {
            // Each file goes through 48 option sets: 2 directions, 6 increments, 2 settings for
            // trailing zeros and 2 alignments. The cast relies on the values of Increment running
            // from 1 to 6.
            for (int places = 1; places <= 6; ++places) {
                for (const bool noTrailingZeros : {false, true}) {
                    for (const int align : {0, 3}) {
                        ConversionOptions options;
                        options.direction = direction;
                        options.increment = static_cast<Increment>(places);
                        options.noTrailingZeros = noTrailingZeros;
                        options.alignDigits = align;
                        std::string converted;
                        ConversionStream stream(
                            options, EolMode::CrLf, TextEncoding::Cp932,
                            [&](std::string_view bytes) { converted.append(bytes); });
                        // The whole program is fed at once, but converted is complete only after
                        // Finish, whose result also tells whether the conversion failed.
                        stream.Feed(source);
                        if (stream.Finish()) {
                            continue;  // a word that is no number: nothing was converted
                        }
                        // Has to get the same options as the conversion, since they decide which
                        // words may change and by how much.
                        ProgramVerifier verifier(options);
                        std::string first;
                        const VerifyOutcome outcome = verifier.Verify(
                            ReaderOfBytes(source), TextEncoding::Cp932, ReaderOfBytes(converted),
                            TextEncoding::Cp932, [&](const VerifyDifference& d) {
                                // Rounded words are expected when points are removed, so only the
                                // first real difference is kept for the failure message.
                                if (first.empty() && d.finding != VerifyFinding::Rounded) {
                                    first = std::to_string(d.resultLine) + ": " +
                                            std::string(d.resultText);
                                }
                            });
                        EXPECT_TRUE(outcome.Same())
                            << entry.path() << " places " << places << " at " << first;
                        ++verified;
                    }
                }
            }
        }
    }
    // Fails when the directory exists but nothing in it could be converted; otherwise the test
    // would pass without comparing anything.
    EXPECT_GT(verified, 0);
}

}  // namespace
