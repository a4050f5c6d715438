#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dotshift::cli {

// A file name as a message shows it on one line: control characters (a line break, a tab, an
// escape) are written as \n, \t, \x1b, and a backslash as \\, so nothing in a name can break a
// message in two or drive the terminal.
std::string PrintableName(std::string_view name);

// The text itself when it has at most `limit` bytes, otherwise its first `limit` bytes and "…":
// a word of a million digits must not flood the terminal. Cuts bytes: for ASCII texts, as the
// words of a number error are (a letter, digits, points, signs and blanks).
std::string Shortened(std::string_view text, std::size_t limit = 80);

}  // namespace dotshift::cli
