#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dotshift {

// The text as it is printed: its lines, each wrapped at the width of the print copy the way a
// word-wrapping text control wraps it, so that a line too wide counts and prints as several.

// The advance of one character in the print font, in the same unit as the width.
using CharAdvance = std::function<double(char32_t)>;

// The lines of a UTF-8 text, split at CR LF, a lone LF and a lone CR; an empty line after a
// final break is no line, so an empty text has none.
std::vector<std::string> SplitTextLines(std::string_view utf8);

// One line cut into pieces no wider than `width`. A piece ends after the last space that fits,
// or between two characters of which one is wide (kana, kanji); a word with no such place is
// cut at the character that does not fit. Spaces at a cut stay at the end of the first piece
// and take no room there. Every piece holds at least one character; an empty line is one piece.
std::vector<std::string> WrapLine(std::string_view utf8Line, double width,
                                  const CharAdvance& advance);

// The whole text: every line wrapped, in order.
std::vector<std::string> WrapText(std::string_view utf8, double width, const CharAdvance& advance);

}  // namespace dotshift
