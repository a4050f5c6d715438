/*
 * Checks what a ProgressMeter leaves in a temporary file: nothing for an update right after its
 * start, and with a delay of zero a bar that is cleared again. Each meter lives in an inner block,
 * so its destructor has run before the file is read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/ProgressMeter.h"

#include "cli/FileContents.h"

using namespace dotshift::cli;

namespace {

std::string Contents(std::FILE* file)
{
    return dotshift::testing::FileContents(file);
}

TEST(ProgressMeter, QuietAtFirstThenABarThatIsClearedAtTheEnd)
{
    std::FILE* quiet = std::tmpfile();
    {
        ProgressMeter meter(quiet, 100);
        meter.Update(50, "part.nc");
    }
    EXPECT_EQ(Contents(quiet), "");
    std::fclose(quiet);

    std::FILE* shown = std::tmpfile();
    {
        ProgressMeter meter(shown, 200, std::chrono::milliseconds(0));
        meter.Update(100, "part.nc");
    }
    const std::string text = Contents(shown);
    // 100 of 200 is half, so 15 of the 30 places are filled.
    EXPECT_NE(text.find("[###############...............]  50%"), std::string::npos) << text;
    EXPECT_NE(text.find("part.nc"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K");  // the bar is gone before anything else
    std::fclose(shown);
}

}  // namespace
