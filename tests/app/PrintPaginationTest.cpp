/*
 * Checks the arithmetic of printing: from font size to character height, to lines on a page, to
 * the number of pages and the lines each one holds. It also covers the job title and output file
 * of a single page. The PrintCopy tests split a text at its breaks and wrap lines to a width, with
 * a measuring function passed in so that no real font is needed. The last test joins the two,
 * since pages are counted on wrapped lines.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/PrintCopy.h"
#include "app/PrintPagination.h"

using namespace dotshift;

namespace {

TEST(PrintPagination, LinesPerPageFromTheFontSize)
{
    struct Row {
        int points;
        int pixels;
        int linesPerPage;
    };
    // The heights are four thirds of the points, rounded to nearest, and the line counts are 1027
    // divided by the height, rounded down: 10 points give 13 pixels, and 1027 / 13 gives 79.
    const std::vector<Row> rows = {{8, 11, 93},  {9, 12, 85},  {10, 13, 79}, {11, 15, 68},
                                   {12, 16, 64}, {14, 19, 54}, {16, 21, 48}};
    for (const Row& row : rows) {
        EXPECT_EQ(FontPixelHeight(row.points), row.pixels) << row.points << " pt";
        EXPECT_EQ(LinesPerPage(row.pixels), row.linesPerPage) << row.points << " pt";
        // A character height is kept negative; the sign does not matter.
        EXPECT_EQ(LinesPerPage(-row.pixels), row.linesPerPage) << row.points << " pt";
    }
}

TEST(PrintPagination, HeightsThatWouldDivideByZeroGiveOneLinePerPage)
{
    // From 1028 on the division gives 0 lines, which a page count cannot divide by. INT_MIN is
    // here because its positive value does not fit an int.
    for (int height : {0, 1028, -1028, 5000, INT_MAX, INT_MIN}) {
        EXPECT_EQ(LinesPerPage(height), 1) << height;
    }
    EXPECT_EQ(LinesPerPage(1027), 1);
    EXPECT_EQ(LinesPerPage(514), 1);
    // 513 is the largest height that fits twice into 1027; 514 no longer does.
    EXPECT_EQ(LinesPerPage(513), 2);
    EXPECT_EQ(LinesPerPage(1), 1027);
}

TEST(PrintPagination, PagesOfferedAreJustEnoughAndAtLeastOne)
{
    struct Row {
        std::size_t lines;
        int linesPerPage;
        int pages;
    };
    const std::vector<Row> rows = {
        {0, 79, 1},   {1, 79, 1},   {78, 79, 1}, {79, 79, 1}, {80, 79, 2},      {158, 79, 2},
        {159, 79, 3}, {200, 79, 3}, {0, 1, 1},   {5, 1, 5},   {10000, 79, 127},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PageCount(row.lines, row.linesPerPage), row.pages)
            << row.lines << " lines, " << row.linesPerPage << " a page";
    }
}

TEST(PrintPagination, PageLinesCountFromOneAndStopAtTheEnd)
{
    // Lines 80-158 and 159-200 when counted from 1.
    EXPECT_EQ(PageLines(2, 79, 200), (LineRange{79, 158}));
    // A full third page would end at 237; the range stops at the 200 lines there are.
    EXPECT_EQ(PageLines(3, 79, 200), (LineRange{158, 200}));
    EXPECT_EQ(PageLines(1, 79, 200), (LineRange{0, 79}));
    EXPECT_EQ(PageLines(1, 79, 79), (LineRange{0, 79}));
    // Past the end, or an empty text: no lines, hence an empty page.
    EXPECT_EQ(PageLines(2, 79, 79).first, PageLines(2, 79, 79).end);
    EXPECT_EQ(PageLines(4, 79, 200).first, PageLines(4, 79, 200).end);
    EXPECT_EQ(PageLines(1, 79, 0), (LineRange{0, 0}));
    // Pages count from 1, so page 0 holds nothing. Only the emptiness of the range is checked, not
    // where it lies.
    EXPECT_EQ(PageLines(0, 79, 200).first, PageLines(0, 79, 200).end);
}

TEST(PrintPagination, JobTitlesAndPerPageFiles)
{
    EXPECT_EQ(PageJobTitle(1), "[1]");
    EXPECT_EQ(PageJobTitle(127), "[127]");
    struct Row {
        const char* chosen;
        const char* page2;
    };
    // The number goes before the extension of the file name. A dot in a folder, as in "u.v", is no
    // extension, and neither is the one that starts ".pdf".
    const std::vector<Row> rows = {
        {"/home/u/prog.pdf", "/home/u/prog[2].pdf"}, {"/home/u/prog", "/home/u/prog[2]"},
        {"/home/u/a.b.pdf", "/home/u/a.b[2].pdf"},   {"/home/u.v/prog", "/home/u.v/prog[2]"},
        {"/home/u/.pdf", "/home/u/.pdf[2]"},         {"prog.pdf", "prog[2].pdf"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PageOutputPath(row.chosen, 2), row.page2) << row.chosen;
    }
}

// Every ASCII character one unit wide, every other character two, as in a monospaced
// Japanese font.
double Cells(char32_t c)
{
    return c < 0x80 ? 1 : 2;
}

TEST(PrintCopy, LinesSplitAtEveryBreakWithoutAFinalEmptyLine)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(SplitTextLines(""), Lines{});
    EXPECT_EQ(SplitTextLines("X1\r\nY2\nZ3\rW4"), (Lines{"X1", "Y2", "Z3", "W4"}));
    EXPECT_EQ(SplitTextLines("X1\r\n"), Lines{"X1"});
    // A break ends its line rather than starting another, so the second one here adds an empty
    // line, but no third line follows.
    EXPECT_EQ(SplitTextLines("X1\r\n\r\n"), (Lines{"X1", ""}));
    EXPECT_EQ(SplitTextLines("\r\n"), Lines{""});
}

TEST(PrintCopy, LinesWiderThanTheCopyWrap)
{
    struct Row {
        const char* name;
        const char* line;
        std::vector<std::string> pieces;
    };
    // The width is 10 units. "G01 X1.000" fills it exactly and the space after it hangs over the
    // edge, so the next piece starts with a word. "012345678穴" would need 11 units, so the wide
    // character moves on whole.
    const std::vector<Row> rows = {
        {"empty line is one line", "", {""}},
        {"fits", "X1.000", {"X1.000"}},
        {"exactly the width", "0123456789", {"0123456789"}},
        {"one character too many, no space: cut", "01234567890", {"0123456789", "0"}},
        {"long word cut twice", "0123456789012345678901", {"0123456789", "0123456789", "01"}},
        {"cut after the last space that fits", "G01 X1.000 Y2.000", {"G01 X1.000 ", "Y2.000"}},
        {"spaces at the cut hang", "0123456789   Y", {"0123456789   ", "Y"}},
        {"trailing spaces never wrap", "0123456789    ", {"0123456789    "}},
        {"a word too long after a space", "A 0123456789012", {"A ", "0123456789", "012"}},
        {"wide characters five to a line",
         "穴あけ加工を開始します",
         {"穴あけ加工", "を開始しま", "す"}},
        {"a cut before a wide character", "(G01穴あけ加工)", {"(G01穴あけ", "加工)"}},
        {"a wide character that does not fit goes on", "012345678穴", {"012345678", "穴"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(WrapLine(row.line, 10, Cells), row.pieces) << row.name;
    }
    // Narrower than one character: still one character a line, nothing lost.
    EXPECT_EQ(WrapLine("穴X", 1, Cells), (std::vector<std::string>{"穴", "X"}));
    // A byte that starts no UTF-8 character is kept as a character of its own.
    EXPECT_EQ(WrapLine("AB\xFF"
                       "CD",
                       2, Cells),
              (std::vector<std::string>{"AB", "\xFF", "CD"}));
}

TEST(PrintCopy, TheWrappedTextCountsForThePages)
{
    std::string text;
    for (int i = 0; i < 78; ++i) {
        text += "N" + std::to_string(i) + "\r\n";
    }
    // 78 short lines: one page. One more line that wraps once: 80 lines, two pages at 79.
    EXPECT_EQ(PageCount(WrapText(text, 10, Cells).size(), 79), 1);
    text += "01234567890123\r\n";
    const auto wrapped = WrapText(text, 10, Cells);
    // Stops the test on a wrong size, as the next lines read entries 78 and 79.
    ASSERT_EQ(wrapped.size(), 80u);
    EXPECT_EQ(wrapped[78], "0123456789");
    EXPECT_EQ(wrapped[79], "0123");
    EXPECT_EQ(PageCount(wrapped.size(), 79), 2);
}

}  // namespace
