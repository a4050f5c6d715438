#include "app/PrintPagination.h"

#include <cstdlib>

namespace dotshift {

namespace {

// The text height of a page in pixels at 96 pixels per inch.
constexpr long long kPageTextPixels = 1027;

}  // namespace

int FontPixelHeight(int pointSize)
{
    const long long scaled = static_cast<long long>(pointSize) * 96;
    // Half away from zero, as a size in points becomes a pixel height.
    const long long rounded = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
    return static_cast<int>(rounded);
}

int LinesPerPage(int fontPixelHeight)
{
    const long long height = std::llabs(static_cast<long long>(fontPixelHeight));
    if (height == 0 || height > kPageTextPixels) {
        return 1;
    }
    return static_cast<int>(kPageTextPixels / height);
}

int PageCount(std::size_t lineCount, int linesPerPage)
{
    const std::size_t perPage = linesPerPage > 0 ? static_cast<std::size_t>(linesPerPage) : 1;
    const std::size_t pages = (lineCount + perPage - 1) / perPage;
    return pages == 0 ? 1 : static_cast<int>(pages);
}

LineRange PageLines(int page, int linesPerPage, std::size_t lineCount)
{
    if (page < 1 || linesPerPage < 1) {
        return {lineCount, lineCount};
    }
    const std::size_t perPage = static_cast<std::size_t>(linesPerPage);
    const std::size_t first = static_cast<std::size_t>(page - 1) * perPage;
    if (first >= lineCount) {
        return {lineCount, lineCount};
    }
    const std::size_t end = first + perPage < lineCount ? first + perPage : lineCount;
    return {first, end};
}

std::string PageJobTitle(int page)
{
    return "[" + std::to_string(page) + "]";
}

std::string PageOutputPath(const std::string& chosenPath, int page)
{
    const std::size_t nameStart =
        chosenPath.rfind('/') == std::string::npos ? 0 : chosenPath.rfind('/') + 1;
    const std::size_t dot = chosenPath.rfind('.');
    // A dot that starts the name (".pdf") makes a hidden file, not an extension.
    if (dot == std::string::npos || dot <= nameStart) {
        return chosenPath + PageJobTitle(page);
    }
    return chosenPath.substr(0, dot) + PageJobTitle(page) + chosenPath.substr(dot);
}

}  // namespace dotshift
