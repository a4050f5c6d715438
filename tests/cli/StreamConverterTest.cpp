// The command line's conversion stream, fed through a pipe piece by piece.
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/StreamConverter.h"
#include "engine/LineConverter.h"
#include "engine/NumberError.h"
#include "engine/Review.h"

using namespace dotshift;
using namespace dotshift::cli;

namespace {

// ト: in UTF-8 its last byte 0x88 would be a CP932 lead byte taking the next one.
constexpr const char* kToUtf8 = "\xE3\x83\x88";

struct PipedRun {
    std::string output;
    std::vector<std::string> review;  // changed words and warnings, in the order they came
    std::size_t pieces = 0;
    std::size_t piecesInAtFirstOutput = 0;  // 0: no output came before the input ended
    std::optional<ConversionFailure> failure;
};

// Converts `input` arriving through a pipe: each next piece goes in once the converter has read
// what was there, so the run sees the input end only after its last piece.
PipedRun ConvertPiped(const std::string& input, std::optional<TextEncoding> encoding,
                      ConversionDirection direction, bool changedWords = true)
{
    constexpr std::size_t kPieceBytes = 16 * 1024;  // well below a pipe's room
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    PipedRun run;
    std::size_t fed = 0;
    auto feedNext = [&] {
        if (fds[1] < 0) {
            return;
        }
        if (fed == input.size()) {
            ::close(fds[1]);
            fds[1] = -1;
            return;
        }
        const std::size_t size = std::min(kPieceBytes, input.size() - fed);
        EXPECT_EQ(::write(fds[1], input.data() + fed, size), static_cast<ssize_t>(size));
        fed += size;
        ++run.pieces;
    };
    feedNext();
    ConversionOptions options;
    options.direction = direction;
    StreamConverter converter(options, EolMode::Keep);
    ReviewHooks hooks;
    if (changedWords) {
        hooks.change = [&](const ChangedWord& change) {
            run.review.push_back(std::to_string(change.line) + ":" + std::to_string(change.column) +
                                 " " + change.before + " -> " + change.after);
        };
    }
    hooks.warning = [&](const ReviewWarning& warning) {
        run.review.push_back(std::to_string(warning.line) + ":" + std::to_string(warning.column) +
                             " " + warning.MessageEn());
    };
    run.failure = converter.Run(
        fds[0], encoding,
        [&](std::string_view bytes) {
            if (run.output.empty() && fed < input.size()) {
                run.piecesInAtFirstOutput = run.pieces;
            }
            run.output += bytes;
        },
        [&](std::size_t) { feedNext(); }, hooks);
    if (fds[1] >= 0) {
        ::close(fds[1]);
    }
    ::close(fds[0]);
    return run;
}

// Where two long texts part, with a little of each from there (not a diff of megabytes).
std::string FirstDifference(const std::string& actual, const std::string& expected)
{
    if (actual == expected) {
        return "";
    }
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    return "differ at byte " + std::to_string(at) + " of " + std::to_string(actual.size()) + " / " +
           std::to_string(expected.size()) + ": '" + actual.substr(at, 40) + "' / '" +
           expected.substr(at, 40) + "'";
}

// 1.5 MB and more of ASCII lines: several batches of output.
std::string AsciiLines(const std::string& line)
{
    std::string lines;
    for (int i = 0; i < 90000; ++i) {
        lines += line;
    }
    return lines;
}

TEST(StreamConverter, AsciiInputIsWrittenBeforeItEnds)
{
    const std::string input = AsciiLines("G01X1250Y-500Z33\n");
    for (const auto encoding :
         {std::optional<TextEncoding>(), std::optional(TextEncoding::Cp932)}) {
        const PipedRun run = ConvertPiped(input, encoding, ConversionDirection::WithPoint);
        ASSERT_FALSE(run.failure) << run.failure->message;
        EXPECT_GT(run.piecesInAtFirstOutput, 0u) << "held until the input ended";
        EXPECT_LT(run.piecesInAtFirstOutput, run.pieces / 2);
        EXPECT_EQ(FirstDifference(run.output, AsciiLines("G01X1.250Y-0.500Z0.033\n")), "");
    }
}

// A byte beyond ASCII long after the start still decides the encoding of its own line and of the
// lines after it, and the comment state the ASCII lines left goes on into that line: the result,
// its changed words and warnings are those of one pass in the encoding finally decided.
TEST(StreamConverter, ALateByteBeyondAsciiDecidesTheEncodingOfItsLine)
{
    // Read backwards, ")" opens a comment that the next line starts in.
    const std::string ascii = AsciiLines("G01X1.25Y2.5\nG04P1.5\nG01X1.5 (Y2.5\n") + "X1.5)\n";
    // In CP932, 0x88 takes the X: no letter, so X1.5 is left as it is.
    const std::string decidingLine = "G01" + std::string(kToUtf8) + "X1.5(Y2.5\n";
    struct Row {
        std::string name;
        std::string tail;
        TextEncoding decided;
        std::string convertedLine;
    };
    for (const Row& row : {
             Row{"valid UTF-8 to the end", decidingLine + "X2.5\n", TextEncoding::Utf8,
                 "G01" + std::string(kToUtf8) + "X1500(Y2.5\n"},
             Row{"a byte that is no UTF-8 after it", decidingLine + "(\x83\x67)X2.5\n",
                 TextEncoding::Cp932, "G01" + std::string(kToUtf8) + "X1.5(Y2.5\n"},
         }) {
        const std::string input = ascii + row.tail;
        const PipedRun run = ConvertPiped(input, std::nullopt, ConversionDirection::WithoutPoint);
        const PipedRun onePass =
            ConvertPiped(input, row.decided, ConversionDirection::WithoutPoint);
        ASSERT_FALSE(run.failure) << row.name << ": " << run.failure->message;
        ASSERT_FALSE(onePass.failure) << row.name;
        EXPECT_GT(run.piecesInAtFirstOutput, 0u) << row.name;
        EXPECT_EQ(FirstDifference(run.output, onePass.output), "") << row.name;
        EXPECT_TRUE(run.review == onePass.review) << row.name;
        EXPECT_NE(run.output.find("\n" + row.convertedLine), std::string::npos) << row.name;
    }
}

// The lines converted and reviewed one at a time, each whole, as a stream reports them: a line's
// changed words, then its warnings; the file's warnings last.
PipedRun ConvertedOneByOne(const std::vector<std::string>& lines, ConversionDirection direction)
{
    ConversionOptions options;
    options.direction = direction;
    LineConverter converter(options);
    converter.SetNoteKeptWords(true);
    Reviewer reviewer(options, true);
    PipedRun run;
    auto passFindings = [&] {
        for (const ChangedWord& change : reviewer.TakeChanges()) {
            run.review.push_back(std::to_string(change.line) + ":" + std::to_string(change.column) +
                                 " " + change.before + " -> " + change.after);
        }
        for (const ReviewWarning& warning : reviewer.TakeWarnings()) {
            run.review.push_back(std::to_string(warning.line) + ":" +
                                 std::to_string(warning.column) + " " + warning.MessageEn());
        }
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        run.output += converter.ConvertLine(lines[i]) + "\n";
        reviewer.ReviewLine(i + 1, lines[i], converter);
        passFindings();
    }
    reviewer.Finish();
    passFindings();
    return run;
}

// A line of about 400 KB: longer than a batch.
std::string LongLine(const std::string& words)
{
    std::string line;
    while (line.size() < 400000) {
        line += words;
    }
    return line;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(StreamConverter, ALongLineComesOutAsIfTakenWhole)
{
    // Comments carried into and out of the long line, feed modes and dwells it sets and
    // ends, words rounded, words already in the target notation.
    const std::vector<std::string> lines = {
        "G01X1.5)",
        "G95F1.5",
        LongLine("X1.5)Y2.5(Z3.5 F2.5G04P1.5X1.23456 ") + "G93",
        "F2.5X1000(",
        LongLine("X1.5Y2.5Z3.5"),
        "X7.5",
    };
    const PipedRun run =
        ConvertPiped(Joined(lines), TextEncoding::Cp932, ConversionDirection::WithoutPoint);
    const PipedRun expected = ConvertedOneByOne(lines, ConversionDirection::WithoutPoint);
    ASSERT_FALSE(run.failure) << run.failure->message;
    EXPECT_EQ(FirstDifference(run.output, expected.output), "");
    ASSERT_EQ(run.review.size(), expected.review.size());
    EXPECT_TRUE(run.review == expected.review);
}

TEST(StreamConverter, ALongLineThatCannotBeConvertedIsNotWrittenNorReviewed)
{
    // The last word that cannot be read is named, after one whose converted text would have
    // been reviewed; the lines before it in its batch are not written either. With changed words
    // kept and without.
    const std::vector<std::string> lines = {
        "X1.5",
        "X1.23456",
        LongLine("X1.23456Y2.5") + "X1.2.3" + LongLine("Y2.5") + "Z1.5.5" + "X1.5",
    };
    const std::string rounded = "2:1 X1.23456 was rounded: its value changed by 0.00044";
    for (const bool changedWords : {true, false}) {
        const PipedRun run = ConvertPiped(Joined(lines), TextEncoding::Cp932,
                                          ConversionDirection::WithoutPoint, changedWords);
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(run.failure->line, 3u);
        EXPECT_NE(run.failure->message.find("'Z1.5.5'"), std::string::npos) << run.failure->message;
        EXPECT_EQ(run.output, "");
        const auto expected =
            changedWords
                ? std::vector<std::string>{"1:1 X1.5 -> X1500", "2:1 X1.23456 -> X1235", rounded}
                : std::vector<std::string>{rounded};
        EXPECT_EQ(run.review, expected) << changedWords;
    }
}

}  // namespace
