// dotshift-cli as a script calls it: the real binary, real files, exit statuses and messages.
#include "CliFixture.h"

namespace fs = std::filesystem;
using namespace dotshift::testing;

namespace {

// The input breaks its lines with LF, yet the output has CR LF, the default; the last line had no
// break and gets none. Messages use <stdin> where a file name would stand.
TEST_F(Cli, ConvertsStandardInputToStandardOutput)
{
    Write("in.nc", "O100\nN10 G01 X1000 Y-2500 F300\nX5");
    const CliResult r = Run(kPoint, "in.nc");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "O100\r\nN10 G01 X1.000Y-2.500F0.300\r\nX0.005");
    EXPECT_EQ(r.err,
              "<stdin>:2: warning: feed per minute: F300 was converted to F0.300; where the "
              "control reads a feed without a point in whole units (F300 = 300 per "
              "minute), keep F (add it to the kept letters) [feed]\n"
              "<stdin>: warnings by kind: feed 1\n");
}

TEST_F(Cli, OptionsReachTheConverter)
{
    Write("in.nc", "G01 X1000 F300\r\n");
    struct Row {
        std::string args;
        std::string expected;
    };
    // The list after --keep replaces the default one: with F in it F300 stays, and with no letters
    // at all even G01 is converted, to G0.001. The increment also sets the decimals: 1000 times
    // 0.1 is written 100.0, with one place.
    for (const auto& row : {
             Row{std::string(kPoint) + " --no-trailing-zeros", "G01 X1.0F0.3\r\n"},
             Row{std::string(kPoint) + " --align 3", "G01 X   1.000F   0.300\r\n"},
             Row{std::string(kPoint) + " --keep ONGMSDHTPF", "G01 X1.000F300\r\n"},
             Row{std::string(kPoint) + " --keep ''", "G0.001X1.000F0.300\r\n"},
             Row{"--to point --increment 0.1", "G01 X100.0F30.0\r\n"},
             Row{std::string(kPoint) + " --eol lf", "G01 X1.000F0.300\n"},
         }) {
        const CliResult r = Run(row.args + " in.nc");
        EXPECT_EQ(r.status, 0) << row.args << r.err;
        EXPECT_EQ(r.out, row.expected) << row.args;
    }
}

// A lone CR, a lone LF and CR LF each end a line. With keep each comes back as it was; by default
// all become CR LF. A4.5 ends the file without a break in both runs.
TEST_F(Cli, KeepsEachBreakAndTheMissingFinalOne)
{
    Write("in.nc", "X1.5\rY2.5\nZ3.5\r\nA4.5");
    EXPECT_EQ(Run(std::string(kNoPoint) + " --eol keep in.nc").out, "X1500\rY2500\nZ3500\r\nA4500");
    EXPECT_EQ(Run(std::string(kNoPoint) + " in.nc").out, "X1500\r\nY2500\r\nZ3500\r\nA4500");
}

TEST_F(Cli, WritesFilesToTheChosenPlace)
{
    Write("a.nc", "X1.5\r\n");
    Write("b.nc", "Y2.5\r\n");
    fs::create_directories(Path("out"));

    EXPECT_EQ(Run(std::string(kNoPoint) + " a.nc -o result.nc").status, 0);
    EXPECT_EQ(Read("result.nc"), "X1500\r\n");

    EXPECT_EQ(Run(std::string(kNoPoint) + " a.nc b.nc --out-dir out").status, 0);
    EXPECT_EQ(Read("out/a.nc"), "X1500\r\n");
    EXPECT_EQ(Read("out/b.nc"), "Y2500\r\n");

    // This run must come last, because it replaces the sources that the runs above read.
    EXPECT_EQ(Run(std::string(kNoPoint) + " --in-place a.nc b.nc").status, 0);
    EXPECT_EQ(Read("a.nc"), "X1500\r\n");
    EXPECT_EQ(Read("b.nc"), "Y2500\r\n");
    EXPECT_EQ(TemporaryFiles(), "");
}

// A word reaches to the next address letter, spaces included, so "X1 2" is one word whose number
// "1 2" cannot be read. The failed file leaves an earlier result untouched, and the next file
// still converts although the status is 1.
TEST_F(Cli, NumberErrorNamesFileLineAndWordAndWritesNothing)
{
    Write("good.nc", "X1000\r\n");
    Write("part.nc", "X1000\r\nG01 X1 2 Y5\r\nX3\r\n");
    fs::create_directories(Path("out"));
    Write("out/part.nc", "old result\r\n");

    const CliResult r = Run(std::string(kPoint) + " part.nc good.nc --out-dir out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "part.nc:2: 'X1 2': '1 2' は浮動小数点数ではありません\n");
    EXPECT_EQ(Read("out/part.nc"), "old result\r\n");
    EXPECT_EQ(Read("out/good.nc"), "X1.000\r\n");

    // For a failure in place, the source must keep even its first line, which could have been
    // converted.
    const CliResult inPlace = Run(std::string(kPoint) + " --in-place part.nc");
    EXPECT_EQ(inPlace.status, 1);
    EXPECT_EQ(Read("part.nc"), "X1000\r\nG01 X1 2 Y5\r\nX3\r\n");
}

// A missing file and a folder are both reported as files that cannot be opened, and neither stops
// good.nc after them. One failure is enough for status 1.
TEST_F(Cli, OtherFailuresAreNamedAndTheRestConverts)
{
    Write("good.nc", "X1000\r\n");
    fs::create_directories(Path("folder.nc"));
    fs::create_directories(Path("out"));

    const CliResult r = Run(std::string(kPoint) + " missing.nc folder.nc good.nc --out-dir out");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.nc: cannot open"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("folder.nc: cannot open"), std::string::npos) << r.err;
    EXPECT_EQ(Read("out/good.nc"), "X1.000\r\n");

    // The message names the input first and then the output that could not be written.
    const CliResult unwritable = Run(std::string(kPoint) + " good.nc -o no/such/folder/x.nc");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("good.nc: cannot write no/such/folder/x.nc"), std::string::npos)
        << unwritable.err;
}

TEST_F(Cli, UsageErrorsEndWithStatusTwo)
{
    Write("a.nc", "X1\r\n");
    Write("b.nc", "X1\r\n");
    // Status 2 is for arguments that make no valid run, as against 1 for files that fail. Each row
    // has one fault of its own, and some message must appear.
    for (const std::string& args : {
             std::string("a.nc"),                    // no direction or increment
             std::string("--to point a.nc"),         // no increment
             std::string("--increment 0.001 a.nc"),  // no direction
             std::string("--to up --increment 0.001 a.nc"),
             std::string("--to point --increment 0.002 a.nc"),
             std::string(kPoint) + " --align 6 a.nc",
             std::string(kPoint) + " --keep X1 a.nc",
             std::string(kPoint) + " a.nc b.nc",  // where would both go?
             std::string(kPoint) + " a.nc -o x.nc --in-place",
             std::string(kPoint) + " --bogus a.nc",
         }) {
        const CliResult r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err, "") << args;
    }
    // One of the rows has --in-place, so the source is read again to show that a refused run
    // converts nothing.
    EXPECT_EQ(Read("a.nc"), "X1\r\n");
}

TEST_F(Cli, HelpAndVersion)
{
    const CliResult version = Run("--version");
    EXPECT_EQ(version.status, 0);
    // The number is compared exactly, so it has to be changed here with each new version.
    EXPECT_EQ(version.out, "1.17\n");
    const CliResult help = Run("--help");
    EXPECT_EQ(help.status, 0);
    // Only the presence of the options is checked; the wording of the help stays free.
    for (const char* option : {"--to", "--increment", "--no-trailing-zeros", "--align", "--keep",
                               "--eol", "--out-dir", "--in-place", "--jobs", "Example"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
