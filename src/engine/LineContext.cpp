#include "engine/LineContext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/LinePart.h"

namespace dotshift {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Which bytes the byte-by-byte reading stops at; everything else (digits, points, blanks, signs)
// passes at once.
enum : std::uint8_t { kLetter = 1, kMacroChar = 2, kOpen = 4, kClose = 8 };

constexpr std::array<std::uint8_t, 256> MakeExamineClasses()
{
    std::array<std::uint8_t, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c) {
        classes[static_cast<std::size_t>(c)] = kLetter;
    }
    classes['#'] = classes['['] = classes['='] = kMacroChar;
    classes['('] = kOpen;
    classes[')'] = kClose;
    return classes;
}
constexpr std::array<std::uint8_t, 256> kExamineClasses = MakeExamineClasses();

// The G code whose digits start at `digits`, if it is G04, G93, G94 or G95.
[[gnu::always_inline]] inline void ReadGCode(std::string_view line, std::size_t digits,
                                             LineContext& context)
{
    const std::size_t n = line.size();
    std::size_t digitsEnd = digits;
    int code = 0;
    while (digitsEnd < n && IsDigit(line[digitsEnd]) && digitsEnd - digits < 4) {
        code = code * 10 + (line[digitsEnd] - '0');
        ++digitsEnd;
    }
    const bool whole = digitsEnd == n || (line[digitsEnd] != '.' && !IsDigit(line[digitsEnd]));
    if (digitsEnd > digits && whole) {
        context.dwell |= code == 4;
        if (code == 93 || code == 94 || code == 95) {
            context.feedMode = code;
        }
    }
}

}  // namespace

LineContext ExamineLineByteByByte(std::string_view line)
{
    static constexpr std::array<std::string_view, 12> kKeywords = {
        "IF", "WHILE", "GOTO", "EQ", "NE", "GT", "GE", "LT", "LE", "AND", "OR", "XOR"};
    LineContext context;
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t cls = kExamineClasses[static_cast<unsigned char>(line[i])];
        if (cls == 0) {
            continue;
        }
        if (cls & kOpen) {
            const auto close = line.find(')', i + 1);
            if (close == std::string_view::npos) {
                break;
            }
            i = close;
        } else if (cls & kMacroChar) {
            context.macro = true;
        } else if (cls & kLetter) {
            std::size_t end = i + 1;
            while (end < n && kExamineClasses[static_cast<unsigned char>(line[end])] == kLetter) {
                ++end;
            }
            if (end - i > 1) {
                const std::string_view run = line.substr(i, end - i);
                context.macro |=
                    std::find(kKeywords.begin(), kKeywords.end(), run) != kKeywords.end();
            } else if (line[i] == 'G') {
                ReadGCode(line, end, context);
            }
            i = end - 1;
        }
    }
    return context;
}

#if defined(__SSE2__)
// Sixteen bytes at a time, one mask of 64 bits for the line: most lines hold no comment, no macro
// character and no two letters in a row, and then only their G codes matter. Other lines, and
// lines too long for one mask, go byte by byte.
LineContext ExamineLine(std::string_view line)
{
    const std::size_t n = line.size();
    if (n > 64) {
        return ExamineLineByteByByte(line);
    }
    std::uint64_t letters = 0;
    std::uint64_t gs = 0;
    __m128i special = _mm_setzero_si128();
    for (std::size_t at = 0; at < n; at += 16) {
        const LinePart part = LoadLinePart(line, at);
        const __m128i v = part.bytes;
        // Bytes read twice at the line's end set the same bits again.
        const auto bits = [from = at - part.drop](__m128i bytes) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes)))
                   << from;
        };
        letters |= bits(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)),
                                      _mm_cmpgt_epi8(_mm_set1_epi8('Z' + 1), v)));
        gs |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('G')));
        special = _mm_or_si128(special,
                               _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('#')),
                                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('['))),
                                            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')),
                                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('(')))));
    }
    if (_mm_movemask_epi8(special) != 0 || (letters & (letters >> 1)) != 0) {
        return ExamineLineByteByByte(line);
    }
    LineContext context;
    for (; gs != 0; gs &= gs - 1) {
        ReadGCode(line, static_cast<std::size_t>(std::countr_zero(gs)) + 1, context);
    }
    return context;
}
#else
LineContext ExamineLine(std::string_view line)
{
    return ExamineLineByteByByte(line);
}
#endif

}  // namespace dotshift
