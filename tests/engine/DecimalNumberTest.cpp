#include <gtest/gtest.h>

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
    for (const char* good : {"0", "-0", "12", ".5", "5.", ".", "-.", "-.25", "007.500"}) {
        EXPECT_TRUE(ReadDecimal(good, number)) << good;
    }
    for (const char* bad : {"", "-", "1.2.3", "1-2", "1 2", "--5", "5-", "..", "-", " 1"}) {
        EXPECT_FALSE(ReadDecimal(bad, number)) << bad;
    }
}

TEST(AppendScaled, ShiftsRoundsAndWritesExactly)
{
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
