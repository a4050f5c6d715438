#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace detail {

// Whether any of the 8 bytes is a lower-case letter, a comma or beyond ASCII.
inline bool MayHoldNotationHazard8(std::uint64_t x)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = kOnes * 0x80;
    constexpr std::uint64_t kLow7 = kOnes * 0x7F;
    const std::uint64_t comma = x ^ (kOnes * ',');
    const bool hasComma = ((comma - kOnes) & ~comma & kHigh) != 0;
    // Bytes below 0x80 between 'a' - 1 and 'z' + 1, as the classic bit trick counts them.
    const std::uint64_t low = x & kLow7;
    const bool hasLower =
        ((kOnes * (127 + 'z' + 1) - low) & ~x & (low + kOnes * (127 - ('a' - 1))) & kHigh) != 0;
    return (x & kHigh) != 0 || hasComma || hasLower;
}

bool MayHoldNotationHazardLong(std::string_view line);

}  // namespace detail

// Whether a line holds a byte that may start a hazard: a lower-case letter, a comma or a byte
// beyond ASCII. Most lines do not, and need no closer look.
inline bool MayHoldNotationHazard(std::string_view line)
{
    const std::size_t n = line.size();
    if (n >= 8 && n <= 16) {
        // Two reads of eight bytes, the second ending at the line's end.
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::memcpy(&first, line.data(), 8);
        std::memcpy(&last, line.data() + n - 8, 8);
        return detail::MayHoldNotationHazard8(first) || detail::MayHoldNotationHazard8(last);
    }
#if defined(__SSE2__)
    if (n > 16 && n <= 32) {
        // Two reads of sixteen bytes, the second ending at the line's end.
        const auto marks = [](__m128i v) {
            const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                                _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), v));
            // The high bit of a byte beyond ASCII is its sign: it compares below 'a'.
            return _mm_or_si128(_mm_or_si128(lower, _mm_cmpeq_epi8(v, _mm_set1_epi8(','))), v);
        };
        const auto* bytes = reinterpret_cast<const __m128i*>(line.data());
        const auto* end = reinterpret_cast<const __m128i*>(line.data() + n - 16);
        return _mm_movemask_epi8(
                   _mm_or_si128(marks(_mm_loadu_si128(bytes)), marks(_mm_loadu_si128(end)))) != 0;
    }
#endif
    return detail::MayHoldNotationHazardLong(line);
}

// The hazards of a line outside its "( )" comments, in reading order, appended to `found`. A
// full-width bracket is also found in a comment that has no ")" (the bracket may be meant to
// close it).
void FindNotationHazards(std::string_view line, TextEncoding encoding,
                         std::vector<NotationHazard>& found);

}  // namespace dotshift
