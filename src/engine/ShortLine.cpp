#include "engine/ShortLine.h"

#include "engine/LinePart.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dotshift {

#if defined(__SSE2__)
namespace {

template <bool kRefuseHighBytes, bool kRefuseBrackets>
bool ReadShortLineAs(std::string_view line, ShortLine& out) noexcept
{
    const std::size_t n = line.size();
    if (n > ShortLine::kMaxBytes) {
        return false;
    }
    // The bytes after the line are left as earlier lines wrote them: no bit is taken from them.
    out.size = n;
    std::uint64_t numbers = 0;
    std::uint64_t digits = 0;
    std::uint64_t zeros = 0;
    std::uint64_t points = 0;
    std::uint64_t blanks = 0;
    std::uint64_t letters = 0;
    unsigned refused = 0;
    for (std::size_t at = 0; at < n; at += 16) {
        // Straight from the line, and kept in the padded copy where the part belongs.
        const LinePart part = LoadLinePart(line, at);
        const __m128i v = part.bytes;
        const unsigned drop = part.drop;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.bytes + at - drop), v);
        const auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const auto between = [&v](char low, char highest) {
            return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                                 _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(highest + 1)), v));
        };
        // A part read twice at the line's end sets the same bits again.
        const auto bits = [from = at - drop](__m128i mask) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask)))
                   << from;
        };
        const __m128i digit = between('0', '9');
        const __m128i point = is('.');
        const __m128i blank = is(' ');
        numbers |= bits(_mm_or_si128(_mm_or_si128(digit, point), _mm_or_si128(blank, is('-'))));
        digits |= bits(digit);
        zeros |= bits(is('0'));
        points |= bits(point);
        blanks |= bits(blank);
        letters |= bits(between('A', 'Z'));
        if constexpr (kRefuseHighBytes) {
            refused |= static_cast<unsigned>(_mm_movemask_epi8(v));
        }
        if constexpr (kRefuseBrackets) {
            refused |= static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(is('('), is(')')), _mm_or_si128(is('['), is(']')))));
        }
    }
    // No bit is set past the line: every part read lies inside it, or is zeros after it.
    out.numbers = numbers;
    out.digits = digits;
    out.zeros = zeros;
    out.points = points;
    out.blanks = blanks;
    out.letters = letters;
    return refused == 0;
}

}  // namespace
#endif

bool ReadShortLine(std::string_view line, bool refuseHighBytes, bool refuseBrackets,
                   ShortLine& out) noexcept
{
#if defined(__SSE2__)
    if (refuseHighBytes) {
        return refuseBrackets ? ReadShortLineAs<true, true>(line, out)
                              : ReadShortLineAs<true, false>(line, out);
    }
    return refuseBrackets ? ReadShortLineAs<false, true>(line, out)
                          : ReadShortLineAs<false, false>(line, out);
#else
    (void)line;
    (void)refuseHighBytes;
    (void)refuseBrackets;
    (void)out;
    return false;
#endif
}

}  // namespace dotshift
