#include "engine/ShortLine.h"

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
    const __m128i zero = _mm_setzero_si128();
    out.size = n;
    std::uint64_t numbers = 0;
    std::uint64_t digits = 0;
    std::uint64_t zeros = 0;
    std::uint64_t points = 0;
    std::uint64_t blanks = 0;
    std::uint64_t letters = 0;
    unsigned refused = 0;
    for (std::size_t at = 0; at < n; at += 16) {
        // Straight from the line, never past its end: the last part of a line of 16 bytes or
        // more is its last 16 bytes, their bits moved down to where the part starts.
        __m128i v;
        unsigned drop = 0;
        if (n - at >= 16) {
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.bytes + at), v);
        } else if (n >= 16) {
            drop = static_cast<unsigned>(16 - (n - at));
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + n - 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.bytes + n - 16), v);
        } else {
            _mm_store_si128(reinterpret_cast<__m128i*>(out.bytes), zero);
            std::memcpy(out.bytes, line.data(), n);
            v = _mm_load_si128(reinterpret_cast<const __m128i*>(out.bytes));
        }
        const auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const auto between = [&v](char low, char highest) {
            return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                                 _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(highest + 1)), v));
        };
        const auto bits = [at, drop](__m128i mask) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask)) >>
                                              drop)
                   << at;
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

std::size_t WriteWholeScaledDown(const ShortLine& line, std::size_t begin, std::size_t end,
                                 int places, int minDecimals, int alignDigits, int maxBlanks,
                                 char* to) noexcept
{
    const char* const text = line.bytes;
    const bool negative = text[begin] == '-';
    const std::size_t first = begin + (negative ? 1 : 0);
    // Digits only after an optional sign.
    if (first >= end ||
        ((line.digits >> first) & BitRange(0, end - first)) != BitRange(0, end - first)) {
        return 0;
    }
    const auto p = static_cast<std::size_t>(places);
    const std::size_t count = end - first;
    const std::uint64_t nonZero = line.digits & ~line.zeros & BitRange(first, end);

    // The integer digits without leading zeros, "0" when there are none.
    std::size_t integerBegin = 0;
    std::size_t integerLength = 1;
    if (count > p) {
        const std::size_t integerEnd = end - p;
        integerBegin =
            nonZero != 0 ? std::min<std::size_t>(
                               static_cast<std::size_t>(std::countr_zero(nonZero)), integerEnd - 1)
                         : integerEnd - 1;
        integerLength = integerEnd - integerBegin;
    }
    const bool sign = negative && nonZero != 0;
    const std::size_t width = (sign ? 1 : 0) + integerLength;

    char* w = to;
    if (alignDigits > 0) {
        const long blanks = std::clamp<long>(
            static_cast<long>(alignDigits) + 1 - static_cast<long>(width), 0, maxBlanks);
        std::memset(w, ' ', static_cast<std::size_t>(blanks));
        w += blanks;
    }
    *w = '-';
    w += sign ? 1 : 0;
    if (count > p) {
        CopyPadded(w, text + integerBegin, integerLength);
    } else {
        *w = '0';
    }
    w += integerLength;
    *w++ = '.';
    // All `places` decimals, then the trailing zeros beyond `minDecimals` taken back.
    if (count >= p) {
        __builtin_memcpy(w, text + end - p, 8);
    } else {
        __builtin_memcpy(w, "00000000", 8);
        __builtin_memcpy(w + (p - count), text + first, 8);
    }
    std::size_t decimals = p;
    while (decimals > static_cast<std::size_t>(minDecimals) && w[decimals - 1] == '0') {
        --decimals;
    }
    w += decimals > 0 ? static_cast<std::ptrdiff_t>(decimals) : -1;  // no decimals, no point
    return static_cast<std::size_t>(w - to);
}

std::size_t WriteDecimalScaledUp(const ShortLine& line, std::size_t begin, std::size_t end,
                                 int places, char* to) noexcept
{
    const char* const text = line.bytes;
    const bool negative = text[begin] == '-';
    const std::size_t first = begin + (negative ? 1 : 0);
    const std::uint64_t range = BitRange(first, end);
    const std::uint64_t point = line.points & range;
    // One point, digits for everything else.
    if (first >= end || point == 0 || (point & (point - 1)) != 0 ||
        ((line.digits | point) & range) != range) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(std::countr_zero(point));
    const std::size_t decimals = end - at - 1;
    if (decimals > static_cast<std::size_t>(places)) {
        return 0;  // rounding: the general conversion
    }
    const std::uint64_t nonZero = line.digits & ~line.zeros & range;
    char* w = to;
    if (nonZero == 0) {
        *w++ = '0';
        return 1;
    }
    *w = '-';
    w += negative ? 1 : 0;
    // Leading zeros may run on into the decimals (".05" -> "50").
    const auto significant = static_cast<std::size_t>(std::countr_zero(nonZero));
    if (significant < at) {
        CopyPadded(w, text + significant, at - significant);
        w += at - significant;
        __builtin_memcpy(w, text + at + 1, 8);
        w += decimals;
    } else {
        __builtin_memcpy(w, text + significant, 8);
        w += end - significant;
    }
    __builtin_memcpy(w, "00000000", 8);
    w += static_cast<std::size_t>(places) - decimals;
    return static_cast<std::size_t>(w - to);
}

}  // namespace dotshift
