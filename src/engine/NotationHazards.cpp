#include "engine/NotationHazards.h"

#include <array>
#include <cstdint>

#include "engine/Cp932Chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dotshift {

namespace {

// What a full-width character is, with its code point; a minus-like one is a hazard only before
// a digit (elsewhere it is text).
struct FullWidthClass {
    std::string_view whatEn;
    std::string_view whatJa;
    bool beforeDigitOnly = false;
};

constexpr FullWidthClass kDigit = {"full-width digit", "全角の数字"};
constexpr FullWidthClass kLetter = {"full-width letter", "全角の英字"};
constexpr FullWidthClass kMinus = {"full-width dash used as a minus sign",
                                   "マイナス記号として使われた全角の棒", true};
constexpr FullWidthClass kPoint = {"full-width point", "全角の小数点", true};
constexpr FullWidthClass kBracket = {"full-width bracket", "全角の括弧"};
constexpr FullWidthClass kBlank = {"full-width blank", "全角の空白"};

// The class of a code point, or nothing.
const FullWidthClass* ClassOf(char32_t c)
{
    if (c >= U'０' && c <= U'９') {
        return &kDigit;
    }
    if ((c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ')) {
        return &kLetter;
    }
    switch (c) {
        case U'ー':  // the long-vowel mark
        case U'－':  // full-width hyphen-minus (CP932 817C)
        case U'−':   // minus sign
        case U'―':   // horizontal bar (CP932 815C)
        case U'‐':   // hyphen (CP932 815D)
            return &kMinus;
        case U'．':
            return &kPoint;
        case U'（':
        case U'）':
            return &kBracket;
        case U'　':
            return &kBlank;
        default:
            break;
    }
    return nullptr;
}

// The code point of a CP932 double-byte character among those ClassOf knows, or 0.
char32_t Cp932CodePoint(unsigned char lead, unsigned char trail)
{
    if (lead == 0x82) {
        if (trail >= 0x4F && trail <= 0x58) {
            return U'０' + (trail - 0x4F);
        }
        if (trail >= 0x60 && trail <= 0x79) {
            return U'Ａ' + (trail - 0x60);
        }
        if (trail >= 0x81 && trail <= 0x9A) {
            return U'ａ' + (trail - 0x81);
        }
        return 0;
    }
    if (lead != 0x81) {
        return 0;
    }
    switch (trail) {
        case 0x40:
            return U'　';
        case 0x44:
            return U'．';
        case 0x5B:
            return U'ー';
        case 0x5C:
            return U'―';
        case 0x5D:
            return U'‐';
        case 0x69:
            return U'（';
        case 0x6A:
            return U'）';
        case 0x7C:
            return U'－';
        default:
            break;
    }
    return 0;
}

// The code point of the UTF-8 sequence at `at` and its length in bytes; {0, 1} where none
// starts there (only two- and three-byte sequences matter here).
std::pair<char32_t, std::size_t> Utf8CodePoint(std::string_view line, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    const unsigned char lead = byte(at);
    const auto continues = [&](std::size_t i) {
        return i < line.size() && (byte(i) & 0xC0) == 0x80;
    };
    if (lead >= 0xC2 && lead <= 0xDF && continues(at + 1)) {
        return {static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F)), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF && continues(at + 1) && continues(at + 2)) {
        return {static_cast<char32_t>(((lead & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) |
                                      (byte(at + 2) & 0x3F)),
                3};
    }
    return {0, 1};
}

std::string Utf8Of(char32_t c)
{
    std::string text;
    if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    text += static_cast<char>(0x80 | (c & 0x3F));
    return text;
}

bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The character at `at`: its code point (0 for ASCII and unknown characters) and byte length.
std::pair<char32_t, std::size_t> CharacterAt(std::string_view line, std::size_t at, bool cp932)
{
    const auto c = static_cast<unsigned char>(line[at]);
    if (c < 0x80) {
        return {0, 1};
    }
    if (!cp932) {
        return Utf8CodePoint(line, at);
    }
    if (IsCp932LeadByte(c) && at + 1 < line.size() &&
        IsCp932TrailByte(static_cast<unsigned char>(line[at + 1]))) {
        return {Cp932CodePoint(c, static_cast<unsigned char>(line[at + 1])), 2};
    }
    return {0, 1};
}

// Whether a digit, ASCII or full-width, starts at `at`.
bool DigitAt(std::string_view line, std::size_t at, bool cp932)
{
    if (at >= line.size()) {
        return false;
    }
    if (IsAsciiDigit(static_cast<unsigned char>(line[at]))) {
        return true;
    }
    const char32_t c = CharacterAt(line, at, cp932).first;
    return c >= U'０' && c <= U'９';
}

// Whether a lower-case letter is an address letter, by what follows it: a number or a variable.
bool StartsLowercaseWord(std::string_view line, std::size_t at)
{
    if (at + 1 >= line.size()) {
        return false;
    }
    const auto next = static_cast<unsigned char>(line[at + 1]);
    return IsAsciiDigit(next) || next == '-' || next == '.' || next == '#' || next == '[';
}

}  // namespace

namespace {

constexpr std::array<std::uint8_t, 256> MakeHazardStarts()
{
    std::array<std::uint8_t, 256> starts{};
    for (int c = 'a'; c <= 'z'; ++c) {
        starts[static_cast<std::size_t>(c)] = 1;
    }
    starts[','] = 1;
    for (std::size_t c = 0x80; c < 256; ++c) {
        starts[c] = 1;
    }
    return starts;
}
constexpr std::array<std::uint8_t, 256> kHazardStarts = MakeHazardStarts();

}  // namespace

bool detail::MayHoldNotationHazardLong(std::string_view line)
{
    const std::size_t n = line.size();
#if defined(__SSE2__)
    if (n >= 16) {
        // Sixteen bytes at a time; the last load ends at the line's end, over bytes seen before.
        const auto test = [&](std::size_t at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
            const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                                _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), v));
            const __m128i comma = _mm_cmpeq_epi8(v, _mm_set1_epi8(','));
            // The high bit of a byte beyond ASCII is its sign: it compares below 'a'.
            return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(lower, comma), v)) != 0;
        };
        for (std::size_t at = 0; at + 16 < n; at += 16) {
            if (test(at)) {
                return true;
            }
        }
        return test(n - 16);
    }
#endif
    std::uint8_t any = 0;
    for (const char byte : line) {
        any |= kHazardStarts[static_cast<unsigned char>(byte)];
    }
    return any != 0;
}

void FindNotationHazards(std::string_view line, TextEncoding encoding,
                         std::vector<NotationHazard>& found)
{
    const bool cp932 = encoding == TextEncoding::Cp932;
    const std::size_t n = line.size();
    // In a comment without its ")", up to the line's end.
    bool inOpenComment = false;
    // Whether the characters since the last letter are a word's number so far, and whether the
    // character before was a letter (a lower-case one after it is part of a name, not an address).
    bool inWord = false;
    bool afterLetter = false;
    for (std::size_t at = 0; at < n;) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte == '(' && !inOpenComment) {
            const std::size_t close = line.find(')', at + 1);
            if (close != std::string_view::npos) {
                at = close + 1;
                inWord = afterLetter = false;
                continue;
            }
            inOpenComment = true;
        }
        const auto [codePoint, length] = CharacterAt(line, at, cp932);
        if (codePoint != 0) {
            const FullWidthClass* cls = ClassOf(codePoint);
            const bool hazard = cls != nullptr && (!inOpenComment || cls == &kBracket) &&
                                (!cls->beforeDigitOnly || DigitAt(line, at + length, cp932));
            if (hazard) {
                found.push_back(
                    {WarningKind::FullWidth, at + 1, Utf8Of(codePoint), cls->whatEn, cls->whatJa});
            }
        } else if (!inOpenComment && byte == ',' && inWord && at > 0 &&
                   IsAsciiDigit(static_cast<unsigned char>(line[at - 1])) && at + 1 < n &&
                   IsAsciiDigit(static_cast<unsigned char>(line[at + 1]))) {
            found.push_back({WarningKind::CommaPoint, at + 1, ",", "comma between the digits",
                             "数字の間のカンマ"});
        } else if (!inOpenComment && byte >= 'a' && byte <= 'z' && !afterLetter &&
                   StartsLowercaseWord(line, at)) {
            found.push_back({WarningKind::Lowercase, at + 1, std::string(1, line[at]),
                             "address letter in lower case", "小文字のアドレス"});
        }
        const bool letter = length == 1 && IsAsciiLetter(byte);
        const bool number = length == 1 && (IsAsciiDigit(byte) || byte == '.' || byte == '-');
        inWord = letter || (inWord && number);
        afterLetter = letter;
        at += length;
    }
}

}  // namespace dotshift
