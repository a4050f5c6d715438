#pragma once

#include <cstddef>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dotshift {

// A line of at most 63 bytes copied into a padded buffer, with one bit per byte for the kinds of
// byte a conversion looks at (and a bit to spare after the last). Most program lines are this
// short; for them the converter walks bits instead of bytes, and may read and write up to 16 bytes
// past any position.
struct ShortLine {
    static constexpr std::size_t kMaxBytes = 63;
    static constexpr std::size_t kPadding = 32;

    alignas(16) char bytes[kMaxBytes + kPadding]{};  // the line, then what earlier lines left
    std::size_t size = 0;
    std::uint64_t numbers = 0;  // digits, points, '-' and ' ': what a number is made of
    std::uint64_t digits = 0;
    std::uint64_t zeros = 0;  // '0'
    std::uint64_t points = 0;
    std::uint64_t blanks = 0;   // ' '
    std::uint64_t letters = 0;  // 'A'..'Z'
};

// Whether the line could be read this way: false where the processor cannot look at sixteen bytes
// at once, for a longer line, and for a line with bytes >= 0x80 or brackets when `refuseHighBytes`
// or `refuseBrackets` says so (those need the byte loop); `out` is then of no use.
bool ReadShortLine(std::string_view line, bool refuseHighBytes, bool refuseBrackets,
                   ShortLine& out) noexcept;

// The bits below n, for n up to 64: looked up, as variable shifts cost more.
constexpr std::array<std::uint64_t, 65> MakeBitsBelow()
{
    std::array<std::uint64_t, 65> below{};
    for (std::size_t n = 0; n < 64; ++n) {
        below[n] = (1ULL << n) - 1;
    }
    below[64] = ~0ULL;
    return below;
}
inline constexpr std::array<std::uint64_t, 65> kBitsBelow = MakeBitsBelow();

// Bits first..last-1.
constexpr std::uint64_t BitRange(std::size_t first, std::size_t last) noexcept
{
    return kBitsBelow[last] & ~kBitsBelow[first];
}

// Copies `length` bytes sixteen at a time: up to 16 bytes past the end are read and written
// (the first sixteen always, as nearly every copy is that short).
inline void CopyPadded(char* to, const char* from, std::size_t length) noexcept
{
    __builtin_memcpy(to, from, 16);
    for (std::size_t done = 16; done < length; done += 16) {
        __builtin_memcpy(to + done, from + done, 16);
    }
}

// The common numbers of a short line, written to `to` with CopyPadded, or nothing and 0 when the
// number is outside the case (the general conversion then writes it). The number is
// line.bytes[begin, end), without the blanks after it. Both return the bytes written.
//
// "[-]digits" as a whole number of 10^-places, into the point notation, with at least
// `minDecimals` decimals; `alignDigits` > 0 puts blanks before it so that sign and integer digits
// take alignDigits + 1 places, at most `maxBlanks` of them.
inline std::size_t WriteWholeScaledDown(const ShortLine& line, std::size_t begin, std::size_t end,
                                        int places, int minDecimals, int alignDigits, int maxBlanks,
                                        char* to) noexcept
{
    const char* const text = line.bytes;
    // Whether there is a sign is told by `first` alone: a flag beside it would be one more value
    // kept on the stack.
    const std::size_t first = begin + (text[begin] == '-' ? 1 : 0);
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
    const bool sign = first != begin && nonZero != 0;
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

inline std::size_t WriteDecimalScaledUp(const ShortLine& line, std::size_t begin, std::size_t end,
                                        int places, char* to) noexcept
{
    const char* const text = line.bytes;
    const std::size_t first = begin + (text[begin] == '-' ? 1 : 0);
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
    w += first - begin;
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
