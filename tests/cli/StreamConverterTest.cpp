// The command line's conversion stream, fed through a pipe piece by piece.
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/StreamConverter.h"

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
                      ConversionDirection direction)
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
    hooks.change = [&](const ChangedWord& change) {
        run.review.push_back(std::to_string(change.line) + ":" + std::to_string(change.column) +
                             " " + change.before + " -> " + change.after);
    };
    hooks.warning = [&](const ReviewWarning& warning) {
        run.review.push_back(std::to_string(warning.line) + ":" + std::to_string(warning.column) +
                             " " + warning.messageEn);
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

}  // namespace
