// --verify from the command line: findings in the GNU form, the exit status, the report.
#include <string>

#include "cli/CliFixture.h"

using dotshift::testing::Cli;

namespace {

// Whole increments and numbers with a point are mixed on purpose: X1250, Y-500 and F100 change
// when points are put in, while X1.2345 already has its own.
const std::string kSource = "%\r\nO100 (PART)\r\nG00X1250Y-500\r\nG01X1.2345F100\r\nM30\r\n%\r\n";

TEST_F(Cli, VerifyTellsTheSameFromDifferentByItsStatus)
{
    Write("part.nc", kSource);
    ASSERT_EQ(Run("--to point --increment 0.001 part.nc -o point.nc").status, 0);
    // The direction and increment must be those of the conversion, as they tell how to read the
    // numbers without a point. Of the six lines four are counted; the two with % are not.
    auto result = Run("--verify part.nc point.nc --to point --increment 0.001");
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "point.nc: commands the values of part.nc (4 lines)\n");
    EXPECT_EQ(result.err, "");

    // Into increments X1.2345 is rounded: the same, and listed.
    ASSERT_EQ(Run("--to nopoint --increment 0.001 part.nc -o whole.nc").status, 0);
    // 1.2345 is 1234.5 increments, written as 1235. Such rounding is listed but is no difference,
    // so the status stays 0.
    result = Run("--verify part.nc whole.nc --to nopoint --increment 0.001");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "whole.nc:4:4: rounded: X1235 here, X1.2345 from part.nc line 4 [rounded]\n"
              "whole.nc: commands the values of part.nc (4 lines, rounded 1)\n");

    // Much here is written otherwise without being a difference: no comment, G0 for G00, added
    // spaces, LF breaks, F0.1 for F100. Only X1.205 against 1.250 and the absent M30 count, and
    // they give status 4.
    Write("changed.nc", "%\r\nO100\r\nG0 X1.205 Y-0.5\nG01X1.2345 F0.1\r\n");
    result = Run("--verify part.nc changed.nc --to point --increment 0.001 --report r.jsonl");
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.out,
              "changed.nc:3:4: differs: X1.205 here, X1250 from part.nc line 3 [differs]\n"
              "changed.nc:4:1: differs: nothing after this line, M30 from part.nc line 5 "
              "[missing-line]\n"
              "changed.nc: 2 differences from part.nc (differs 1, missing-line 1)\n");
    // The entry for the missing line has no "text", as there is no word to show; its place is the
    // last line of the file verified.
    EXPECT_EQ(Read("r.jsonl"),
              "{\"file\":\"changed.nc\",\"source\":\"part.nc\",\"kind\":\"differs\",\"line\":3,"
              "\"column\":4,\"text\":\"X1.205\",\"source_line\":3,\"source_column\":4,"
              "\"source_text\":\"X1250\",\"columns\":\"bytes\"}\n"
              "{\"file\":\"changed.nc\",\"source\":\"part.nc\",\"kind\":\"missing-line\","
              "\"line\":4,\"column\":1,\"source_line\":5,\"source_column\":1,"
              "\"source_text\":\"M30\",\"columns\":\"bytes\"}\n");
}

TEST_F(Cli, VerifyRefusesWhatItCannotDo)
{
    Write("part.nc", kSource);
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    // Status 1 is for files that cannot be used, 2 for arguments that do not fit together.
    // Messages are searched for as parts, which leaves the reason after "cannot open" for a folder
    // open.
    const Case cases[] = {
        {"--verify part.nc missing.nc --to point --increment 0.001", 1,
         "missing.nc: cannot open: No such file or directory\n"},
        {"--verify part.nc . --to point --increment 0.001", 1, ".: cannot open: "},
        {"--verify part.nc part.nc --to point --increment 0.001 --report part.nc", 1,
         "part.nc: is one of the programs verified: the report would replace it\n"},
        {"--verify part.nc --to point --increment 0.001", 2, "--verify"},
        {"--verify part.nc part.nc other.nc --to point --increment 0.001", 2, "--verify"},
        {"--verify part.nc part.nc --to point --increment 0.001 -o out.nc", 2, "excludes"},
        {"--verify part.nc part.nc --to point --increment 0.001 --report -", 2, "--report"},
    };
    for (const Case& c : cases) {
        const auto result = Run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args << "\n" << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.args << "\n" << result.err;
    }
    // One case names part.nc as the report too, so its bytes are compared to show that the refusal
    // came before any writing.
    EXPECT_EQ(Read("part.nc"), kSource);
}

}  // namespace
