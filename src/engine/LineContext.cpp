#include "engine/LineContext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "engine/LinePart.h"
#include "engine/NotationHazards.h"

namespace dotshift {

namespace {

constexpr std::array<std::string_view, 12> kKeywords = {"IF", "WHILE", "GOTO", "EQ",  "NE", "GT",
                                                        "GE", "LT",    "LE",   "AND", "OR", "XOR"};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr std::array<std::uint32_t, 100> MakeGCodeBits()
{
    std::array<std::uint32_t, 100> bits{};
    bits[10] = codes::kG10;
    bits[11] = codes::kG11;
    bits[32] = codes::kG32;
    bits[51] = codes::kG51;
    bits[65] = codes::kG65;
    bits[66] = codes::kG66;
    bits[68] = codes::kG68;
    bits[70] = codes::kG70;
    bits[71] = codes::kG71;
    bits[72] = codes::kG72;
    bits[73] = codes::kG73;
    bits[74] = codes::kG74;
    bits[75] = codes::kG75;
    bits[76] = codes::kG76;
    for (int drill = 81; drill <= 89; ++drill) {
        bits[static_cast<std::size_t>(drill)] = codes::kG81To89;
    }
    bits[92] = codes::kG92;
    bits[98] = codes::kG98;
    bits[99] = codes::kG99;
    return bits;
}
constexpr std::array<std::uint32_t, 100> kGCodeBits = MakeGCodeBits();

}  // namespace

std::uint32_t RoleCodeBit(char letter, int number)
{
    if (number < 0 || number >= 100) {
        return 0;
    }
    if (letter == 'G') {
        return kGCodeBits[static_cast<std::size_t>(number)];
    }
    if (letter == 'M') {
        return number == 97   ? codes::kM97
               : number == 98 ? codes::kM98
               : number == 99 ? codes::kM99
                              : 0;
    }
    return 0;
}

namespace {

// The G or M code whose digits start at `digits`: G04, G93, G94, G95 and the codes of word roles.
[[gnu::always_inline]] inline void ReadCode(char letter, std::string_view line, std::size_t digits,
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
        context.codes |= RoleCodeBit(letter, code);
        if (letter == 'G') {
            context.dwell |= code == 4;
            if (code == 93 || code == 94 || code == 95) {
                context.feedMode = code;
            }
        }
    }
}

// What a run of letters outside comments says: a keyword, or, a lone G or M, the code whose
// digits follow it.
void ReadLetters(std::string_view line, std::size_t begin, std::size_t end, LineContext& context)
{
    if (end - begin > 1) {
        const std::string_view run = line.substr(begin, end - begin);
        context.macro |= std::find(kKeywords.begin(), kKeywords.end(), run) != kKeywords.end();
        return;
    }
    if (line[begin] == 'G' || line[begin] == 'M') {
        ReadCode(line[begin], line, end, context);
    }
}

// The plain reading, for lines in which no byte can be the second byte of a CP932 character (no
// byte beyond ASCII, or UTF-8, whose bytes beyond ASCII are never letters or brackets): the same
// answers as the reading of byte kinds, for a fraction of its work. Most lines are such lines.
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

LineContext ExaminePlainLineByteByByte(std::string_view line)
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
            context.comment = true;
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
            } else if (line[i] == 'G' || line[i] == 'M') {
                ReadCode(line[i], line, end, context);
            }
            i = end - 1;
        }
    }
    return context;
}

// What the plain reading cannot answer: a CP932 line with a byte beyond ASCII, whose second
// bytes only the reading of byte kinds tells apart.
constexpr std::optional<LineContext> kNeedsByteKinds = std::nullopt;

#if defined(__SSE2__)
// Sixteen bytes at a time, one mask of 64 bits for the line: most lines hold no comment, no macro
// character, no two letters in a row and no byte beyond ASCII, and then only their G codes
// matter. Other lines, and lines too long for one mask, go byte by byte.
std::optional<LineContext> ExaminePlainLine(std::string_view line, bool cp932, bool& hazard)
{
    const std::size_t n = line.size();
    if (n > 64) {
        hazard = MayHoldNotationHazard(line);
        if (cp932 && AsciiPrefixLength(line) != n) {
            return kNeedsByteKinds;
        }
        return ExaminePlainLineByteByByte(line);
    }
    std::uint64_t letters = 0;
    std::uint64_t codeLetters = 0;
    __m128i special = _mm_setzero_si128();
    __m128i beyondAscii = _mm_setzero_si128();
    __m128i lowerOrComma = _mm_setzero_si128();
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
        codeLetters |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('G')),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('M'))));
        special = _mm_or_si128(special,
                               _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('#')),
                                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('['))),
                                            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')),
                                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('(')))));
        beyondAscii = _mm_or_si128(beyondAscii, v);  // the high bit of a byte: beyond ASCII
        // MayHoldNotationHazard's bytes besides those beyond ASCII, in the same pass.
        lowerOrComma = _mm_or_si128(
            lowerOrComma, _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                                     _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), v)),
                                       _mm_cmpeq_epi8(v, _mm_set1_epi8(','))));
    }
    hazard = _mm_movemask_epi8(_mm_or_si128(beyondAscii, lowerOrComma)) != 0;
    if (cp932 && _mm_movemask_epi8(beyondAscii) != 0) {
        return kNeedsByteKinds;
    }
    if (_mm_movemask_epi8(special) != 0 || (letters & (letters >> 1)) != 0) {
        return ExaminePlainLineByteByByte(line);
    }
    LineContext context;
    for (; codeLetters != 0; codeLetters &= codeLetters - 1) {
        const auto at = static_cast<std::size_t>(std::countr_zero(codeLetters));
        ReadCode(line[at], line, at + 1, context);
    }
    return context;
}
#else
std::optional<LineContext> ExaminePlainLine(std::string_view line, bool cp932, bool& hazard)
{
    hazard = MayHoldNotationHazard(line);
    if (cp932 && AsciiPrefixLength(line) != line.size()) {
        return kNeedsByteKinds;
    }
    return ExaminePlainLineByteByByte(line);
}
#endif

}  // namespace

LineContext ExamineLine(const LineBytes& bytes)
{
    const std::string_view line = bytes.Line();
    const std::size_t blocks = bytes.BlockCount();
    LineContext context;
    // The letters of a block outside comments.
    const auto lettersOf = [&bytes](std::size_t block) {
        return bytes.Mask(kLetterByte, block) & ~bytes.CommentMask(block);
    };
    std::uint64_t letters = blocks > 0 ? lettersOf(0) : 0;
    bool runGoesOn = false;  // the last byte of the block before was a letter outside comments
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::uint64_t outside = ~bytes.CommentMask(block);
        context.comment |= bytes.CommentMask(block) != 0;
        context.macro |= (bytes.Mask(kMacroMarkByte | kOpenSquareByte, block) & outside) != 0;
        // Where each run of letters starts; one that began in the block before was read there.
        std::uint64_t starts = letters & ~(letters << 1) & ~static_cast<std::uint64_t>(runGoesOn);
        const std::uint64_t nextLetters = block + 1 < blocks ? lettersOf(block + 1) : 0;
        for (; starts != 0; starts &= starts - 1) {
            const auto first = static_cast<std::size_t>(std::countr_zero(starts));
            // The run ends at the first byte after it that is no letter, maybe blocks later.
            std::size_t endBlock = block;
            std::uint64_t rest = ~letters & ~BitsBelow(first);
            std::uint64_t following = nextLetters;
            while (rest == 0 && endBlock + 1 < blocks) {
                ++endBlock;
                rest = ~following;
                following = endBlock + 1 < blocks ? lettersOf(endBlock + 1) : 0;
            }
            const std::size_t end =
                rest == 0 ? line.size()
                          : endBlock * 64 + static_cast<std::size_t>(std::countr_zero(rest));
            ReadLetters(line, block * 64 + first, std::min(end, line.size()), context);
        }
        runGoesOn = (letters >> 63) != 0;
        letters = nextLetters;
    }
    return context;
}

LineContext ExamineLine(std::string_view line, TextEncoding encoding, LineBytes& scratch)
{
    bool hazard = false;
    return ExamineLine(line, encoding, scratch, hazard);
}

LineContext ExamineLine(std::string_view line, TextEncoding encoding, LineBytes& scratch,
                        bool& mayHoldNotationHazard)
{
    if (const auto context =
            ExaminePlainLine(line, encoding == TextEncoding::Cp932, mayHoldNotationHazard)) {
        return *context;
    }
    scratch.Read(line, encoding);
    return ExamineLine(scratch);
}

LineContext ExamineLine(std::string_view line, TextEncoding encoding)
{
    LineBytes bytes;
    return ExamineLine(line, encoding, bytes);
}

LineContext ExamineLineByteByByte(std::string_view line, TextEncoding encoding)
{
    LineBytes bytes;
    bytes.ReadByteByByte(line, encoding);
    LineContext context;
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t kind = bytes.KindAt(i);
        if (kind == kOpenParenByte) {
            context.comment = true;
            std::size_t close = i + 1;
            while (close < n && bytes.KindAt(close) != kCloseParenByte) {
                ++close;
            }
            if (close == n) {
                break;
            }
            i = close;
        } else if (kind == kMacroMarkByte || kind == kOpenSquareByte) {
            context.macro = true;
        } else if (kind == kLetterByte) {
            std::size_t end = i + 1;
            while (end < n && bytes.KindAt(end) == kLetterByte) {
                ++end;
            }
            ReadLetters(line, i, end, context);
            i = end - 1;
        }
    }
    return context;
}

}  // namespace dotshift
