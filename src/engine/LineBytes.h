#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/TextEncoding.h"

namespace dotshift {

// Bits 0..n-1 of a 64-bit mask, for n up to 64.
constexpr std::uint64_t BitsBelow(std::size_t n)
{
    return n >= 64 ? ~0ULL : (1ULL << n) - 1;
}

// What one byte of a line is. Every byte is of exactly one kind; the kinds are bits so that
// readers can ask for several at once.
inline constexpr std::uint32_t kLetterByte =
    1U << 0;  // 'A'..'Z': an address letter, or part of a keyword
inline constexpr std::uint32_t kDigitByte = 1U << 1;       // '0'..'9'
inline constexpr std::uint32_t kSignByte = 1U << 2;        // '-', the only sign a number here takes
inline constexpr std::uint32_t kPointByte = 1U << 3;       // '.'
inline constexpr std::uint32_t kBlankByte = 1U << 4;       // ' ', which a number may hold
inline constexpr std::uint32_t kOpenParenByte = 1U << 5;   // '('
inline constexpr std::uint32_t kCloseParenByte = 1U << 6;  // ')'
inline constexpr std::uint32_t kOpenSquareByte = 1U << 7;  // '['
inline constexpr std::uint32_t kCloseSquareByte = 1U << 8;  // ']'
inline constexpr std::uint32_t kMacroMarkByte = 1U << 9;    // '#', '='
inline constexpr std::uint32_t kSecondByte =
    1U << 10;  // the second byte of a CP932 double-byte character
inline constexpr std::uint32_t kBeyondAsciiByte =
    1U << 11;  // any other byte >= 0x80: a lead byte, a byte of UTF-8
inline constexpr std::uint32_t kOtherByte =
    1U << 12;  // anything else ASCII: tabs, ';', lower case, ...
inline constexpr std::size_t kByteKindCount = 13;

// Where a kind's mask stands among the masks of a block.
constexpr std::size_t KindIndex(std::uint32_t kind)
{
    return static_cast<std::size_t>(std::countr_zero(kind));
}

// The bytes a number is made of.
inline constexpr std::uint32_t kNumberBytes = kDigitByte | kPointByte | kSignByte | kBlankByte;

// The kind of a byte read on its own: whether a byte is a second byte depends on the one before.
constexpr std::uint32_t KindOfByte(unsigned char byte)
{
    if (byte >= 'A' && byte <= 'Z') {
        return kLetterByte;
    }
    if (byte >= '0' && byte <= '9') {
        return kDigitByte;
    }
    switch (byte) {
        case '-':
            return kSignByte;
        case '.':
            return kPointByte;
        case ' ':
            return kBlankByte;
        case '(':
            return kOpenParenByte;
        case ')':
            return kCloseParenByte;
        case '[':
            return kOpenSquareByte;
        case ']':
            return kCloseSquareByte;
        case '#':
        case '=':
            return kMacroMarkByte;
        default:
            break;
    }
    return byte >= 0x80 ? kBeyondAsciiByte : kOtherByte;
}

constexpr std::array<std::uint32_t, 256> MakeByteKinds()
{
    std::array<std::uint32_t, 256> kinds{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        kinds[byte] = KindOfByte(static_cast<unsigned char>(byte));
    }
    return kinds;
}
inline constexpr std::array<std::uint32_t, 256> kByteKinds = MakeByteKinds();

// The kinds of every byte of a line, read once with the line's encoding: per kind one bit per
// byte, 64 bytes to a block. A CP932 lead byte takes the next byte only when that is a valid
// second byte; in UTF-8 no byte >= 0x80 is ever anything but kBeyondAsciiByte.
class LineBytes {
public:
    // Reads `line` (kept by view, so it must outlive the reading).
    void Read(std::string_view line, TextEncoding encoding);
    // The same byte by byte: the reference the wide reading must agree with.
    void ReadByteByByte(std::string_view line, TextEncoding encoding);

    std::string_view Line() const noexcept { return line_; }
    std::size_t BlockCount() const noexcept { return blocks_.size(); }
    // Bits of block `block` whose bytes are of any of `kinds`; none past the line's end.
    std::uint64_t Mask(std::uint32_t kinds, std::size_t block) const noexcept
    {
        const Block& b = blocks_[block];
        std::uint64_t mask = 0;
        for (std::uint32_t k = kinds; k != 0; k &= k - 1) {
            mask |= b.masks[KindIndex(k)];
        }
        return mask;
    }
    // Bits of the bytes of "( )" comments in block `block`: from each "(" outside one to the
    // next ")", or to the line's end when none follows. The review reads comments so; the
    // converter's comments (both brackets, carried from line to line) are its own.
    std::uint64_t CommentMask(std::size_t block) const noexcept { return blocks_[block].comment; }
    // Whether any byte of the line is of any of `kinds`.
    bool Any(std::uint32_t kinds) const noexcept;
    std::uint32_t KindAt(std::size_t at) const noexcept;

    bool operator==(const LineBytes& other) const
    {
        return line_ == other.line_ && blocks_ == other.blocks_;
    }

private:
    struct Block {
        std::array<std::uint64_t, kByteKindCount> masks;
        std::uint64_t comment;
        bool operator==(const Block&) const = default;
    };
    std::uint64_t& MaskOf(std::uint32_t kind, std::size_t block)
    {
        return blocks_[block].masks[KindIndex(kind)];
    }
    // Moves the second bytes of CP932 characters, paired from the line's start, out of the kinds
    // they have on their own.
    void MarkSecondBytes(std::string_view line);
    void MarkComments();

    std::string_view line_;
    std::vector<Block> blocks_;
};

}  // namespace dotshift
