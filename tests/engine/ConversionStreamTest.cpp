// The conversion stream as the desktop run drives it: stopped after a line, the whole review kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ConversionStream.h"

using namespace dotshift;

namespace {

ConversionOptions IntoPoint()
{
    ConversionOptions options;
    options.direction = ConversionDirection::WithPoint;
    options.increment = Increment::Thousandth;
    return options;
}

// The input fed in chunks of `chunk` bytes; stopped after line `stopAfter` (0: never).
struct Fed {
    std::string output;
    std::optional<ConversionFailure> failure;
    std::size_t lastLineSeen = 0;
    std::size_t warnings = 0;
};

Fed Feed(const std::string& input, std::size_t chunk, std::size_t stopAfter)
{
    Fed fed;
    ConversionStream stream(IntoPoint(), EolMode::CrLf, TextEncoding::Cp932,
                            [&fed](std::string_view bytes) { fed.output += bytes; });
    stream.KeepFindings(input.size());
    stream.SetAfterLine([&](std::size_t line) {
        fed.lastLineSeen = line;
        return line != stopAfter;
    });
    for (std::size_t at = 0;
         at < input.size() && stream.Feed(std::string_view(input).substr(at, chunk)); at += chunk) {
    }
    fed.failure = stream.Finish();
    fed.warnings = stream.Findings().WarningCount();
    return fed;
}

TEST(ConversionStream, StoppedAfterALineWritesExactlyTheLinesUpToIt)
{
    std::string many;
    std::string manyConverted;
    for (int i = 0; i < 40000; ++i) {
        many += "X1000Y2.5\r\n";  // Y2.5 is kept: "mixed", since X changes
        manyConverted += "X1.000Y2.5\r\n";
    }
    std::string longLine;
    std::string longConverted;
    for (int i = 0; i < 60000; ++i) {
        longLine += "X1000";
        longConverted += "X1.000";
    }
    struct Row {
        const char* name;
        std::string input;
        std::size_t stopAfter;
        std::string expected;
        std::size_t mixed;  // words already with a point, in a file where others changed
    };
    for (const auto& row :
         {Row{"in the first batch", many, 3, manyConverted.substr(0, 3 * 12), 3},
          Row{"batches later", many, 39999, manyConverted.substr(0, 39999 * 12), 39999},
          Row{"after a long line", "X1\r\n" + longLine + "\r\nX2\r\n", 2,
              "X0.001\r\n" + longConverted + "\r\n", 0},
          Row{"after a line ended by a lone CR", "X1\rX2\rX3", 2, "X0.001\r\nX0.002\r\n", 0}}) {
        for (const std::size_t chunk : {std::size_t{7}, std::size_t{1} << 20}) {
            const Fed fed = Feed(row.input, chunk, row.stopAfter);
            EXPECT_FALSE(fed.failure) << row.name;
            EXPECT_EQ(fed.lastLineSeen, row.stopAfter) << row.name << ", chunks of " << chunk;
            EXPECT_TRUE(fed.output == row.expected)
                << row.name << ", chunks of " << chunk << ": " << fed.output.size() << " bytes, "
                << row.expected.size() << " expected";
            // Once a word changed, a word kept is "mixed" as it comes, stopped or not.
            EXPECT_EQ(fed.warnings, row.mixed) << row.name;
        }
    }
    // Not stopped, the same program is whole, with its file-wide findings.
    const Fed whole = Feed(many, 1 << 20, 0);
    EXPECT_TRUE(whole.output == manyConverted);
    EXPECT_EQ(whole.lastLineSeen, 40000u);
    EXPECT_GT(whole.warnings, 0u);
}

}  // namespace

namespace {

// A word already in the target notation is "mixed" only in a file where another word changed:
// the words before the first change wait for it and then come first, those after it come as
// they are found, and nothing is held to the end.
TEST(ConversionStream, MixedWordsComeInLineOrderOnceAWordChanged)
{
    struct Row {
        const char* program;
        std::vector<std::size_t> mixedLines;
    };
    for (const auto& row : {Row{"X1.5\r\nX2.5\r\nX1000\r\nX3.5\r\nY4.5 X5\r\n", {1, 2, 4, 5}},
                            Row{"X1.5\r\nX2.5\r\n", {}}, Row{"X1.5\r\nX2", {1}}}) {
        std::vector<std::size_t> lines;
        ReviewHooks hooks;
        hooks.warning = [&](const ReviewWarning& warning) {
            EXPECT_EQ(warning.kind, WarningKind::Mixed) << row.program;
            lines.push_back(warning.line);
        };
        std::string output;
        ConversionStream stream(
            IntoPoint(), EolMode::CrLf, TextEncoding::Cp932,
            [&](std::string_view bytes) { output += bytes; }, hooks);
        stream.Feed(row.program);
        EXPECT_FALSE(stream.Finish()) << row.program;
        EXPECT_EQ(lines, row.mixedLines) << row.program;
    }
}

}  // namespace

namespace {

// Many batches, reviewed on the review thread while the next ones are converted: each line's
// changed words and warnings reach the hooks before its bytes are written, all of them and in
// line order.
TEST(ConversionStream, FindingsOfManyBatchesComeInOrderBeforeTheirLines)
{
    std::string program;
    for (int i = 0; i < 120000; ++i) {
        program += i % 7 == 0 ? "X1000 Y2.5\r\n" : "X1000 Y-25 Z3\r\n";  // Y2.5: "mixed"
    }
    std::size_t linesWritten = 0;
    std::vector<std::size_t> changeLines;
    std::vector<std::size_t> warningLines;
    ReviewHooks hooks;
    hooks.change = [&](const ChangedWord& change) {
        EXPECT_GT(change.line, linesWritten);
        changeLines.push_back(change.line);
    };
    hooks.warning = [&](const ReviewWarning& warning) {
        EXPECT_GT(warning.line, linesWritten);
        warningLines.push_back(warning.line);
    };
    std::string output;
    ConversionStream stream(
        IntoPoint(), EolMode::CrLf, TextEncoding::Cp932,
        [&](std::string_view bytes) {
            output += bytes;
            linesWritten += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        },
        hooks);
    for (std::size_t at = 0; at < program.size(); at += 100000) {
        ASSERT_TRUE(stream.Feed(std::string_view(program).substr(at, 100000)));
    }
    ASSERT_FALSE(stream.Finish());
    EXPECT_EQ(linesWritten, 120000u);
    std::size_t expectedChanges = 0;
    for (std::size_t line = 1; line <= 120000; ++line) {
        expectedChanges += (line - 1) % 7 == 0 ? 1 : 3;
    }
    EXPECT_EQ(changeLines.size(), expectedChanges);
    EXPECT_TRUE(std::is_sorted(changeLines.begin(), changeLines.end()));
    EXPECT_EQ(warningLines.size(), (120000u + 6) / 7);
    EXPECT_TRUE(std::is_sorted(warningLines.begin(), warningLines.end()));
}

// A writer that fails in the middle of a long program: its error passes through while batches
// wait for or are in their review, what was written is the start of the program in order, and
// the stream goes without waiting forever.
TEST(ConversionStream, AWriterThatFailsStopsTheRunWithBatchesInReview)
{
    std::string program;
    std::string converted;
    for (int i = 0; i < 200000; ++i) {
        program += "X1000Y2000\r\n";
        converted += "X1.000Y2.000\r\n";
    }
    for (const int failingWrite : {1, 2, 5}) {
        std::string output;
        int writes = 0;
        bool thrown = false;
        {
            ConversionStream stream(IntoPoint(), EolMode::CrLf, TextEncoding::Cp932,
                                    [&](std::string_view bytes) {
                                        if (++writes == failingWrite) {
                                            throw std::runtime_error("disk full");
                                        }
                                        output += bytes;
                                    });
            try {
                for (std::size_t at = 0; at < program.size(); at += 65536) {
                    stream.Feed(std::string_view(program).substr(at, 65536));
                }
                stream.Finish();
            } catch (const std::runtime_error&) {
                thrown = true;
            }
        }
        EXPECT_TRUE(thrown) << failingWrite;
        EXPECT_EQ(converted.compare(0, output.size(), output), 0) << failingWrite;
    }
}

}  // namespace
