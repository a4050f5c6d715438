/*
 * Checks how a source file becomes the lines of the window's document, and what happens when it
 * cannot be read. LoadSource runs against a fake window and reports through a callback, which the
 * tests watch with a flag. ReadLinesAsText is a different reading, which drops empty lines and
 * cuts long ones, and SourceProblem gives the message for a path that cannot be opened.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/LoadSource.h"
#include "app/ProgramText.h"
#include "support/FakeMainView.h"
#include "support/TempDir.h"
#include "support/TextLines.h"

using namespace dotshift;
using namespace std::string_literals;
using dotshift::testing::FakeMainView;
using dotshift::testing::LinesOf;
using dotshift::testing::TempDir;

namespace {

using Lines = std::vector<std::string>;

TEST(LoadSource, ReadsTheWholeFileUpToItsFirstZeroByte)
{
    struct Row {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    TempDir dir;
    // The s suffix on the third row keeps the bytes after the zero in the string; a plain literal
    // would end there and the row would test nothing.
    for (const auto& row : {Row{"three lines", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
                            Row{"no final break", "a\r\nb", {"a", "b"}},
                            Row{"zero after text", "a\r\nb\0c\r\nd"s, {"a", "b"}},
                            Row{"cp932 bytes kept", "\x83\x4C\xFF\r\n", {"\x83\x4C\xFF"}}}) {
        FakeMainView window;
        bool continued = false;
        LoadSource(window, dir.Write("f.nc", row.bytes), [&continued] { continued = true; });
        EXPECT_TRUE(continued) << row.name;
        EXPECT_EQ(LinesOf(window.document), row.lines) << row.name;
        EXPECT_TRUE(window.questions.empty()) << row.name;
    }
}

TEST(LoadSource, UnreadableSourceAsksAndReadsNothing)
{
    TempDir dir;
    FakeMainView window;
    // The answer is set before the call because the fake window replies from this list. After Yes
    // the work continues, with an empty document.
    window.answers = {Answer::Yes};
    bool continued = false;
    LoadSource(window, dir.Path("missing.nc"), [&continued] { continued = true; });
    EXPECT_TRUE(continued);
    EXPECT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(window.document.LineCount(), 0u);
}

TEST(ReadLinesAsText, PiecesOf499BytesAndNoEmptyLines)
{
    const std::string longLine(1200, 'x');
    // 1200 bytes give pieces of 499, 499 and 202. The breaks with nothing before them add no line,
    // so "short" is the fourth.
    const ProgramText document = ReadLinesAsText("\r\n" + longLine + "\r\n\n\nshort\n");
    ASSERT_EQ(document.LineCount(), 4u);
    EXPECT_EQ(document.Line(0).size(), 499u);
    EXPECT_EQ(document.Line(1).size(), 499u);
    EXPECT_EQ(document.Line(2).size(), 202u);
    EXPECT_EQ(document.Line(3), "short");
    EXPECT_TRUE(document.EndsWithBreak());
}

TEST(ReadLinesAsText, ZeroBytesCutTheirPiece)
{
    // The first line starts with a zero, so nothing is left of it and it is dropped; "X1\0rest"
    // keeps X1.
    const ProgramText document = ReadLinesAsText("\0a\0b\0\r\nX1\0rest\r\nY2"s);
    EXPECT_EQ(LinesOf(document), (Lines{"X1", "Y2"}));
    EXPECT_FALSE(document.EndsWithBreak());
}

TEST(SourceProblem, NamesWhatCannotBeRead)
{
    TempDir dir;
    EXPECT_EQ(SourceProblem(dir.Write("ok.nc", "")), std::nullopt);
    EXPECT_EQ(SourceProblem(dir.Path("missing.nc")),
              "ファイル " + dir.Path("missing.nc") + " は開けません");
    EXPECT_EQ(SourceProblem(dir.Folder()), "ファイル " + dir.Folder() + " は開けません");
    // A FIFO without a writer would block the window for ever; a device would never end.
    const std::string fifo = dir.Path("pipe.nc");
    // Must succeed, since a path that does not exist would give the same message and hide a
    // failure to recognise the FIFO.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(SourceProblem(fifo), "ファイル " + fifo + " は開けません");
    EXPECT_EQ(SourceProblem("/dev/zero"), "ファイル /dev/zero は開けません");
}

}  // namespace
