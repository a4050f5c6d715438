#pragma once

#include <cstddef>
#include <string>

namespace dotshift {

// Pages are the program's own: a fixed number of print-copy lines each, fixed by the height of
// the result window's font, whatever the printer or paper.

// The height in pixels of a font of this many points at 96 pixels per inch, rounded.
int FontPixelHeight(int pointSize);

// How many lines make a page: 1027 pixels of text in lines of the font's height. A height of 0
// or over 1027 pixels gives one line per page rather than a division by zero.
int LinesPerPage(int fontPixelHeight);

// Enough pages for every line, and at least one (an empty text still prints an empty page).
int PageCount(std::size_t lineCount, int linesPerPage);

// The print-copy lines of a page, counted from 0, end excluded; empty past the text's end.
struct LineRange {
    std::size_t first = 0;
    std::size_t end = 0;
    bool operator==(const LineRange&) const = default;
};
LineRange PageLines(int page, int linesPerPage, std::size_t lineCount);

// The title of a page's print job: "[2]".
std::string PageJobTitle(int page);

// Where a page job goes when the user prints into a file: the chosen file with the page before
// its extension ("/a/prog.pdf" -> "/a/prog[2].pdf"), so that the page jobs of one range do not
// overwrite each other. Paths use "/" (as Qt hands them over on every platform).
std::string PageOutputPath(const std::string& chosenPath, int page);

}  // namespace dotshift
