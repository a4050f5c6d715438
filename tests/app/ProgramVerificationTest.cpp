// 照合 from the file menu, against the main window as the tests' fake: the findings on the
// result window's 確認 tab, the outcome in the log, and every way it can end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/ProgramVerification.h"
#include "support/FakeMainView.h"
#include "support/TempDir.h"

using namespace dotshift;
using dotshift::testing::FakeMainView;
using dotshift::testing::TempDir;

namespace {

// The window and the count of completed calls for one verification. The callback holds a reference
// to this object, so it must live until the verification has ended.
struct Verified {
    FakeMainView window;
    int ended = 0;
};

// Runs one verification with fixed conditions. M is among the kept letters, so M30 is the same on
// both sides. A test changes the window before this call, but the direction and the kept letters
// are overwritten here.
void Verify(Verified& verified, const std::string& source, const std::string& result)
{
    verified.window.direction = ConversionDirection::WithPoint;
    verified.window.settings.keepLetters = "ONGMSDHTP";
    StartVerification(verified.window, source, result, [&verified] { ++verified.ended; });
}

TEST(ProgramVerification, ShowsTheResultFileWithItsFindings)
{
    TempDir dir;
    const std::string source = dir.Write("part.nc", "(ワーク)X1250Y500\r\nX2\r\nM30\r\n");
    Verified same;
    // At an increment of 0.001, X1250 is X1.25, Y500 is Y0.5 and X2 is X0.002, so the programs
    // agree.
    Verify(same, source, dir.Write("same.nc", "(ワーク)X1.25Y0.5\r\nX0.002\r\nM30\r\n"));
    EXPECT_EQ(same.ended, 1);
    EXPECT_TRUE(same.window.resultShown);
    EXPECT_TRUE(same.window.review.warnings.empty());
    EXPECT_TRUE(same.window.review.nothingToSave);
    EXPECT_EQ(same.window.log.back(), "照合: 一致しました");
    // What was taken from the window is said: every value may differ under another increment.
    EXPECT_NE(std::find(same.window.log.begin(), same.window.log.end(),
                        "照合 条件: 小数点有り、1 <--> 0.001、変換しないｱﾄﾞﾚｽ ONGMSDHTP"),
              same.window.log.end());
    EXPECT_TRUE(same.window.buttons[RunButton::Start]);

    Verified changed;
    // In UTF-8, the kana before the word count three bytes each: the place is in bytes.
    const std::string result = dir.Write("changed.nc", "(ワーク)X1.205Y0.5\r\nM30\r\n");
    Verify(changed, source, result);
    EXPECT_EQ(changed.window.resultPath, result);
    EXPECT_EQ(changed.window.resultDocument.LineCount(), 2u);
    const WarningList& findings = changed.window.review.warnings;
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].kind, WarningKind::Differs);
    EXPECT_EQ(findings[0].line, 1u);
    // The opening bracket, nine bytes of kana and the closing bracket make 11 bytes, so the word
    // starts at column 12, counted from 1.
    EXPECT_EQ(findings[0].convertedColumn, 12u);
    EXPECT_EQ(findings[0].convertedLength, 6u);
    EXPECT_EQ(findings[0].MessageJa(), "X1.205 は元のプログラム 1 行目の X1250 と違います");
    // X2 has no counterpart in the result, so the finding is attached to the result line after
    // which it should have come.
    EXPECT_EQ(findings[1].kind, WarningKind::MissingLine);
    EXPECT_EQ(findings[1].MessageJa(), "元のプログラム 2 行目 (X2) がこの行の後にありません");
    // The summary is the last thing logged: the total, then one line for each kind found. Stepping
    // back three entries needs a log at least that long.
    const std::vector<std::string> tail(changed.window.log.end() - 3, changed.window.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"照合: 相違 2 件", "  値の違い 1", "  行の欠落 1"}));
}

TEST(ProgramVerification, EndsWithAMessageWhereItCannot)
{
    TempDir dir;
    const std::string source = dir.Write("part.nc", "X1\r\n");
    Verified missing;
    Verify(missing, source, dir.Path("missing.nc"));
    ASSERT_EQ(missing.window.messages.size(), 1u);
    EXPECT_NE(missing.window.messages[0].text.find("missing.nc"), std::string::npos);
    EXPECT_FALSE(missing.window.resultShown);
    // The end is reported once on failure too, so a caller waiting for it is not left hanging.
    EXPECT_EQ(missing.ended, 1);

    Verified noIncrement;
    // Both the window's choice and the stored setting are emptied, so no increment can come from
    // either.
    noIncrement.window.increment.reset();
    noIncrement.window.settings.increment = 0;
    Verify(noIncrement, source, source);
    ASSERT_EQ(noIncrement.window.messages.size(), 1u);
    EXPECT_EQ(noIncrement.window.messages[0].text, "書式ﾀｲﾌﾟを選択してください。");
    EXPECT_EQ(noIncrement.ended, 1);

    Verified aborted;
    // Set before the start, so the run meets the request at once. It must still log the abort,
    // enable the start button and report its end.
    aborted.window.abortRequested = true;
    Verify(aborted, source, source);
    EXPECT_FALSE(aborted.window.resultShown);
    EXPECT_EQ(aborted.window.log.back(), " -- 中止 --");
    EXPECT_TRUE(aborted.window.buttons[RunButton::Start]);
    EXPECT_EQ(aborted.ended, 1);
}

}  // namespace
