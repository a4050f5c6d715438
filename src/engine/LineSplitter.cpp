/*
 * Searches sixteen bytes at a time under SSE2, then byte by byte for the rest, or for the whole
 * range without it.
 */
#include "engine/LineSplitter.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dotshift {

const char* FindLineBreak(const char* from, const char* to) noexcept
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; to - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const auto found = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        if (found != 0) {
            // Bit i stands for from[i], so the lowest set bit is the earliest break: mask 0b1000
            // gives from + 3.
            return from + std::countr_zero(found);
        }
    }
#endif
    for (; from < to; ++from) {
        if (*from == '\r' || *from == '\n') {
            return from;
        }
    }
    return nullptr;
}

}  // namespace dotshift
