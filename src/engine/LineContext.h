#pragma once

#include <string_view>

namespace dotshift {

// What a line says outside its "( )" comments, as far as the review's warnings care.
struct LineContext {
    bool macro = false;  // "#", "[", "=" or a macro keyword (IF, GOTO, EQ, ...)
    bool dwell = false;  // G04
    int feedMode = 0;    // the last of G93, G94, G95 on the line, 0 for none

    bool operator==(const LineContext&) const = default;
};

LineContext ExamineLine(std::string_view line);

// The same, reading every byte; ExamineLine takes a wide shortcut for most lines.
LineContext ExamineLineByteByByte(std::string_view line);

}  // namespace dotshift
