#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TextEncoding.h"
#include "engine/WarningKind.h"

namespace dotshift {

// A character that a control may read otherwise than the writer meant, outside comments: a
// full-width digit, letter, minus or bracket, a comma for a point, a letter in lower case.
struct NotationHazard {
    WarningKind kind = WarningKind::FullWidth;
    std::size_t column = 0;   // of the character's first byte, from 1
    std::string character;    // as UTF-8, whatever the line's encoding
    std::string_view whatEn;  // "full-width digit"
    std::string_view whatJa;
};

// Whether a line holds a byte that may start a hazard: a lower-case letter, a comma or a byte
// beyond ASCII. Most lines do not, and need no closer look.
bool MayHoldNotationHazard(std::string_view line);

// The hazards of a line outside its "( )" comments, in reading order, appended to `found`. A
// full-width bracket is also found in a comment that has no ")" (the bracket may be meant to
// close it).
void FindNotationHazards(std::string_view line, TextEncoding encoding,
                         std::vector<NotationHazard>& found);

}  // namespace dotshift
