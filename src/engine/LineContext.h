#pragma once

#include <cstdint>
#include <string_view>

#include "engine/LineBytes.h"
#include "engine/TextEncoding.h"

namespace dotshift {

// The G and M codes that give the words of their line a role (WordRoles), one bit each.
namespace codes {
inline constexpr std::uint32_t kG10 = 1U << 0;  // data input
inline constexpr std::uint32_t kG11 = 1U << 1;  // end of parameter input
inline constexpr std::uint32_t kG32 = 1U << 2;  // thread cutting
inline constexpr std::uint32_t kG51 = 1U << 3;  // scaling
inline constexpr std::uint32_t kG65 = 1U << 4;  // macro call
inline constexpr std::uint32_t kG66 = 1U << 5;  // modal macro call
inline constexpr std::uint32_t kG68 = 1U << 6;  // coordinate rotation
inline constexpr std::uint32_t kG70 = 1U << 7;  // lathe cycles G70..G76, or mill G73..G76
inline constexpr std::uint32_t kG71 = 1U << 8;
inline constexpr std::uint32_t kG72 = 1U << 9;
inline constexpr std::uint32_t kG73 = 1U << 10;
inline constexpr std::uint32_t kG74 = 1U << 11;
inline constexpr std::uint32_t kG75 = 1U << 12;
inline constexpr std::uint32_t kG76 = 1U << 13;
inline constexpr std::uint32_t kG81To89 = 1U << 14;  // drilling cycles
inline constexpr std::uint32_t kG92 = 1U << 15;      // lathe thread cycle, or setting a zero
inline constexpr std::uint32_t kG98 = 1U << 16;      // feed per minute or initial-level return
inline constexpr std::uint32_t kG99 = 1U << 17;      // feed per revolution or R-level return
inline constexpr std::uint32_t kM97 = 1U << 18;      // local subprogram call
inline constexpr std::uint32_t kM98 = 1U << 19;      // subprogram call
inline constexpr std::uint32_t kM99 = 1U << 20;      // subprogram return
}  // namespace codes

// The bit of G or M `number` among codes::, 0 for a code no role rests on.
std::uint32_t RoleCodeBit(char letter, int number);

// What a line says outside its "( )" comments, as far as the review's warnings care. The second
// byte of a CP932 character is never a letter or a bracket here.
struct LineContext {
    bool macro = false;       // "#", "[", "=" or a macro keyword (IF, GOTO, EQ, ...)
    bool dwell = false;       // G04
    int feedMode = 0;         // the last of G93, G94, G95 on the line, 0 for none
    std::uint32_t codes = 0;  // codes:: bits of the G and M codes on the line
    bool comment = false;     // a "(" outside a comment: some bytes are inside one

    bool operator==(const LineContext&) const = default;
};

// From the line's byte kinds, as LineBytes::Read left them.
LineContext ExamineLine(const LineBytes& bytes);

LineContext ExamineLine(std::string_view line, TextEncoding encoding);
// The same, with room for the byte kinds of a line that needs them, kept from line to line.
// Lines without a byte that may be a CP932 second byte are read without them, at once.
LineContext ExamineLine(std::string_view line, TextEncoding encoding, LineBytes& scratch);
// The same, also answering MayHoldNotationHazard (NotationHazards.h) for the line, from the same
// reading of its bytes where it can: the review asks both of every line.
LineContext ExamineLine(std::string_view line, TextEncoding encoding, LineBytes& scratch,
                        bool& mayHoldNotationHazard);

// The same, reading every byte in turn: the reference for the reading of masks.
LineContext ExamineLineByteByByte(std::string_view line, TextEncoding encoding);

}  // namespace dotshift
