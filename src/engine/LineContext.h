#pragma once

#include <string_view>

#include "engine/LineBytes.h"
#include "engine/TextEncoding.h"

namespace dotshift {

// What a line says outside its "( )" comments, as far as the review's warnings care. The second
// byte of a CP932 character is never a letter or a bracket here.
struct LineContext {
    bool macro = false;  // "#", "[", "=" or a macro keyword (IF, GOTO, EQ, ...)
    bool dwell = false;  // G04
    int feedMode = 0;    // the last of G93, G94, G95 on the line, 0 for none

    bool operator==(const LineContext&) const = default;
};

// From the line's byte kinds, as LineBytes::Read left them.
LineContext ExamineLine(const LineBytes& bytes);

LineContext ExamineLine(std::string_view line, TextEncoding encoding);
// The same, with room for the byte kinds of a line that needs them, kept from line to line.
// Lines without a byte that may be a CP932 second byte are read without them, at once.
LineContext ExamineLine(std::string_view line, TextEncoding encoding, LineBytes& scratch);

// The same, reading every byte in turn: the reference for the reading of masks.
LineContext ExamineLineByteByByte(std::string_view line, TextEncoding encoding);

}  // namespace dotshift
