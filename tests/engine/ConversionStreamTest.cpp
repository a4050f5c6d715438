// The conversion stream as the desktop run drives it: stopped after a line, the whole review kept.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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
        many += "X1000Y2.5\r\n";  // Y2.5 is kept: "mixed" once the whole file is known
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
    };
    for (const auto& row :
         {Row{"in the first batch", many, 3, manyConverted.substr(0, 3 * 12)},
          Row{"batches later", many, 39999, manyConverted.substr(0, 39999 * 12)},
          Row{"after a long line", "X1\r\n" + longLine + "\r\nX2\r\n", 2,
              "X0.001\r\n" + longConverted + "\r\n"},
          Row{"after a line ended by a lone CR", "X1\rX2\rX3", 2, "X0.001\r\nX0.002\r\n"}}) {
        for (const std::size_t chunk : {std::size_t{7}, std::size_t{1} << 20}) {
            const Fed fed = Feed(row.input, chunk, row.stopAfter);
            EXPECT_FALSE(fed.failure) << row.name;
            EXPECT_EQ(fed.lastLineSeen, row.stopAfter) << row.name << ", chunks of " << chunk;
            EXPECT_TRUE(fed.output == row.expected)
                << row.name << ", chunks of " << chunk << ": " << fed.output.size() << " bytes, "
                << row.expected.size() << " expected";
            EXPECT_EQ(fed.warnings, 0u) << row.name;  // no file-wide finding on a part of it
        }
    }
    // Not stopped, the same program is whole, with its file-wide findings.
    const Fed whole = Feed(many, 1 << 20, 0);
    EXPECT_TRUE(whole.output == manyConverted);
    EXPECT_EQ(whole.lastLineSeen, 40000u);
    EXPECT_GT(whole.warnings, 0u);
}

}  // namespace
