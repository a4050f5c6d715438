#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>
#include <cstring>
#include <string_view>

namespace dotshift {

// Sixteen bytes of a line from `at` (below its size), never read past its end. The last part of a
// line of 16 bytes or more is its last 16 bytes: the first `drop` of them lie before `at`, so
// masks of the part are shifted right by `drop`. A shorter line comes padded with zero bytes.
struct LinePart {
    __m128i bytes;
    unsigned drop;
};

inline LinePart LoadLinePart(std::string_view line, std::size_t at)
{
    const std::size_t n = line.size();
    if (n - at >= 16) {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at)), 0};
    }
    if (n >= 16) {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + n - 16)),
                static_cast<unsigned>(16 - (n - at))};
    }
    alignas(16) char tail[16] = {};
    std::memcpy(tail, line.data() + at, n - at);
    return {_mm_load_si128(reinterpret_cast<const __m128i*>(tail)), 0};
}

}  // namespace dotshift
#endif
