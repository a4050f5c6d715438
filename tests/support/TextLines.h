#pragma once

#include <string>
#include <vector>

namespace dotshift::testing {

// The lines of a ProgramText or a RunDocument, to compare as a whole.
template <class Text>
std::vector<std::string> LinesOf(const Text& text)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < text.LineCount(); ++i) {
        lines.emplace_back(text.Line(i));
    }
    return lines;
}

}  // namespace dotshift::testing
