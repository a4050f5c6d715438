#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "cli/InOrderOutput.h"

#include "cli/FileContents.h"

using namespace dotshift::cli;

namespace {

std::string Contents(std::FILE* file)
{
    return dotshift::testing::FileContents(file);
}

struct Outputs {
    std::FILE* errors = std::tmpfile();
    ProgressMeter meter{nullptr, 0};
    std::string report;
    ~Outputs() { std::fclose(errors); }
};

TEST(InOrderOutput, TextOfLaterFilesWaitsForTheFilesBeforeThem)
{
    Outputs o;
    InOrderOutput out(3, o.errors, o.meter, [&](std::string_view bytes) { o.report += bytes; });
    out.Error(2, "c1\n");
    out.Report(2, "{c}\n");
    out.Error(1, "b1\n");
    out.Error(0, "a1\n");  // the first file's text goes out at once
    EXPECT_EQ(Contents(o.errors), "a1\n");
    out.Finish(2);
    out.Error(1, "b2\n");
    EXPECT_EQ(Contents(o.errors), "a1\n");
    out.Report(0, "{a}\n");
    out.Finish(0);  // the second file's turn: what it holds goes out, the rest as it comes
    EXPECT_EQ(Contents(o.errors), "a1\nb1\nb2\n");
    out.Error(1, "b3\n");
    out.Report(1, "{b}\n");
    EXPECT_EQ(Contents(o.errors), "a1\nb1\nb2\nb3\n");
    out.Finish(1);  // the third had finished: all of it goes out
    EXPECT_EQ(Contents(o.errors), "a1\nb1\nb2\nb3\nc1\n");
    EXPECT_EQ(out.FinishReport(), std::nullopt);
    EXPECT_EQ(o.report, "{a}\n{b}\n{c}\n");
}

TEST(InOrderOutput, AFileThatHoldsTooMuchWaitsForItsTurn)
{
    Outputs o;
    InOrderOutput out(
        2, o.errors, o.meter, [&](std::string_view bytes) { o.report += bytes; }, 10);
    // The second file goes on only once it is its turn, so its text is never held beyond the
    // limit; the order stays.
    std::thread second([&] {
        out.Report(1, "{second, more than ten bytes}\n");
        out.Report(1, "{second again}\n");
        out.Finish(1);
    });
    out.Report(0, "{first}\n");
    out.Finish(0);
    second.join();
    EXPECT_EQ(out.FinishReport(), std::nullopt);
    EXPECT_EQ(o.report, "{first}\n{second, more than ten bytes}\n{second again}\n");
}

TEST(InOrderOutput, AReportThatCannotBeWrittenStopsButTheFilesGoOn)
{
    Outputs o;
    int writes = 0;
    InOrderOutput out(2, o.errors, o.meter, [&](std::string_view) {
        ++writes;
        throw std::runtime_error("No space left on device");
    });
    out.Report(0, std::string(2 << 20, 'x'));  // large enough to be written at once
    out.Error(0, "a\n");
    out.Finish(0);
    out.Report(1, "{b}\n");
    out.Finish(1);
    EXPECT_EQ(out.FinishReport(), "No space left on device");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Contents(o.errors), "a\n");
}

}  // namespace
