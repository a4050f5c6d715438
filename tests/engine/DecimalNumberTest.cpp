/*
 * Checks reading a decimal text and writing it scaled by a power of ten, comparing digit strings
 * and not floating-point values. Tables fix which texts are readable and what shifting, rounding
 * and padding must give. A larger set of fixed and generated texts then holds the two shortcut
 * functions against ReadDecimal followed by AppendScaled, so that test is only as good as the
 * tables that check the general path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/DecimalNumber.h"

using namespace dotshift;

namespace {

std::string Scaled(std::string_view text, int shift, int maxDecimals, int minDecimals)
{
    DecimalNumber number;
    EXPECT_TRUE(ReadDecimal(text, number)) << text;
    std::string out;
    AppendScaled(number, shift, maxDecimals, minDecimals, out);
    return out;
}

TEST(ReadDecimal, AcceptsOnlyOneSignAndOnePoint)
{
    DecimalNumber number;
    // Digits may be missing on either side of the point, or on both: "-." is readable, and the
    // scaling table below writes it as 0.
    for (const char* good : {"0", "-0", "12", ".5", "5.", ".", "-.", "-.25", "007.500"}) {
        EXPECT_TRUE(ReadDecimal(good, number)) << good;
    }
    for (const char* bad : {"", "-", "1.2.3", "1-2", "1 2", "--5", "5-", "..", "-", " 1"}) {
        EXPECT_FALSE(ReadDecimal(bad, number)) << bad;
    }
}

TEST(AppendScaled, ShiftsRoundsAndWritesExactly)
{
    // The shift moves the point, then zeros at the end are dropped down to minDecimals: "1250" by
    // -3 is "1.250" with a minimum of 3 and "1.25" with 1. A half rounds away from zero: "-0.0005"
    // by 3 is -0.5 and gives "-1", while a result of zero loses its sign.
    struct Row {
        const char* text;
        int shift, maxDecimals, minDecimals;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"1250", -3, 3, 3, "1.250"},
        {"1250", -3, 3, 1, "1.25"},
        {"1000", -3, 3, 1, "1.0"},
        {"5", -3, 3, 3, "0.005"},
        {"-5", -1, 1, 1, "-0.5"},
        {"-0", -3, 3, 3, "0.000"},
        {"007", -1, 1, 1, "0.7"},
        {"1.25", 3, 0, 0, "1250"},
        {".5", 3, 0, 0, "500"},
        {"-.", 3, 0, 0, "0"},
        {"0.0004", 3, 0, 0, "0"},
        {"-0.0004", 3, 0, 0, "0"},
        {"0.0005", 3, 0, 0, "1"},
        {"-0.0005", 3, 0, 0, "-1"},
        {"999.9995", 3, 0, 0, "1000000"},
        {"0.000000001", 3, 0, 0, "0"},
        {"99999999999999999999.9999", 6, 0, 0, "99999999999999999999999900"},
        {"12345678901234567890123", -6, 6, 6, "12345678901234567.890123"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Scaled(row.text, row.shift, row.maxDecimals, row.minDecimals), row.expected)
            << row.text << " shift " << row.shift;
    }
}

}  // namespace

// The shortcuts must write exactly what the general walk writes, or nothing at all.
TEST(AppendScaled, ShortcutsAgreeWithTheGeneralWalk)
{
    std::vector<std::string> texts = {"0",        "-0",
                                      "5",        "-5",
                                      "007",      "1250",
                                      "1000",     "-00",
                                      "0.",       ".5",
                                      "-.",       ".",
                                      "5.",       "1.25",
                                      "-0.05",    "00.000",
                                      "12.3456",  "1-2",
                                      "-",        "",
                                      "1.2.3",    "999999999999999999999999",
                                      "-.000001", "0.0000001"};
    // The fixed start value gives the same texts on each run, so a failure can be repeated.
    std::uint64_t state = 12345;
    auto next = [&state](std::uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the upper ones are used.
        return (state >> 33) % bound;
    };
    // Up to 11 digits before the point and 8 behind it. Zeros are made more frequent in front, and
    // with no digits and no point the text is "" or "-", which must be refused.
    for (int i = 0; i < 20000; ++i) {
        std::string text = next(3) == 0 ? "-" : "";
        const auto before = next(12);
        for (std::uint64_t d = 0; d < before; ++d) {
            text += static_cast<char>('0' + (next(3) == 0 ? 0 : next(10)));
        }
        if (next(2) == 0) {
            text += '.';
            const auto after = next(9);
            for (std::uint64_t d = 0; d < after; ++d) {
                text += static_cast<char>('0' + next(10));
            }
        }
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        DecimalNumber number;
        const bool readable = ReadDecimal(text, number);
        for (int places = 1; places <= 6; ++places) {
            for (const int minDecimals : {1, places}) {
                std::string fast;
                std::size_t width = 0;
                if (AppendWholeScaledDown(text, places, minDecimals, width, fast)) {
                    ASSERT_TRUE(readable) << text;
                    std::string general;
                    EXPECT_EQ(AppendScaled(number, -places, places, minDecimals, general), width);
                    EXPECT_EQ(fast, general) << text << " places " << places;
                } else {
                    // A refusal must leave the output untouched, so that the general walk can
                    // still write to it.
                    EXPECT_TRUE(fast.empty());
                    // A readable whole number must be taken by the shortcut; only a point or an
                    // unreadable text excuses a refusal.
                    EXPECT_TRUE(!readable || text.find('.') != std::string::npos) << text;
                }
            }
            std::string fast;
            if (AppendDecimalScaledUp(text, places, fast)) {
                ASSERT_TRUE(readable) << text;
                std::string general;
                AppendScaled(number, places, 0, 0, general);
                EXPECT_EQ(fast, general) << text << " places " << places;
            } else {
                EXPECT_TRUE(fast.empty());
                // Refusing is allowed only where digits would be left to round: "12.3456" may be
                // refused for 3 places, but for 4 it must give "123456".
                EXPECT_TRUE(!readable ||
                            number.fractionDigits.size() > static_cast<std::size_t>(places))
                    << text;
            }
        }
    }
}
