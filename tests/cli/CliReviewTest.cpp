// The review from the command line: warnings on standard error, --check, --report.
#include <map>
#include <regex>
#include <vector>

#include "cli/CliFixture.h"
#include "engine/LineConverter.h"
#include "engine/Review.h"

using dotshift::testing::Cli;

namespace {

const std::string kProgram = "G95\r\nG01 X1.23456 F0.2\r\nX2.5\r\n";

// Standard error is compared whole, so the wording, the order of the warnings and the closing
// count per kind are all fixed here. 1.23456 is 1234.56 increments, written as 1235, which stands
// for 1.235: the difference of 0.00044 is what the message tells.
TEST_F(Cli, WarningsGoToStandardErrorInTheGnuForm)
{
    Write("part.nc", kProgram);
    auto result = Run("--to nopoint --increment 0.001 part.nc -o out.nc");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Read("out.nc"), "G95\r\nG01 X1235F200\r\nX2500\r\n");  // the output is unchanged
    EXPECT_EQ(result.err,
              "part.nc:2: warning: X1.23456 was rounded: its value changed by 0.00044 [rounded]\n"
              "part.nc:2: warning: F0.2 converted while G95 (feed per revolution) is in effect "
              "[feed-mode]\n"
              "part.nc: warnings by kind: rounded 1, feed-mode 1\n");

    // The option silences the summary line as well, and the second output must equal the first
    // byte for byte.
    result = Run("--to nopoint --increment 0.001 --no-warnings part.nc -o quiet.nc");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Read("quiet.nc"), Read("out.nc"));
}

// Status 3 means that warnings were found, 0 that there were none, and 1 that a program could not
// be converted. Outputs are still named in some of the runs, to show that --check leaves them
// alone.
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
    // X1.2.3 is no number, so broken.nc fails, while warned.nc alone would give 3: the failure
    // outranks the warning.
    EXPECT_EQ(Run("--to nopoint --increment 0.001 --check broken.nc warned.nc").status, 1);

    // Not even a temporary file: an output folder that is missing or read-only is no matter.
    const auto missing = Run("--to nopoint --increment 0.001 --check warned.nc -o no/such/out.nc");
    EXPECT_EQ(missing.status, 3) << missing.err;
    EXPECT_NE(missing.err.find("[rounded]"), std::string::npos);
    // Here the target is the source itself, so its bytes are compared afterwards: a write would
    // have left X1235 in place of X1.23456.
    const auto inPlace = Run("--to nopoint --increment 0.001 --check --in-place warned.nc");
    EXPECT_EQ(inPlace.status, 3) << inPlace.err;
    EXPECT_EQ(Read("warned.nc"), kProgram);
}

// Entries come line by line, and within a line the changed words precede the warnings. Columns
// count bytes from 1: "G01 " fills 1 to 4, so X1.23456 starts at 5, takes eight bytes, and after a
// space F0.2 starts at 14. --no-warnings quiets standard error only; both warnings are still in
// the report.
TEST_F(Cli, ReportListsEveryChangedWordAndWarningAsJsonLines)
{
    Write("part.nc", kProgram);
    const auto result =
        Run("--to nopoint --increment 0.001 --no-warnings --report review.jsonl part.nc -o o.nc");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Read("review.jsonl"),
              "{\"file\":\"part.nc\",\"line\":2,\"column\":5,\"before\":\"X1.23456\",\"after\":"
              "\"X1235\",\"columns\":\"bytes\"}\n"
              "{\"file\":\"part.nc\",\"line\":2,\"column\":14,\"before\":\"F0.2\",\"after\":"
              "\"F200\",\"columns\":\"bytes\"}\n"
              "{\"file\":\"part.nc\",\"line\":2,\"column\":5,\"word\":\"X1.23456\",\"kind\":"
              "\"rounded\",\"machine\":\"generic\",\"message\":\"X1.23456 was rounded: its value "
              "changed by 0.00044\",\"columns\":\"bytes\"}\n"
              "{\"file\":\"part.nc\",\"line\":2,\"column\":14,\"word\":\"F0.2\",\"kind\":"
              "\"feed-mode\",\"machine\":\"generic\",\"message\":\"F0.2 converted while G95 (feed "
              "per revolution) is in effect\",\"columns\":\"bytes\"}\n"
              "{\"file\":\"part.nc\",\"line\":3,\"column\":1,\"before\":\"X2.5\",\"after\":"
              "\"X2500\",\"columns\":\"bytes\"}\n");
    // On standard output only where it cannot mix with the program.
    EXPECT_EQ(Run("--to nopoint --increment 0.001 --report - part.nc").status, 2);
    // With --check no program goes to standard output, which leaves it free for the report. The
    // expected text is the review.jsonl of the first run, so this must come after it, and no run
    // in between may write that file.
    EXPECT_EQ(Run("--to nopoint --increment 0.001 --check --report - part.nc").out,
              Read("review.jsonl"));
}

// Words that are no lengths on their line, read for the machine chosen; the converted bytes
// are the same whatever the machine.
TEST_F(Cli, MachineChoosesTheReadingsNeverTheOutput)
{
    // Each line carries a number that is a kind, a sequence number, a bare increment value or a
    // repeat count instead of a length: L2, Q20, Q100, L3 and K3 in turn. The machine decides
    // which of them draw a warning.
    Write("lathe.nc",
          "G10L2P1X100\r\nG70P10Q20\r\nG76P020060Q100R50\r\nM98P1000L3\r\n"
          "G73 X10 Y10 Z-5 R2 Q1000 K3\r\n");
    // The address letter decides what is converted, not its meaning on the line: P is kept, while
    // L, Q, R and K get a point like X does, so L2 becomes L0.002. Only the warnings tell the
    // reader of it.
    const std::string converted =
        "G10L0.002P1X0.100\r\nG70P10Q0.020\r\nG76P020060Q0.100R0.050\r\n"
        "M98P1000L0.003\r\nG73 X0.010Y0.010Z-0.005R0.002Q1.000K0.003\r\n";
    const std::map<std::string, std::string> expected = {
        {"generic",
         "lathe.nc:1: warning: data input (G10): L selects the kind of data (L2 work offsets, L50 "
         "parameters); L2 was converted [count]\n"
         "lathe.nc:2: warning: lathe cycle (G70-G73, block with P and Q): P and Q are the first "
         "and last sequence numbers of the shape; Q20 was converted [sequence]\n"
         "lathe.nc:3: warning: lathe threading cycle (G76, first block): P holds passes, chamfer "
         "and angle as digits; Q is the minimum depth of cut, in increments; Q100 was converted "
         "[increments-only]\n"
         "lathe.nc:4: warning: subprogram call (M98/M97): L is the repeat count; L3 was converted "
         "[count]\n"
         "lathe.nc:5: warning: mill peck drilling cycle (G73): K and L are the repeat count; K3 "
         "was converted [count]\n"
         "lathe.nc: warnings by kind: count 3, sequence 1, increments-only 1\n"},
        {"mill",
         "lathe.nc:1: warning: data input (G10): L selects the kind of data (L2 work offsets, L50 "
         "parameters); L2 was converted [count]\n"
         "lathe.nc:4: warning: subprogram call (M98/M97): L is the repeat count; L3 was converted "
         "[count]\n"
         "lathe.nc:5: warning: mill peck drilling cycle (G73): K and L are the repeat count; K3 "
         "was converted [count]\n"
         "lathe.nc: warnings by kind: count 3\n"},
    };
    // Each output is named after its machine, so a run cannot pass on a file that another one
    // left.
    for (const auto& [machine, err] : expected) {
        const auto result =
            Run("--to point --increment 0.001 --machine " + machine + " lathe.nc -o " + machine);
        EXPECT_EQ(result.status, 0) << machine;
        EXPECT_EQ(result.err, err) << machine;
        EXPECT_EQ(Read(machine), converted) << machine;
    }
    const auto lathe = Run("--to point --increment 0.001 --machine lathe lathe.nc -o lathe");
    EXPECT_EQ(Read("lathe"), converted);
    EXPECT_EQ(lathe.err.find("mill peck"), std::string::npos) << lathe.err;
    EXPECT_NE(lathe.err.find("[increments-only]"), std::string::npos) << lathe.err;
    // Without --machine the messages equal those for generic, which makes it the default. An
    // unknown name such as router is a usage error.
    EXPECT_EQ(Run("--to point --increment 0.001 lathe.nc -o default").err, expected.at("generic"));
    EXPECT_EQ(Run("--to point --increment 0.001 --machine router lathe.nc").status, 2);
}

// Kinds that fire on most words are told once per file, with their count and first place; the
// report keeps every one, with the machine it was read for.
TEST_F(Cli, FrequentKindsArePrintedOncePerFile)
{
    // The words are chosen for their counts: F300, F200 and F100 give three feed warnings, X2.5
    // and Y3.5 two mixed ones, the letters g, x and y three lowercase ones, and X1000 after G04 a
    // single dwell one.
    Write("feeds.nc", "G01 X1000 F300\r\nX2.5 F200\r\nY3.5 F100\r\nG04 X1000\r\ng1 x5 y6\r\n");
    const auto result =
        Run("--to point --increment 0.001 --machine mill --report r.jsonl "
            "feeds.nc -o out.nc");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "feeds.nc:4: warning: X1000 converted on a G04 (dwell) line [dwell]\n"
              "feeds.nc:2: warning: X2.5 was already in the target notation and was left as it "
              "was (the first of 2 [mixed] warnings in this file; --report lists them all) "
              "[mixed]\n"
              "feeds.nc:1: warning: feed per minute: F300 was converted to F0.300; where the "
              "control reads a feed without a point in whole units (F300 = 300 per minute), keep "
              "F (add it to the kept letters) (the first of 3 [feed] warnings in this file; "
              "--report lists them all) [feed]\n"
              "feeds.nc:5: warning: address letter g in lower case at column 1: it is not "
              "converted, and some controls refuse it (the first of 3 [lowercase] warnings in "
              "this file; --report lists them all) [lowercase]\n"
              "feeds.nc: warnings by kind: feed 3, lowercase 3, mixed 2, dwell 1\n");
    const std::string report = Read("r.jsonl");
    std::size_t feeds = 0;
    std::size_t mixed = 0;
    // The searched text includes the machine, so an entry with another machine would be missing
    // from the count. Moving on by one byte after each match keeps the search from finding the
    // same entry again.
    for (std::size_t at = 0;
         (at = report.find("\"kind\":\"feed\",\"machine\":\"mill\"", at)) != std::string::npos;
         ++at) {
        ++feeds;
    }
    for (std::size_t at = 0;
         (at = report.find("\"kind\":\"mixed\",\"machine\":\"mill\"", at)) != std::string::npos;
         ++at) {
        ++mixed;
    }
    EXPECT_EQ(feeds, 3u) << report;
    EXPECT_EQ(mixed, 2u) << report;
}

// A program of several megabytes is reviewed in batches beside its conversion; what the review
// finds must come out as a review of one line after the other would give it, in that order.
std::string LargeProgram(std::size_t lines, std::size_t brokenLine = 0)
{
    std::string program;
    // Lines count from 1, so the default brokenLine of 0 matches none. A broken line takes the
    // place of the one that would stand there, so the lines before it are the same as in a program
    // built without it.
    for (std::size_t n = 1; n <= lines; ++n) {
        if (n == brokenLine) {
            program += "X1.2.3\r\n";
        } else if (n % 997 == 0) {
            // The first number that both 997 and 1500 divide is 1495500, far above the 120000
            // lines used, so the order of these two branches does not matter. In 120000 lines
            // there are 120 of this sort and 80 of the next.
            program += "G01 X1.23456 Y2.\r\n";
        } else if (n % 1500 == 0) {
            program += "#1=5 X1.5\r\n";
        } else {
            program += "N10 G01 X12.345 Y-6.789 Z-0.5\r\n";
        }
    }
    return program;
}

// "line:column:kind" of every warning, and "line:column:change" of every changed word, as a
// review of one line after the other finds them, up to `lastLine`.
std::vector<std::string> ExpectedFindings(const std::string& program, std::size_t lastLine,
                                          bool withChanges)
{
    // Only the direction is set. The increment and the kept letters stay at the engine's defaults,
    // so the comparison holds only while these agree with what the command line runs with.
    dotshift::ConversionOptions options;
    options.direction = dotshift::ConversionDirection::WithoutPoint;
    dotshift::LineConverter converter(options);
    converter.SetNoteKeptWords(true);
    dotshift::Reviewer reviewer(options, withChanges);
    std::vector<std::string> found;
    std::size_t start = 0;
    for (std::size_t n = 1; n <= lastLine; ++n) {
        // Every line up to lastLine must end in CR LF, as LargeProgram writes them. Past the last
        // break the search would return npos, and start would wrap round to the beginning of the
        // text.
        const std::size_t end = program.find("\r\n", start);
        const std::string line = program.substr(start, end - start);
        start = end + 2;
        // The converted text is dropped; the call is needed because the reviewer is handed the
        // converter along with the line. Both must have seen the same line, and all lines in
        // order, since a mode such as G95 reaches into later ones.
        converter.ConvertLine(line);
        reviewer.ReviewLine(n, line, converter);
        // Changes are taken before warnings to match the order of the report, where a line's
        // changed words come first.
        for (const auto& change : reviewer.TakeChanges()) {
            found.push_back(std::to_string(change.line) + ":" + std::to_string(change.column) +
                            ":change");
        }
        for (const auto& warning : reviewer.TakeWarnings()) {
            found.push_back(std::to_string(warning.line) + ":" + std::to_string(warning.column) +
                            ":" + std::string(dotshift::WarningKindName(warning.kind)));
        }
    }
    return found;
}

std::vector<std::string> ReportedFindings(const std::string& report)
{
    // A changed word has "before" right after its column, a warning has "word" and then "kind".
    // Only the second form fills group 3, so an unmatched group 3 means a change. An entry that
    // fits neither form is left out, and the comparison then fails for want of it.
    static const std::regex entry(
        R"re("line":(\d+),"column":(\d+),(?:"before".*|"word":"[^"]*","kind":"([a-z-]+)".*))re");
    std::vector<std::string> found;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, entry)) {
            found.push_back(match[1].str() + ":" + match[2].str() + ":" +
                            (match[3].matched ? match[3].str() : "change"));
        }
    }
    return found;
}

TEST_F(Cli, LargeProgramIsReviewedAsLineAfterLine)
{
    const std::size_t lines = 120000;  // about 4 MB: several batches
    const std::string program = LargeProgram(lines);
    Write("large.nc", program);
    const auto result =
        Run("--to nopoint --increment 0.001 --no-warnings --report review.jsonl large.nc -o o.nc");
    EXPECT_EQ(result.status, 0) << result.err;
    // The two lists are compared as they stand, so a finding lost, doubled or out of order where
    // two batches meet fails the test.
    EXPECT_EQ(ReportedFindings(Read("review.jsonl")), ExpectedFindings(program, lines, true));

    // A word that is no number near the end: the warnings of every line before it, then the
    // error, and no file.
    const std::size_t broken = lines - 10;
    Write("broken.nc", LargeProgram(lines, broken));
    const auto failed = Run("--to nopoint --increment 0.001 broken.nc -o b.nc");
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("b.nc")));
    std::vector<std::string> warned;
    // A printed warning gives no column, so only the line and the kind can be compared. The
    // summary has no line number after the file name and does not match.
    static const std::regex warning(R"re(broken\.nc:(\d+): warning: .*\[([a-z-]+)\])re");
    std::istringstream errors(failed.err);
    for (std::string line; std::getline(errors, line);) {
        std::smatch match;
        if (std::regex_search(line, match, warning)) {
            warned.push_back(match[1].str() + ":" + match[2].str());
        }
    }
    std::vector<std::string> expected;
    // The program without the broken line serves here, as both texts agree up to the line before
    // it. Each finding loses its column: "997:5:rounded" becomes "997:rounded". This works as long
    // as the kinds found are printed every time and not once per file.
    for (const auto& finding : ExpectedFindings(program, broken - 1, false)) {
        expected.push_back(finding.substr(0, finding.find(':')) + ":" +
                           finding.substr(finding.rfind(':') + 1));
    }
    EXPECT_EQ(warned, expected);
    // On failure only the last 300 bytes are shown, as standard error also holds all the warnings
    // before the error.
    EXPECT_NE(failed.err.find("broken.nc:" + std::to_string(broken)), std::string::npos)
        << failed.err.substr(failed.err.size() > 300 ? failed.err.size() - 300 : 0);
}

}  // namespace

namespace {

TEST_F(Cli, WarningsListChoosesTheKindsPrintedAndTheCheckStatus)
{
    Write("part.nc", kProgram);  // one rounded word, one feed-mode word, one mixed word
    struct Row {
        const char* list;
        int checkStatus;
        std::vector<std::string> printed;
    };
    // A leading minus turns the whole list round: "-rounded,feed-mode" leaves out both kinds, so
    // nothing is printed and the status is 0. With "-rounded" the feed-mode warning remains and
    // still gives 3. For "dwell" the program has no warning at all.
    for (const auto& row : {Row{"rounded", 3, {"[rounded]"}}, Row{"-rounded", 3, {"[feed-mode]"}},
                            Row{"-rounded,feed-mode", 0, {}}, Row{"dwell", 0, {}},
                            Row{"rounded,feed-mode", 3, {"[rounded]", "[feed-mode]"}}}) {
        const auto result =
            Run(std::string("--to nopoint --increment 0.001 --check --report r.jsonl "
                            "--warnings=") +
                row.list + " part.nc");
        EXPECT_EQ(result.status, row.checkStatus) << row.list << ": " << result.err;
        std::size_t warningLines = 0;
        // The summary says "warnings by kind", which lacks the searched ": warning: ", so it is
        // not counted as a warning.
        for (std::size_t at = result.err.find(": warning: "); at != std::string::npos;
             at = result.err.find(": warning: ", at + 1)) {
            ++warningLines;
        }
        EXPECT_EQ(warningLines, row.printed.size()) << row.list << ": " << result.err;
        for (const auto& kind : row.printed) {
            EXPECT_NE(result.err.find(kind), std::string::npos) << row.list << ": " << kind;
        }
        // The count and the report keep every kind, printed or not.
        EXPECT_TRUE(result.err.ends_with("part.nc: warnings by kind: rounded 1, feed-mode 1\n"))
            << row.list << ": " << result.err;
        EXPECT_NE(Read("r.jsonl").find("\"kind\":\"feed-mode\""), std::string::npos) << row.list;
    }
    // Refused are, among others, a misspelt kind and a minus anywhere but at the front of the
    // list. The message must name the option, so that a script's author can find the wrong
    // argument.
    for (const char* wrong : {"roundd", "rounded,-mixed", "", "-"}) {
        const auto result = Run(std::string("--to nopoint --increment 0.001 --check --warnings=") +
                                wrong + " part.nc");
        EXPECT_EQ(result.status, 2) << wrong;
        EXPECT_NE(result.err.find("--warnings"), std::string::npos) << wrong << ": " << result.err;
    }
}

}  // namespace
