#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/ProgramText.h"
#include "app/RunDocument.h"
#include "engine/Document.h"
#include "engine/Review.h"
#include "engine/WarningList.h"
#include "support/TextLines.h"

using namespace dotshift;
using dotshift::testing::LinesOf;

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

TEST(ProgramText, SplitsAndJoinsAsADocumentDoes)
{
    // Each break alone, mixed, doubled, at the end or not, and bytes that only look like breaks
    // to a careless reader (a CR before a CR LF, a zero byte, CP932).
    for (const std::string& bytes :
         {""s, "\r\n"s, "\n"s, "\r"s, "X1"s, "X1\r\nY2\r\n"s, "X1\nY2\rZ3\r\nF4"s, "a\r\r\nb"s,
          "a\n\rb\r"s, "\r\n\r\n"s, "\n\n\n"s, "a\r\n\r\nb\r\n\r\n"s, "\x83\x4C\r\n\xFF\0"s,
          "(\x83\x5C)\r\nX\xE3\x81\x82\r\n"s}) {
        const Document reference = Document::FromBytes(bytes);
        const ProgramText text = ProgramText::FromBytes(bytes);
        EXPECT_EQ(LinesOf(text), reference.Lines()) << bytes;
        EXPECT_EQ(text.EndsWithBreak(), reference.EndsWithBreak()) << bytes;
        std::string storage;
        EXPECT_EQ(text.Bytes(storage), reference.ToBytes()) << bytes;
    }
}

TEST(ProgramText, LinesAcrossPiecesAndAStopHalfWay)
{
    // Lines and a CR LF that straddle the pieces the search goes through, a last line without
    // a break; then the same stopped after the first piece, which keeps only whole lines.
    std::string bytes;
    for (int i = 0; bytes.size() < (9u << 20); ++i) {
        bytes +=
            "N" + std::to_string(i) + " X" + std::string(i % 97, '1') + (i % 3 ? "\r\n" : "\r");
    }
    bytes += "M30";
    const ProgramText whole = ProgramText::FromBytes(bytes);
    EXPECT_EQ(LinesOf(whole), Document::FromBytes(bytes).Lines());

    int asked = 0;
    const ProgramText part = ProgramText::FromBytes(bytes, [&asked] { return ++asked < 2; });
    ASSERT_GT(part.LineCount(), 0u);
    ASSERT_LT(part.LineCount(), whole.LineCount());
    EXPECT_LE(part.ByteCount(), 4u << 20);
    for (std::size_t i = 0; i < part.LineCount(); ++i) {
        ASSERT_EQ(part.Line(i), whole.Line(i)) << i;
    }
}

TEST(ProgramText, AppendedLinesAreTheFileBytesWithoutACopy)
{
    ProgramText text;
    text.Reserve(64, 4);
    for (const char* line : {"X1.000", "", "O100"}) {
        text.AppendLine(line);
    }
    EXPECT_EQ(LinesOf(text), (Lines{"X1.000", "", "O100"}));
    for (const bool endsWithBreak : {true, false}) {
        text.SetEndsWithBreak(endsWithBreak);
        std::string storage;
        const std::string_view bytes = text.Bytes(storage);
        EXPECT_EQ(bytes, endsWithBreak ? "X1.000\r\n\r\nO100\r\n" : "X1.000\r\n\r\nO100");
        EXPECT_TRUE(storage.empty());
    }
    // A text whose last line had no break, told afterwards that it has one, is joined.
    ProgramText loaded = ProgramText::FromBytes("X1\r\nY2");
    loaded.SetEndsWithBreak(true);
    std::string storage;
    EXPECT_EQ(loaded.Bytes(storage), "X1\r\nY2\r\n");
}

TEST(ProgramText, LineWithBreakIsTheLineAsHeld)
{
    const ProgramText text = ProgramText::FromBytes("X1\r\nX2\rX3\nX4");
    const Lines expected{"X1\r\n", "X2\r", "X3\n", "X4"};
    for (std::size_t i = 0; i < text.LineCount(); ++i) {
        EXPECT_EQ(text.LineWithBreak(i), expected[i]) << i;
    }
    // Appended lines hold CR LF, which a text that does not end with a break leaves off.
    ProgramText appended;
    appended.AppendLine("A");
    EXPECT_EQ(appended.LineWithBreak(0), "A");
    appended.SetEndsWithBreak(true);
    EXPECT_EQ(appended.LineWithBreak(0), "A\r\n");
}

TEST(RunDocument, ShowsReplacedLinesWhereTheyStandAndHandsThemOn)
{
    ProgramText source = ProgramText::FromBytes("X1\nX2\nX3");
    source.SetEncoding(TextEncoding::Utf8);
    RunDocument document;
    document.Load(std::move(source));
    document.ReplaceNextLines("X0.001\r\n");
    EXPECT_EQ(document.ReplacedCount(), 1u);
    EXPECT_EQ(LinesOf(document), (Lines{"X0.001", "X2", "X3"}));

    // The last line as a conversion writes it when its source had no break.
    document.ReplaceNextLines("X0.002\r\nX0.003");
    EXPECT_EQ(document.ReplacedCount(), 3u);
    const ProgramText result = document.TakeReplaced();
    EXPECT_EQ(LinesOf(result), (Lines{"X0.001", "X0.002", "X0.003"}));
    EXPECT_FALSE(result.EndsWithBreak());
    EXPECT_EQ(result.Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(document.LineCount(), 0u);

    // Taken early, the lines not replaced come as they were.
    document.Load(ProgramText::FromBytes("A\r\nB\r\n"));
    document.ReplaceNextLines("a\r\n");
    EXPECT_EQ(LinesOf(document.TakeReplaced()), (Lines{"a", "B"}));
}

#if defined(__GLIBC__)
// The memory glibc holds in blocks of their own (large allocations), in bytes.
std::size_t LargeBlockBytes()
{
    return mallinfo2().hblkhd;
}

// Emptying a holder of a large text the usual way (`x = T{}`) must give the text's memory back:
// a std::string keeps its room when a short one is moved over it.
TEST(LargeTexts, AnEmptyValueMovedOverOneGivesItsMemoryBack)
{
    constexpr std::size_t kBytes = 64u << 20;
    const std::size_t before = LargeBlockBytes();
    {
        ProgramText text = ProgramText::FromBytes(std::string(kBytes, 'X'));
        EXPECT_GE(LargeBlockBytes(), before + kBytes);
        text = ProgramText{};
        EXPECT_LT(LargeBlockBytes(), before + kBytes / 2) << "ProgramText";
    }
    {
        WarningList warnings;
        warnings.Reserve(0, kBytes);
        warnings = WarningList{};
        EXPECT_LT(LargeBlockBytes(), before + kBytes / 2) << "WarningList";
    }
    {
        ChangeMarks marks;
        marks.ReserveFor(kBytes);
        marks = ChangeMarks{};
        EXPECT_LT(LargeBlockBytes(), before + kBytes / 2) << "ChangeMarks";
    }
}
#endif

}  // namespace
