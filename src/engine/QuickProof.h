#pragma once

// The proofs of a converted number that run for every word the review reads: inline, and
// reading a few bytes at a time. What they cannot tell goes to the general proof
// (NumberProof.h).

#include <cstdint>
#include <cstring>
#include <string_view>

namespace dotshift::proof {

// Twice for every word reviewed: always inline.
[[gnu::always_inline]] inline std::string_view Trimmed(std::string_view text)
{
    // A blank after a word is common, and comes and goes from one word to the next: it is taken
    // off without a branch; anything more goes the long way.
    std::size_t size = text.size();
    size -= size != 0 && text[size - 1] == ' ' ? 1 : 0;
    text = text.substr(0, size);
    if (!text.empty() && text.front() != ' ' && text.back() != ' ') {
        return text;
    }
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether every byte of x is a digit.
template <class Word>
inline bool AllDigits(Word x)
{
    constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;  // 0x01 in every byte
    return (x & (kOnes * 0xF0)) == kOnes * 0x30 &&
           ((x + kOnes * 0x06) & (kOnes * 0xF0)) == kOnes * 0x30;
}

// SameDigits for sizeof(Word) <= length <= 2 * sizeof(Word): the first and the last word of each.
template <class Word>
inline bool SameDigitWords(const char* a, const char* b, std::size_t length)
{
    Word a1, a2, b1, b2;
    std::memcpy(&a1, a, sizeof(Word));
    std::memcpy(&a2, a + length - sizeof(Word), sizeof(Word));
    std::memcpy(&b1, b, sizeof(Word));
    std::memcpy(&b2, b + length - sizeof(Word), sizeof(Word));
    return a1 == b1 && a2 == b2 && AllDigits(a1) && AllDigits(a2);
}

// The `length` (1..8) bytes at `text` as a little-endian word, zeros above them; every byte read
// lies inside the text.
inline std::uint64_t ShortText(const char* text, std::size_t length)
{
    const auto byte = [text](std::size_t i) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    };
    if (length >= 4) {
        std::uint32_t first;
        std::uint32_t last;
        std::memcpy(&first, text, 4);
        std::memcpy(&last, text + length - 4, 4);
        return first | static_cast<std::uint64_t>(last) << (8 * (length - 4));
    }
    return byte(0) | byte(length / 2) | byte(length - 1);
}

// Whether a[0, length) and b[0, length) are the same digits, for length 1..16, read a few bytes
// at a time (every byte inside both texts, none outside).
inline bool SameDigits(const char* a, const char* b, std::size_t length)
{
    if (length >= 8) {
        return SameDigitWords<std::uint64_t>(a, b, length);
    }
    if (length >= 4) {
        return SameDigitWords<std::uint32_t>(a, b, length);
    }
    // One to three bytes: the first, the middle and the last cover them all.
    const auto byte = [](const char* at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(*at));
    };
    const std::uint32_t x =
        byte(a) | byte(a + length / 2) << 8 | byte(a + length - 1) << 16 | 0x30000000U;
    const std::uint32_t y =
        byte(b) | byte(b + length / 2) << 8 | byte(b + length - 1) << 16 | 0x30000000U;
    return x == y && AllDigits(x);
}

// The proof of the commonest case: `pointed` is `plain` with a point before its last `places`
// digits, and both are "[-]digits" apart from that point. False when it cannot tell. Inline: it
// runs for every word.
[[gnu::always_inline]] inline bool ProvenByPointInserted(std::string_view pointed,
                                                         std::string_view plain, int places)
{
    const std::size_t n = plain.size();
    const auto p = static_cast<std::size_t>(places);
    if (pointed.size() != n + 1 || n <= p || n > 17 || p == 0) {
        return false;
    }
    // Signs come and go from word to word: counted, not branched on.
    const std::size_t sign = static_cast<std::size_t>(plain[0] == '-');
    if (n - p <= sign) {
        return false;  // no integer digit
    }
    if (n <= 7) {
        // Both in one word each: the pointed text with its point taken out must be the plain one.
        const std::uint64_t plainWord = ShortText(plain.data(), n);
        const std::uint64_t pointedWord = ShortText(pointed.data(), n + 1);
        const std::size_t at = 8 * (n - p);  // the point's bit place
        const std::uint64_t below = (1ULL << at) - 1;
        const std::uint64_t joined = (pointedWord & below) | ((pointedWord >> 8) & ~below);
        // '0's above the text and a sign made a '0' ('-' + 3): then every byte must be a digit.
        const std::uint64_t zerosAbove = ~((1ULL << (8 * n)) - 1) & 0x3030303030303030ULL;
        const std::uint64_t digits = (joined | zerosAbove) + sign * ('0' - '-');
        return ((pointedWord >> at) & 0xFF) == '.' && joined == plainWord && AllDigits(digits);
    }
    if (pointed[n - p] != '.' || pointed[0] != plain[0]) {
        return false;
    }
    return SameDigits(pointed.data() + sign, plain.data() + sign, n - p - sign) &&
           SameDigits(pointed.data() + n - p + 1, plain.data() + n - p, p);
}

}  // namespace dotshift::proof
