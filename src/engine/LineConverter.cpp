#include "engine/LineConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "engine/Cp932Chars.h"
#include "engine/DecimalNumber.h"
#include "engine/NumberError.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dotshift {

namespace {

enum : std::uint8_t {
    kNumberChar = 1,   // digits, point, minus, blank
    kAddressLetter = 2,
    kNoConvert = 4,
    kCommentStart = 8,  // ")" "]": the scan runs backwards, so these open a comment
    kCommentEnd = 16,   // "(" "["
};

// Blanks the aligned integer part may be given at most.
constexpr std::int64_t kMaxAlignBlanks = 35;

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

LineConverter::LineConverter(const ConversionOptions& options)
    : options_(options), withPoint_(options.direction == ConversionDirection::WithPoint)
{
    if (auto problem = ValidateOptions(options)) {
        throw std::invalid_argument(*problem);
    }
    minDecimals_ = options_.noTrailingZeros ? 1 : DecimalPlaces(options_.increment);
    for (char c : std::string_view("0123456789.- ")) {
        classes_[static_cast<unsigned char>(c)] |= kNumberChar;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        classes_[static_cast<unsigned char>(c)] |= kAddressLetter;
    }
    // Only letters matter here: any other byte that is not a number character ends a number
    // unconverted whether it is listed or not.
    for (char c : options_.keepLetters) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c >= 'A' && c <= 'Z') {
            classes_[static_cast<unsigned char>(c)] |= kNoConvert;
        }
    }
    if (!withPoint_) {
        classes_[static_cast<unsigned char>(')')] |= kCommentStart;
        classes_[static_cast<unsigned char>(']')] |= kCommentStart;
        classes_[static_cast<unsigned char>('(')] |= kCommentEnd;
        classes_[static_cast<unsigned char>('[')] |= kCommentEnd;
    }
}

std::string LineConverter::ConvertLine(std::string_view line)
{
    std::string out;
    ConvertLine(line, out);
    return out;
}

void LineConverter::MarkSecondBytes(std::string_view line)
{
    secondByte_.assign(line.size(), 0);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (IsCp932LeadByte(static_cast<unsigned char>(line[i])) &&
            IsCp932TrailByte(static_cast<unsigned char>(line[i + 1]))) {
            secondByte_[++i] = 1;
        }
    }
}

template <bool kWithPoint, bool kHighBytes>
void LineConverter::Scan(std::string_view line)
{
    // The collected number is line[i + 1, end); it is empty when end == i + 1.
    std::size_t end = line.size();
    bool collectedPoint = false;
    for (std::size_t i = line.size(); i-- > 0;) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const std::uint8_t cls = classes_[byte];
        if (kHighBytes && secondByte_[i]) {
            // A whole double-byte character: neither letter, number nor bracket.
            end = --i;
            collectedPoint = false;
            continue;
        }
        if (!kWithPoint) {
            if (cls & kCommentStart) {
                inComment_ = true;
            } else if (cls & kCommentEnd) {
                inComment_ = false;
            }
            if (inComment_) {
                // Whatever was collected can only be ended by a "(" or "[" from here, which never
                // converts it, so it is dropped now.
                end = i;
                collectedPoint = false;
                continue;
            }
        }
        if (cls & kNumberChar) {
            collectedPoint |= byte == '.';
            continue;
        }
        // A number already in the target notation is left alone.
        if ((cls & kAddressLetter) && !(cls & kNoConvert) && end > i + 1) {
            if (collectedPoint != kWithPoint) {
                ConvertNumber(line, i, end);
            } else if (noteKeptWords_) {
                keptWords_.push_back(i);
            }
        }
        end = i;
        collectedPoint = false;
    }
}

void LineConverter::ConvertLine(std::string_view source, std::string& out)
{
    ScanLine(source);
    out.clear();
    AppendScanned(out);
}

void LineConverter::AppendConvertedLine(std::string_view source, std::string& out)
{
    ScanLine(source);
    AppendScanned(out);
}

void LineConverter::ScanLine(std::string_view source)
{
    // A stray line feed at the end becomes a carriage return, also on lines left alone.
    strayLf_ = !source.empty() && source.back() == '\n';
    line_ = strayLf_ ? source.substr(0, source.size() - 1) : source;

    replacements_.clear();
    keptWords_.clear();
    texts_.clear();
    // A byte-order mark before the first line's first character does not hide it.
    const std::size_t first =
        source.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
    if (source.size() > first && (source[first] == 'O' || source[first] == ':')) {
        return;
    }

    // Most lines are read sixteen bytes at a time; a line with brackets while they can open a
    // comment, or with CP932 double-byte characters, goes byte by byte.
    const LineBytes bytes = MarkLineBytes(line_);
    // In UTF-8 every byte >= 0x80 simply is no letter, digit or bracket, which the byte classes
    // already say; only CP932 needs to know where a double-byte character's second byte is.
    const bool hasHighBytes = bytes.anyHighByte && options_.encoding == TextEncoding::Cp932;
    const bool commentsMatter = !withPoint_ && (bytes.anyBracket || inComment_);
    if (bytes.marked && !hasHighBytes && !commentsMatter && !byteByByte_) {
        withPoint_ ? ScanMarked<true>(line_) : ScanMarked<false>(line_);
        return;
    }
    if (hasHighBytes) {
        MarkSecondBytes(line_);
    }
    if (withPoint_) {
        hasHighBytes ? Scan<true, true>(line_) : Scan<true, false>(line_);
    } else {
        hasHighBytes ? Scan<false, true>(line_) : Scan<false, false>(line_);
    }
}

LineConverter::LineBytes LineConverter::MarkLineBytes(std::string_view line)
{
    LineBytes result;
#if defined(__SSE2__)
    const std::size_t n = line.size();
    const std::size_t words = (n + 63) / 64;
    numberBits_.resize(words);
    pointBits_.resize(words);
    const __m128i zero = _mm_set1_epi8('0' - 1);
    const __m128i nine = _mm_set1_epi8('9' + 1);
    unsigned high = 0;
    unsigned brackets = 0;
    for (std::size_t word = 0; word < words; ++word) {
        std::uint64_t numbers = 0;
        std::uint64_t points = 0;
        for (std::size_t part = 0; part < 4; ++part) {
            const std::size_t at = word * 64 + part * 16;
            if (at >= n) {
                break;
            }
            // The last part of a line of 16 bytes or more is the line's last 16 bytes, its
            // masks moved down to where the part starts: no byte outside the line is read.
            __m128i v;
            unsigned drop = 0;
            if (n - at >= 16) {
                v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
            } else if (n >= 16) {
                drop = static_cast<unsigned>(16 - (n - at));
                v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + n - 16));
            } else {
                alignas(16) char tail[16] = {};  // a zero byte is no number character
                std::memcpy(tail, line.data() + at, n - at);
                v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
            }
            const __m128i point = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));
            const __m128i number = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, zero), _mm_cmpgt_epi8(nine, v)), point),
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')),
                             _mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
            const __m128i bracket =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('(')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8(')'))),
                             _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('[')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8(']'))));
            const auto mask = [drop](__m128i bytes) {
                return static_cast<unsigned>(_mm_movemask_epi8(bytes)) >> drop;
            };
            numbers |= static_cast<std::uint64_t>(mask(number)) << (part * 16);
            points |= static_cast<std::uint64_t>(mask(point)) << (part * 16);
            high |= mask(v);
            brackets |= mask(bracket);
        }
        numberBits_[word] = numbers;
        pointBits_[word] = points;
    }
    result.marked = true;
    result.anyHighByte = high != 0;
    result.anyBracket = brackets != 0;
#else
    for (const char c : line) {
        result.anyHighByte |= (static_cast<unsigned char>(c) & 0x80) != 0;
    }
#endif
    return result;
}

namespace {

// The highest set bit of `bits` below position `end`, or npos.
std::size_t LastBitBefore(const std::vector<std::uint64_t>& bits, std::size_t end, bool set)
{
    std::size_t word = end / 64;
    std::uint64_t below = end % 64 == 0 ? 0 : (~0ULL >> (64 - end % 64));
    if (below == 0) {
        if (word == 0) {
            return std::string_view::npos;
        }
        --word;
        below = ~0ULL;
    }
    for (;;) {
        const std::uint64_t candidates = (set ? bits[word] : ~bits[word]) & below;
        if (candidates != 0) {
            return word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(candidates));
        }
        if (word == 0) {
            return std::string_view::npos;
        }
        --word;
        below = ~0ULL;
    }
}

}  // namespace

template <bool kWithPoint>
void LineConverter::ScanMarked(std::string_view line)
{
    // The same walk as Scan, from one byte that is no number character to the one before it.
    std::size_t end = line.size();
    for (std::size_t i = LastBitBefore(numberBits_, end, false); i != std::string_view::npos;
         i = LastBitBefore(numberBits_, end, false)) {
        const std::uint8_t cls = classes_[static_cast<unsigned char>(line[i])];
        if ((cls & kAddressLetter) && !(cls & kNoConvert) && end > i + 1) {
            const std::size_t point = LastBitBefore(pointBits_, end, true);
            const bool collectedPoint = point != std::string_view::npos && point > i;
            if (collectedPoint != kWithPoint) {
                ConvertNumber(line, i, end);
            } else if (noteKeptWords_) {
                keptWords_.push_back(i);
            }
        }
        end = i;
    }
}

void LineConverter::AppendScanned(std::string& out) const
{
    // One resize and plain copies: appending piece by piece costs more than the copying.
    std::size_t size = line_.size() + texts_.size() + (strayLf_ ? 1 : 0);
    for (const Replacement& r : replacements_) {
        size -= r.end - r.begin;
    }
    const std::size_t start = out.size();
    out.resize(start + size);
    char* to = out.data() + start;
    std::size_t copied = 0;
    for (auto it = replacements_.rbegin(); it != replacements_.rend(); ++it) {
        std::memcpy(to, line_.data() + copied, it->begin - copied);
        to += it->begin - copied;
        std::memcpy(to, texts_.data() + it->textBegin, it->textEnd - it->textBegin);
        to += it->textEnd - it->textBegin;
        copied = it->end;
    }
    std::memcpy(to, line_.data() + copied, line_.size() - copied);
    to += line_.size() - copied;
    if (strayLf_) {
        *to = '\r';
    }
}

void LineConverter::ConvertNumber(std::string_view line, std::size_t letter, std::size_t end)
{
    const std::string_view collected = line.substr(letter + 1, end - letter - 1);
    if (collected == "-") {
        return;
    }
    const std::string_view t =
        collected.front() != ' ' && collected.back() != ' ' ? collected : TrimBlanks(collected);
    if (t.empty()) {
        return;
    }

    const std::size_t textBegin = texts_.size();
    const int places = DecimalPlaces(options_.increment);
    std::size_t width = 0;
    if (withPoint_ ? AppendWholeScaledDown(t, places, minDecimals_, width, texts_)
                   : AppendDecimalScaledUp(t, places, texts_)) {
        // The common case, done without the general digit walk.
    } else {
        DecimalNumber number;
        if (!ReadDecimal(t, number)) {
            std::string word(1, line[letter]);
            word += collected.substr(0, collected.find_last_not_of(' ') + 1);
            throw NumberError(std::string(t), std::move(word));
        }
        width = withPoint_ ? AppendScaled(number, -places, places, minDecimals_, texts_)
                           : AppendScaled(number, places, 0, 0, texts_);
    }
    if (withPoint_) {
        // Sign and integer digits right-aligned in alignDigits + 1 places; a longer number is not cut.
        const std::int64_t blanks = std::clamp<std::int64_t>(
            static_cast<std::int64_t>(options_.alignDigits) + 1 - static_cast<std::int64_t>(width), 0,
            kMaxAlignBlanks);
        if (blanks > 0) {
            texts_.insert(textBegin, static_cast<std::size_t>(blanks), ' ');
        }
    }
    replacements_.push_back({letter + 1, end, textBegin, texts_.size()});
}

}  // namespace dotshift
