#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TextEncoding.h"

namespace dotshift {

// What one line of a program commands, read as a control reads it, whatever its spacing: its
// words (an address letter and the number after it) and, between them, whatever else it holds
// (macro expressions, block skips), without blanks and comments. Two programs command the same
// when their lines hold the same words with the same values and the same other bytes.
struct CommandedItem {
    enum class Kind : unsigned char { Word, Other };
    Kind kind = Kind::Word;
    char letter = 0;  // a word's letter, 'A' to 'Z'
    // A word's number as written, without blanks around it (may be empty or "-"); the other
    // bytes between two words, blanks and comments left out.
    std::string_view text;
    std::size_t column = 0;  // where it starts in the line, a byte from 1
    std::size_t length = 0;  // its bytes in the line as written, blanks inside included

    // A word's number when it reads as one ("[-]digits[.digits]", at least a digit or the
    // point): its value is `significant` (digits from the first non-zero one to the last, a
    // point perhaps among them; empty for zero) x 10^lastPower, negative or not.
    bool isNumber = false;
    bool negative = false;
    bool hasPoint = false;
    std::string_view significant;
    long lastPower = 0;
    // Where the point stands in `significant`, or npos when it stands outside.
    std::size_t pointInSignificant = std::string_view::npos;
};

// A line read into its items. Reused from line to line: the items point into `bytes` and
// `others`, which it owns.
struct CommandedLine {
    std::size_t number = 0;  // the line's number in its file, from 1
    std::string bytes;       // the line as written, without its break
    std::string others;
    std::vector<CommandedItem> items;
    // An "O" or ":" line names the program: its numbers are never converted.
    bool namesProgram = false;

    // Blank, comments only, or only "%": it commands nothing.
    bool CommandsNothing() const noexcept { return items.empty(); }
    // The line's item as written, for messages.
    std::string_view Written(const CommandedItem& item) const noexcept
    {
        return std::string_view(bytes).substr(item.column - 1, item.length);
    }
};

// Reads `line.bytes` into its items. A comment runs from "(" to ")" or to the line's end; in
// CP932 the second byte of a double-byte character is never a letter or a bracket, in UTF-8 no
// byte beyond ASCII is.
void ReadCommandedLine(CommandedLine& line, TextEncoding encoding);

}  // namespace dotshift
