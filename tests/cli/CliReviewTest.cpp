// The review from the command line: warnings on standard error, --check, --report.
#include "cli/CliFixture.h"

using dotshift::testing::Cli;

namespace {

const std::string kProgram = "G95\r\nG01 X1.23456 F0.2\r\nX2.5\r\n";

TEST_F(Cli, WarningsGoToStandardErrorInTheGnuForm)
{
    Write("part.nc", kProgram);
    auto result = Run("--to nopoint --increment 0.001 part.nc -o out.nc");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Read("out.nc"), "G95\r\nG01 X1235F200\r\nX2500\r\n");  // the output is unchanged
    EXPECT_EQ(result.err,
              "part.nc:2: warning: X1.23456 was rounded: its value changed by 0.00044 [rounded]\n"
              "part.nc:2: warning: F0.2 converted while G95 is in effect [feed-mode]\n");

    result = Run("--to nopoint --increment 0.001 --no-warnings part.nc -o quiet.nc");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Read("quiet.nc"), Read("out.nc"));
}

TEST_F(Cli, CheckWritesNothingAndTellsByItsStatus)
{
    Write("warned.nc", kProgram);
    Write("clean.nc", "X1.5\r\n");
    Write("broken.nc", "X1.2.3\r\n");
    const auto warned = Run("--to nopoint --increment 0.001 --check warned.nc -o out.nc");
    EXPECT_EQ(warned.status, 3);
    EXPECT_FALSE(std::filesystem::exists(Path("out.nc")));
    EXPECT_EQ(warned.out, "");
    EXPECT_NE(warned.err.find("[rounded]"), std::string::npos);
    EXPECT_EQ(Run("--to nopoint --increment 0.001 --check clean.nc").status, 0);
    EXPECT_EQ(Run("--to nopoint --increment 0.001 --check clean.nc").out, "");
    EXPECT_EQ(Run("--to nopoint --increment 0.001 --check broken.nc warned.nc").status, 1);
}

TEST_F(Cli, ReportListsEveryChangedWordAndWarningAsJsonLines)
{
    Write("part.nc", kProgram);
    const auto result =
        Run("--to nopoint --increment 0.001 --no-warnings --report review.jsonl part.nc -o o.nc");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Read("review.jsonl"),
              "{\"file\":\"part.nc\",\"line\":2,\"column\":5,\"before\":\"X1.23456\",\"after\":"
              "\"X1235\"}\n"
              "{\"file\":\"part.nc\",\"line\":2,\"column\":14,\"before\":\"F0.2\",\"after\":"
              "\"F200\"}\n"
              "{\"file\":\"part.nc\",\"line\":2,\"column\":5,\"word\":\"X1.23456\",\"kind\":"
              "\"rounded\",\"message\":\"X1.23456 was rounded: its value changed by 0.00044\"}\n"
              "{\"file\":\"part.nc\",\"line\":2,\"column\":14,\"word\":\"F0.2\",\"kind\":"
              "\"feed-mode\",\"message\":\"F0.2 converted while G95 is in effect\"}\n"
              "{\"file\":\"part.nc\",\"line\":3,\"column\":1,\"before\":\"X2.5\",\"after\":"
              "\"X2500\"}\n");
    // On standard output only where it cannot mix with the program.
    EXPECT_EQ(Run("--to nopoint --increment 0.001 --report - part.nc").status, 2);
    EXPECT_EQ(Run("--to nopoint --increment 0.001 --check --report - part.nc").out,
              Read("review.jsonl"));
}

}  // namespace
