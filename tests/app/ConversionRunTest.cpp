/*
 * Drives StartConversion against a fake window and a temporary folder and checks what the window
 * was left with: messages, questions, log, status, progress, document and result. The Run fixture
 * sets up a convertible program; a test then changes an input, queues an answer or installs an
 * onReport hook, which acts in the middle of the run as a user would. The checks follow right
 * after the call, so the run has to be over when it returns. The last tests call the output path
 * and log line helpers directly, without a window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ConversionRun.h"
#include "support/FakeMainView.h"
#include "support/TempDir.h"
#include "support/TextLines.h"

using namespace dotshift;
using dotshift::testing::FakeMainView;
using dotshift::testing::LinesOf;
using dotshift::testing::TempDir;

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Holds the temporary folder, the window and the source path of one test. GoogleTest builds a new
// fixture for each test, so state carries over only inside a test's own loop, which has to reset
// what Prepare leaves alone.
class Run : public ::testing::Test {
protected:
    // A window ready to convert `source` into out/result.nc, with point, increment 0.001.
    void Prepare(const std::string& sourceBytes)
    {
        source = dir.Write("part.nc", sourceBytes);
        // Folders that already exist are no error here, so a test may call Prepare again in a
        // loop.
        std::filesystem::create_directories(dir.Path("out"));
        // Replaces the whole map, so a test has to change a field after Prepare, not before.
        window.fields = {{PathField::Source, source},
                         {PathField::OutputFolder, dir.Path("out")},
                         {PathField::OutputName, "result"},
                         {PathField::OutputExtension, "nc"}};
        window.direction = ConversionDirection::WithPoint;
        window.increment = Increment::Thousandth;
        window.settings.noTrailingZeros = "N";
        window.settings.keepLetters = "ONGMSDHTP";
        window.settings.direction = 1;
        // Differs from the 3 that a run with Thousandth leaves here, which shows that the run
        // stores the chosen increment.
        window.settings.increment = 1;
    }

    std::string Expected(const std::string& name) const { return dir.Path("out/" + name); }

    TempDir dir;
    FakeMainView window;
    std::string source;
};

// At an increment of 0.001, X1000 becomes X1.000 and Y-2500 becomes Y-2.500. O is among
// keepLetters, so O100 stays, and the log counts two changed words for three lines.
TEST_F(Run, ConvertsAThreeLineProgram)
{
    Prepare("X1000\r\nO100\r\nY-2500\r\n");
    StartConversion(window);

    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(window.questions.empty());
    EXPECT_EQ(LinesOf(window.resultDocument), (Lines{"X1.000", "O100", "Y-2.500"}));
    EXPECT_TRUE(window.resultDocument.EndsWithBreak());
    EXPECT_TRUE(window.resultShown);
    EXPECT_EQ(window.resultPath, Expected("result.nc"));
    EXPECT_EQ(window.outputPath, Expected("result.nc"));
    EXPECT_EQ(window.outputCaption, "名前:" + Expected("result.nc"));
    // The log ends with what the review counted.
    EXPECT_EQ(
        window.resultLog,
        "----- ﾛｸﾞ -----\r\n--- 変換 完了 ---\r\n機械の種類: 汎用\r\n変更 2 語、警告 0 件\r\n");
    EXPECT_EQ(window.log, (Lines{"----- ﾛｸﾞ -----", "--- 変換 完了 ---", "機械の種類: 汎用",
                                 "変更 2 語、警告 0 件"}));
    EXPECT_TRUE(window.review.warnings.empty());
    EXPECT_FALSE(window.review.failure);
    // A report names the line after the one just converted, so a three-line program ends with 4.
    // The empty text clears the status when the run is over.
    EXPECT_EQ(window.statusTexts,
              (Lines{"0002行目 :ﾃﾞｰﾀ変換中", "0003行目 :ﾃﾞｰﾀ変換中", "0004行目 :ﾃﾞｰﾀ変換中", ""}));
    EXPECT_EQ(window.progressMax, 3);
    // Starts at 0, follows the numbers of the status texts and returns to 0. The last report, 4,
    // lies beyond the maximum of 3.
    EXPECT_EQ(window.progressPositions, (std::vector<int>{0, 2, 3, 4, 0}));
    EXPECT_EQ(window.document.LineCount(), 0u);  // the converted text lives in the viewer
    EXPECT_EQ(window.settings.direction, 1);
    EXPECT_EQ(window.settings.increment, 3);
    EXPECT_EQ(window.settings.recentFiles[0], source);
    EXPECT_EQ(window.recentCaptions[0], "&1 " + source);
    EXPECT_EQ(window.screenSaverOffCount, 1);
    EXPECT_TRUE(window.Idle());
}

TEST_F(Run, ReportsComeAtTheWindowsPaceAndAnAbortAfterTheLineInProgress)
{
    // The window asks for a report after every third line: the status text, the progress and
    // the converted lines reach it then. An abort is seen after the line in progress.
    Prepare("X1\r\nX2\r\nX3\r\nX4\r\nX5\r\nX6\r\nX7\r\n");
    window.linesPerReport = 3;
    // Pressed when the first report arrives, after line 3, while line 4 converts.
    window.onReport = [](FakeMainView& w) { RequestAbort(w); };
    StartConversion(window);

    EXPECT_EQ(window.statusTexts, (Lines{"0004行目 :ﾃﾞｰﾀ変換中", "0005行目 :ﾃﾞｰﾀ変換中", ""}));
    EXPECT_EQ(window.progressPositions, (std::vector<int>{0, 4, 5, 0}));
    EXPECT_EQ(window.reportCount, 2u);
    EXPECT_EQ(LinesOf(window.document),
              (Lines{"X0.001", "X0.002", "X0.003", "X0.004", "X5", "X6", "X7"}));
    EXPECT_FALSE(window.resultShown);
    EXPECT_EQ(window.messages.size(), 1u);
}

TEST_F(Run, InputsAreTakenAtTheStart)
{
    // Whatever changes on the window while the work goes on is for the next run: the fields,
    // the direction, the format type and the options.
    Prepare("X1\r\nX2\r\nX3\r\n");
    window.onReport = [this](FakeMainView& w) {
        for (const PathField field : kPathFields) {
            w.fields[field] = dir.Path("elsewhere");
        }
        w.direction = ConversionDirection::WithoutPoint;
        w.increment = Increment::Tenth;
        w.settings.noTrailingZeros = "Y";
        w.settings.alignDigits = 3;
        w.settings.keepLetters = "X";
    };
    StartConversion(window);

    EXPECT_EQ(LinesOf(window.resultDocument), (Lines{"X0.001", "X0.002", "X0.003"}));
    EXPECT_EQ(window.resultPath, Expected("result.nc"));
    EXPECT_EQ(window.outputPath, Expected("result.nc"));
    EXPECT_TRUE(window.resultShown);
}

// The callback has to come exactly once, both when the run is refused before any line is converted
// and when it ends in the middle or runs to its end.
TEST_F(Run, EndedIsCalledOnceWhateverEndsTheRun)
{
    struct Row {
        const char* name;
        std::function<void()> setUp;
    };
    for (const auto& row : std::vector<Row>{
             {"converted", [] {}},
             {"empty field", [this] { window.fields[PathField::OutputName] = ""; }},
             {"refused overwrite",
              [this] {
                  dir.Write("out/result.nc", "old");
                  window.answers = {Answer::No};
              }},
             {"aborted", [this] { window.onReport = [](FakeMainView& w) { RequestAbort(w); }; }},
             {"closed", [this] { window.onReport = [](FakeMainView& w) { w.closing = true; }; }},
             {"number error", [this] { dir.Write("part.nc", "X1\r\nX1 2\r\nX3\r\n"); }},
         }) {
        // Drops the hooks, answers and flags of the previous row, such as closing, which would
        // otherwise reach into the next run.
        window = FakeMainView{};
        Prepare("X1\r\nX2\r\nX3\r\n");
        // The refused overwrite row leaves this file behind, and the rows after it would be asked
        // about it. When there is no such file, remove returns false and does not throw.
        std::filesystem::remove(Expected("result.nc"));
        // Comes after Prepare, which would undo a row's changes to the fields or to part.nc.
        row.setUp();
        int ended = 0;
        // The path separators are given only because the callback is the third argument.
        StartConversion(window, NativePaths(), [&ended] { ++ended; });
        EXPECT_EQ(ended, 1) << row.name;
    }
}

TEST_F(Run, DirectionComesFromTheRadioButtonsOrTheSettings)
{
    struct Row {
        std::optional<ConversionDirection> chosen;
        int stored;
        std::string expected;
        int storedAfter;
    };
    // A chosen direction wins over the stored one and is written back: the first row stores 2,
    // converts X15 to X0.015 and ends with 1. Without a choice the stored value decides and stays
    // as it is; 1 means with point, while 0 works like without point and leaves X15 alone.
    for (const auto& row : {Row{ConversionDirection::WithPoint, 2, "X0.015", 1},
                            Row{ConversionDirection::WithoutPoint, 1, "X15", 2},
                            Row{std::nullopt, 0, "X15", 0}, Row{std::nullopt, 1, "X0.015", 1}}) {
        Prepare("X15\r\n");
        window.direction = row.chosen;
        window.settings.direction = row.stored;
        StartConversion(window);
        // Ends the test on an empty result, because the next line reads the first element.
        ASSERT_EQ(window.resultDocument.LineCount(), 1u);
        EXPECT_EQ(LinesOf(window.resultDocument)[0], row.expected) << row.stored;
        EXPECT_EQ(window.settings.direction, row.storedAfter);
    }
}

TEST_F(Run, AbortKeepsWhatWasConverted)
{
    Prepare("X1000\r\nX2000\r\nX3000\r\n");
    // Pressed when the first line is reported: the line in progress then is the second.
    window.onReport = [](FakeMainView& w) { RequestAbort(w); };
    StartConversion(window);

    EXPECT_FALSE(window.resultShown);
    // X2000 was in progress when the abort came and is finished; X3000 keeps its source form, so
    // the pane holds converted and unconverted lines together.
    EXPECT_EQ(LinesOf(window.document), (Lines{"X1.000", "X2.000", "X3000"}));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "変換を中止します。");
    EXPECT_EQ(window.messages[0].caption, "中止");
    EXPECT_EQ(window.log, (Lines{"----- ﾛｸﾞ -----", " -- 中止 --"}));
    EXPECT_EQ(window.status, "");
    EXPECT_EQ(window.progressPos, 0);
    // The run does not clear the request when it ends.
    EXPECT_EQ(window.abortRequested, true);
    EXPECT_EQ(window.outputCaption, "名前:" + Expected("result.nc"));
    EXPECT_TRUE(window.Idle());
}

TEST_F(Run, EmptyFieldsTakeTheFocusAndNothingElseChanges)
{
    Prepare("X1\r\n");
    window.fields[PathField::Source] = "";
    window.fields[PathField::OutputName] = "";
    // Old contents, so that a run which cleared the log or the document before checking the fields
    // would show.
    window.log = {"old log"};
    window.document.Load(ProgramText::FromBytes("old text"));
    StartConversion(window);

    // The name field, the last empty one, keeps the focus.
    EXPECT_EQ(window.focusOrder,
              (std::vector<PathField>{PathField::Source, PathField::OutputName}));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.log, (Lines{"old log"}));
    EXPECT_EQ(LinesOf(window.document), (Lines{"old text"}));
    EXPECT_EQ(window.settings.recentFiles[0], "");
    EXPECT_TRUE(window.Idle());
}

TEST_F(Run, RefusedOverwriteEndsBeforeLoading)
{
    Prepare("X1\r\n");
    dir.Write("out/result.nc", "keep me");
    window.left = 300;
    window.top = 40;
    window.answers = {Answer::No};
    StartConversion(window);

    ASSERT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.questions[0].text,
              "すでに" + Expected("result.nc") + "が有ります。\n上書きしますか？");
    // The question opens 50 pixels to the right of and below the window's corner: 300 and 40 give
    // 350 and 90.
    EXPECT_EQ(window.questions[0].left, 350);
    EXPECT_EQ(window.questions[0].top, 90);
    // The path is not taken over when the overwrite is refused.
    EXPECT_EQ(window.outputPath, "");
    EXPECT_EQ(window.focusOrder, (std::vector<PathField>{PathField::OutputName}));
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(window.document.LineCount(), 0u);
    // The source enters the recent list before the question, and a refusal does not take it back.
    EXPECT_EQ(window.settings.recentFiles[0], source);
    EXPECT_FALSE(window.resultShown);
    EXPECT_EQ(dir.Read("out/result.nc"), "keep me");
    EXPECT_TRUE(window.Idle());
}

TEST_F(Run, AcceptedOverwriteConverts)
{
    Prepare("X1\r\n");
    // The old file only brings up the question; its content plays no part in the result.
    dir.Write("out/result.nc", "old");
    window.answers = {Answer::Yes};
    StartConversion(window);
    EXPECT_TRUE(window.resultShown);
    EXPECT_EQ(LinesOf(window.resultDocument), (Lines{"X0.001"}));
}

TEST_F(Run, MissingSourceIsNamedBeforeAnythingIsClearedOrAsked)
{
    Prepare("X1\r\n");
    // With this file in place an overwrite question would appear if the output were checked before
    // the source, so the empty list of questions below proves the order.
    dir.Write("out/result.nc", "keep me");
    const std::string missing = dir.Path("gone.nc");
    window.fields[PathField::Source] = missing;
    window.log = {"old log"};
    StartConversion(window);

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "ファイル " + missing + " は開けません");
    EXPECT_EQ(window.messages[0].caption, "確認");
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(window.questions.empty());
    EXPECT_EQ(window.log, (Lines{"old log"}));
    EXPECT_EQ(window.settings.recentFiles[0],
              missing);  // entered before the test, as every source is
    EXPECT_FALSE(window.resultShown);
    EXPECT_TRUE(window.Idle());
}

TEST_F(Run, SourceWithoutTextAsksAndConvertsWhatItCanRead)
{
    struct Row {
        const char* name;
        std::string bytes;
        Answer answer;
        Lines expected;
    };
    // The s suffix keeps the zero bytes, where a plain literal would end at the first. Text after
    // a zero is lost up to the line's end, so the first line becomes empty and the second X2.
    // Empty lines are dropped, which leaves X2 and X3.
    const std::string zeroFirst = "\0X1\r\nX2\0junk\r\n\r\nX3"s;
    for (const auto& row :
         {Row{"empty, yes", "", Answer::Yes, {}}, Row{"empty, no", "", Answer::No, {}},
          Row{"zero first, yes", zeroFirst, Answer::Yes, {"X0.002", "X0.003"}},
          Row{"zero first, no", zeroFirst, Answer::No, {}}}) {
        Prepare(row.bytes);
        // The rows share one window, and Prepare resets neither the questions nor the resultShown
        // flag.
        window.questions.clear();
        window.answers = {row.answer};
        window.resultShown = false;
        StartConversion(window);

        ASSERT_EQ(window.questions.size(), 1u) << row.name;
        EXPECT_EQ(window.questions[0].text,
                  "ファイル形式が違います。\nそのまま読み込みは可能ですが、データの一部読み込めない"
                  "可能性が有ります。\n読み込み開始は「はい(Y)」")
            << row.name;
        // Answering No does not cancel the run: the viewer still opens, with an empty document and
        // the usual closing log lines.
        EXPECT_TRUE(window.resultShown) << row.name;
        EXPECT_EQ(LinesOf(window.resultDocument), row.expected) << row.name;
        EXPECT_TRUE(window.resultLog.starts_with("----- ﾛｸﾞ -----\r\n--- 変換 完了 ---\r\n"))
            << row.name;
    }
}

TEST_F(Run, ReviewWarningsReachTheResultWindow)
{
    Prepare("X1.23456\r\nX1.5\r\n");
    window.direction = ConversionDirection::WithoutPoint;
    StartConversion(window);

    // At 0.001, X1.23456 is 1234.56 increments and is rounded to 1235, which gives the warning.
    // X1.5 is exactly 1500 and gives none.
    ASSERT_EQ(window.review.warnings.size(), 1u);
    EXPECT_EQ(window.review.warnings[0].line, 1u);
    EXPECT_EQ(window.review.warnings[0].kind, WarningKind::Rounded);
    // The lines per kind follow the count line, so with one kind the count is second from the end.
    EXPECT_EQ(window.log.back(), "  丸め 1");
    EXPECT_EQ(window.log[window.log.size() - 2], "変更 2 語、警告 1 件");
    EXPECT_EQ(LinesOf(window.resultDocument), (Lines{"X1235", "X1500"}));  // output unchanged
}

TEST_F(Run, ReviewReadsTheProgramForTheStoredMachineKind)
{
    // Q of G70 is a lathe's sequence number; a machining centre has no such cycle.
    struct Row {
        const char* stored;
        std::size_t warnings;
        const char* machineLine;
    };
    // The stored name has to match exactly: Lathe with a capital falls back to the generic
    // machine. The generic machine warns about Q just as the lathe does.
    for (const auto& row :
         {Row{"lathe", 1, "機械の種類: 旋盤"}, Row{"mill", 0, "機械の種類: ﾏｼﾆﾝｸﾞｾﾝﾀ"},
          Row{"generic", 1, "機械の種類: 汎用"}, Row{"Lathe", 1, "機械の種類: 汎用"}}) {
        Prepare("G70P10Q20\r\nX1\r\n");
        window.settings.machine = row.stored;
        StartConversion(window);

        EXPECT_TRUE(window.messages.empty()) << row.stored;
        EXPECT_TRUE(window.questions.empty()) << row.stored;
        EXPECT_EQ(window.review.warnings.size(), row.warnings) << row.stored;
        // The machine's line comes right before the counts, which the kinds' lines follow.
        const auto counts =
            std::find_if(window.log.begin(), window.log.end(),
                         [](const std::string& line) { return line.starts_with("変更 "); });
        // Both ends are ruled out first, because the checks below read the line before counts.
        ASSERT_NE(counts, window.log.begin()) << row.stored;
        ASSERT_NE(counts, window.log.end()) << row.stored;
        EXPECT_EQ(*(counts - 1), row.machineLine) << row.stored;
        // One count line plus one line per kind. A row has at most one warning, so the number of
        // warnings serves as the number of kinds.
        EXPECT_EQ(window.log.end() - counts, static_cast<std::ptrdiff_t>(1 + row.warnings))
            << row.stored;
        // The machine kind affects the warnings and not the output: Q20 becomes Q0.020 in all four
        // rows, while G and P are among keepLetters and stay.
        EXPECT_EQ(LinesOf(window.resultDocument), (Lines{"G70P10Q0.020", "X0.001"})) << row.stored;
    }
}

TEST_F(Run, NumberErrorStopsTheRunNamingLineAndWord)
{
    Prepare("X1000\r\nG01 X1 2 Y5\r\nX3\r\n");
    StartConversion(window);

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "2行目 'X1 2'\n'1 2' は浮動小数点数ではありません");
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Error);
    // The failing line stays as it was in full, including G01 and Y5, and the line after it is not
    // converted either.
    EXPECT_EQ(LinesOf(window.document), (Lines{"X1.000", "G01 X1 2 Y5", "X3"}));
    // The log joins on one line what the message spreads over two.
    EXPECT_EQ(window.log, (Lines{"----- ﾛｸﾞ -----",
                                 " -- 2行目 'X1 2': '1 2' は浮動小数点数ではありません --"}));
    EXPECT_FALSE(window.resultShown);
    EXPECT_EQ(window.status, "");
    EXPECT_EQ(window.progressPos, 0);
    EXPECT_TRUE(window.Idle());
}

TEST_F(Run, NumberErrorLeavesTheLinesBeforeItConvertedWhateverTheirLength)
{
    // Lines are converted in batches, and a line longer than a batch in pieces: the pane still
    // shows every line before the failing one converted, and that line and the rest as they were.
    std::string longLine;
    // This makes one line of 360000 characters; the loop below makes 60000 short lines, so both
    // ways of outgrowing a batch are covered.
    for (int i = 0; i < 60000; ++i) {
        longLine += "X1000 ";
    }
    std::string manyLines;
    for (int i = 0; i < 60000; ++i) {
        manyLines += "X1000\r\n";
    }
    struct Row {
        const char* name;
        std::string source;
        std::size_t failingLine;
    };
    // In the first row the bad word ends the long line, so the good words before it on that line
    // must show unconverted too. In the second the long line is complete and has to show
    // converted.
    for (const auto& row : {Row{"on a long line", "X1000\r\n" + longLine + "X1 2\r\nX3\r\n", 2},
                            Row{"after a long line", longLine + "\r\nX1 2\r\nX3\r\n", 2},
                            Row{"after many batches", manyLines + "X1 2\r\nX3\r\n", 60001}}) {
        window = FakeMainView{};
        Prepare(row.source);
        StartConversion(window);
        ASSERT_EQ(window.messages.size(), 1u) << row.name;
        // Only the start is compared, as the line number is what matters here; 60001 is the 60000
        // good lines plus the failing one.
        EXPECT_TRUE(window.messages[0].text.starts_with(std::to_string(row.failingLine) + "行目 '"))
            << row.name;
        const Lines lines = LinesOf(window.document);
        const Lines source = LinesOf(ProgramText::FromBytes(row.source));
        ASSERT_EQ(lines.size(), source.size()) << row.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // i counts from 0 and failingLine from 1: for 60001, indexes 0 to 59999 have to be
            // converted.
            if (i + 1 < row.failingLine) {
                ASSERT_NE(lines[i], source[i]) << row.name << " line " << i + 1;
                ASSERT_TRUE(lines[i].starts_with("X1.000")) << row.name << " line " << i + 1;
            } else {
                ASSERT_EQ(lines[i], source[i]) << row.name << " line " << i + 1;
            }
        }
        EXPECT_FALSE(window.resultShown) << row.name;
    }
}

TEST_F(Run, NoIncrementRefusesTheRunAfterTheRecentListBeforeLoading)
{
    Prepare("X1\r\n");
    // Unlike a missing direction, a missing increment is not taken from the settings, although
    // Prepare stored one there.
    window.increment = std::nullopt;
    window.log = {"old log"};
    StartConversion(window);

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "書式ﾀｲﾌﾟを選択してください。");
    EXPECT_EQ(window.log, (Lines{"old log"}));
    EXPECT_EQ(window.settings.recentFiles[0], source);
    EXPECT_FALSE(window.resultShown);
    EXPECT_TRUE(window.Idle());
}

TEST_F(Run, ClosingTheWindowEndsTheRunSilently)
{
    Prepare("X1\r\nX2\r\nX3\r\n");
    // Closing takes effect at the same point as an abort, after the line in progress, but shows no
    // message.
    window.onReport = [](FakeMainView& w) { w.closing = true; };
    StartConversion(window);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_FALSE(window.resultShown);
    EXPECT_EQ(window.resultPath, "");
    // The line in progress when it closed, and no more.
    EXPECT_EQ(LinesOf(window.document), (Lines{"X0.001", "X0.002", "X3"}));
}

TEST_F(Run, AbortInTheLastTurnStillShowsTheResult)
{
    // With a single line the first report is also the last.
    Prepare("X1\r\n");
    // Pressed when the last line is reported: there is nothing left to stop.
    window.onReport = [](FakeMainView& w) { RequestAbort(w); };
    StartConversion(window);
    EXPECT_TRUE(window.resultShown);
    // The request stays set, so the flag alone does not tell whether a run was cut short.
    EXPECT_EQ(window.abortRequested, true);
    EXPECT_FALSE(window.buttons[RunButton::Abort]);
}

TEST(OutputPath, FolderFieldGetsItsSeparator)
{
    struct Row {
        const char* folder;
        const PathSeparators* seps;
        const char* expected;
    };
    for (const auto& row :
         {Row{"C:", &kWindowsPaths, "C:\\name.ext"},
          Row{"C:\\nc", &kWindowsPaths, "C:\\nc\\name.ext"},
          Row{"C:\\nc\\", &kWindowsPaths, "C:\\nc\\name.ext"},
          Row{"a\\", &kWindowsPaths, "a\\\\name.ext"},
          Row{"/home/nc", &kPosixPaths, "/home/nc/name.ext"},
          Row{"/home/nc/", &kPosixPaths, "/home/nc/name.ext"}, Row{"/", &kPosixPaths, "/name.ext"},
          Row{"ab", &kPosixPaths, "ab/name.ext"}}) {
        EXPECT_EQ(OutputFolderPrefix(row.folder, *row.seps) + "name.ext", row.expected)
            << row.folder;
    }
}

}  // namespace

namespace {

TEST(ReviewLog, CountsTheWarningsOfEachKindMostFrequentFirst)
{
    std::array<std::size_t, kWarningKindCount> byKind{};
    // Kinds with a count of 0 get no line, so only the summary is left.
    EXPECT_EQ(ReviewLogLines(3, 0, byKind), (Lines{"変更 3 語、警告 0 件"}));
    byKind[static_cast<std::size_t>(WarningKind::Feed)] = 1;
    byKind[static_cast<std::size_t>(WarningKind::Mixed)] = 2077453;
    byKind[static_cast<std::size_t>(WarningKind::Rounded)] = 1;
    // The total is passed in separately and matches the counts: 2077453 + 1 + 1 = 2077455. 丸め and
    // 送り tie at 1, and 丸め is expected first.
    EXPECT_EQ(
        ReviewLogLines(27306, 2077455, byKind),
        (Lines{"変更 27306 語、警告 2077455 件", "  表記混在 2077453", "  丸め 1", "  送り 1"}));
}

}  // namespace
