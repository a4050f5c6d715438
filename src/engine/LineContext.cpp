#include "engine/LineContext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace dotshift {

namespace {

constexpr std::array<std::string_view, 12> kKeywords = {"IF", "WHILE", "GOTO", "EQ",  "NE", "GT",
                                                        "GE", "LT",    "LE",   "AND", "OR", "XOR"};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What a run of letters outside comments says: a keyword, or, a lone G, the G code whose digits
// follow it if it is G04, G93, G94 or G95.
void ReadLetters(std::string_view line, std::size_t begin, std::size_t end, LineContext& context)
{
    if (end - begin > 1) {
        const std::string_view run = line.substr(begin, end - begin);
        context.macro |= std::find(kKeywords.begin(), kKeywords.end(), run) != kKeywords.end();
        return;
    }
    if (line[begin] != 'G') {
        return;
    }
    const std::size_t n = line.size();
    std::size_t digitsEnd = end;
    int code = 0;
    while (digitsEnd < n && IsDigit(line[digitsEnd]) && digitsEnd - end < 4) {
        code = code * 10 + (line[digitsEnd] - '0');
        ++digitsEnd;
    }
    const bool whole = digitsEnd == n || (line[digitsEnd] != '.' && !IsDigit(line[digitsEnd]));
    if (digitsEnd > end && whole) {
        context.dwell |= code == 4;
        if (code == 93 || code == 94 || code == 95) {
            context.feedMode = code;
        }
    }
}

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

LineContext ExamineLine(std::string_view line, TextEncoding encoding)
{
    LineBytes bytes;
    bytes.Read(line, encoding);
    return ExamineLine(bytes);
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
