#pragma once

#include <cstddef>
#include <cstdint>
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

// Bits first..last-1.
constexpr std::uint64_t BitRange(std::size_t first, std::size_t last) noexcept
{
    const std::uint64_t below = last >= 64 ? ~0ULL : (1ULL << last) - 1;
    return below & ~((1ULL << first) - 1);
}

// Copies `length` bytes sixteen at a time: up to 15 bytes past the end are read and written.
inline void CopyPadded(char* to, const char* from, std::size_t length) noexcept
{
    for (std::size_t done = 0; done < length; done += 16) {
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
std::size_t WriteWholeScaledDown(const ShortLine& line, std::size_t begin, std::size_t end,
                                 int places, int minDecimals, int alignDigits, int maxBlanks,
                                 char* to) noexcept;
// "[-][digits].[digits]" with at most `places` decimals, moved `places` to the left.
std::size_t WriteDecimalScaledUp(const ShortLine& line, std::size_t begin, std::size_t end,
                                 int places, char* to) noexcept;

}  // namespace dotshift
