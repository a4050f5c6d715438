#include "engine/LineConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "engine/Cp932Chars.h"
#include "engine/DecimalNumber.h"
#include "engine/LineBytes.h"
#include "engine/NumberError.h"
#include "engine/TextEncoding.h"

#include "engine/LinePart.h"

namespace dotshift {

namespace {

enum : std::uint8_t {
    kNumberChar = 1,  // digits, point, minus, blank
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

// Room in converted_ for any short line: every word may grow by a sign, "0.", six zeros and the
// alignment blanks, and the writers write up to 16 bytes past what they keep.
constexpr std::size_t kShortLineRoom = 2048;

LineConverter::LineConverter(const ConversionOptions& options)
    : options_(options),
      withPoint_(options.direction == ConversionDirection::WithPoint),
      places_(DecimalPlaces(options.increment))
{
    if (auto problem = ValidateOptions(options)) {
        throw std::invalid_argument(*problem);
    }
    converted_.resize(kShortLineRoom);
    replacements_.reserve(32);
    minDecimals_ = options_.noTrailingZeros ? 1 : DecimalPlaces(options_.increment);
    // What a number is made of and what a letter is, as LineBytes tells the review.
    for (std::size_t byte = 0; byte < 256; ++byte) {
        if (kByteKinds[byte] & kNumberBytes) {
            classes_[byte] |= kNumberChar;
        }
        if (kByteKinds[byte] & kLetterByte) {
            classes_[byte] |= kAddressLetter;
        }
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
        for (std::size_t byte = 0; byte < 256; ++byte) {
            if (kByteKinds[byte] & (kCloseParenByte | kCloseSquareByte)) {
                classes_[byte] |= kCommentStart;
            }
            if (kByteKinds[byte] & (kOpenParenByte | kOpenSquareByte)) {
                classes_[byte] |= kCommentEnd;
            }
        }
    }
}

namespace {

bool IsAscii(std::string_view bytes)
{
    return AsciiPrefixLength(bytes) == bytes.size();
}

// The position after the byte at `i` and the CP932 second byte it may take.
std::size_t NextCharacter(std::string_view line, std::size_t i, bool cp932)
{
    if (cp932 && i + 1 < line.size() && IsCp932LeadByte(static_cast<unsigned char>(line[i])) &&
        IsCp932TrailByte(static_cast<unsigned char>(line[i + 1]))) {
        return i + 2;
    }
    return i + 1;
}

bool IsBracket(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']';
}

}  // namespace

LineConverter::LinePieces LineConverter::PiecesOf(std::string_view line,
                                                  std::size_t pieceBytes) const
{
    LinePieces result;
    const std::size_t n = line.size();
    const std::size_t first = line.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
    const bool leftAlone = n > first && (line[first] == 'O' || line[first] == ':');
    const bool cp932 = options_.encoding == TextEncoding::Cp932;
    // Per piece, the first bracket that is no second byte: read backwards, the last one the scan
    // meets, which decides the comment state the piece leaves.
    std::vector<char> firstBrackets;
    std::size_t begin = 0;
    while (begin < n) {
        std::size_t end = n;
        if (!leftAlone && n - begin > pieceBytes) {
            // Without a byte beyond ASCII before it, the byte at the target starts a character.
            std::size_t i = begin;
            if (!cp932 || IsAscii(line.substr(begin, pieceBytes))) {
                i = begin + pieceBytes;
            } else {
                while (i < begin + pieceBytes) {
                    i = NextCharacter(line, i, cp932);
                }
            }
            // The piece ends before a letter that is no second byte; not before an O, which at a
            // piece's start would leave it alone.
            while (i < n && !(line[i] >= 'A' && line[i] <= 'Z' && line[i] != 'O')) {
                i = NextCharacter(line, i, cp932);
            }
            end = i;
        }
        char firstBracket = 0;
        if (!withPoint_ && !leftAlone) {  // a line left alone is not read, not even its brackets
            const std::string_view piece = line.substr(begin, end - begin);
            if (cp932 && !IsAscii(piece)) {
                for (std::size_t i = 0; i < piece.size(); i = NextCharacter(piece, i, cp932)) {
                    if (IsBracket(piece[i])) {
                        firstBracket = piece[i];
                        break;
                    }
                }
            } else {
                const std::size_t at = piece.find_first_of("()[]");
                firstBracket = at == std::string_view::npos ? 0 : piece[at];
            }
        }
        result.pieces.push_back({begin, end, false});
        firstBrackets.push_back(firstBracket);
        begin = end;
    }
    // The scan runs from the line's end, in the state the lines before left.
    bool inComment = inComment_;
    for (std::size_t k = result.pieces.size(); k-- > 0;) {
        result.pieces[k].inCommentAtEnd = inComment;
        if (firstBrackets[k] == ')' || firstBrackets[k] == ']') {
            inComment = true;
        } else if (firstBrackets[k] == '(' || firstBrackets[k] == '[') {
            inComment = false;
        }
    }
    result.inCommentAtStart = inComment;
    return result;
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

inline bool LineConverter::ConvertsAfter(std::uint8_t cls) const
{
    return (cls & (kAddressLetter | kNoConvert)) == kAddressLetter;
}

void LineConverter::ConvertScannedWord(std::string_view line, std::size_t letter, std::size_t end)
{
    const std::size_t newBegin = texts_.size();
    if (ConvertNumber(line, letter, end, texts_)) {
        replacements_.push_back({letter + 1, end, newBegin, texts_.size()});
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
        if (ConvertsAfter(cls) && end > i + 1 && NotYetInTarget<kWithPoint>(collectedPoint, i)) {
            ConvertScannedWord(line, i, end);
        }
        end = i;
        collectedPoint = false;
    }
}

void LineConverter::ConvertLine(std::string_view source, std::string& out)
{
    ConvertSource(source);
    out.assign(converted_.data(), convertedSize_);
}

void LineConverter::AppendConvertedLine(std::string_view source, std::string& out)
{
    ConvertSource(source);
    out.append(converted_.data(), convertedSize_);
}

void LineConverter::ConvertSource(std::string_view source)
{
    // A stray line feed at the end becomes a carriage return, also on lines left alone.
    strayLf_ = !source.empty() && source.back() == '\n';
    line_ = strayLf_ ? source.substr(0, source.size() - 1) : source;

    replacements_.clear();
    keptWords_.clear();
    texts_.clear();
    // A byte-order mark before the first line's first character does not hide it.
    const std::size_t first = source.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
    if (source.size() > first && (source[first] == 'O' || source[first] == ':')) {
        AssembleLine();
        return;
    }

    // Short lines are walked bit by bit; other lines are read sixteen bytes at a time; a line with
    // brackets while they can open a comment, or with CP932 double-byte characters, goes byte by
    // byte. In UTF-8 every byte >= 0x80 simply is no letter, digit or bracket, which the byte
    // classes already say; only CP932 needs to know where a double-byte character's second byte
    // is.
    const bool cp932 = options_.encoding == TextEncoding::Cp932;
    if (!byteByByte_ && !(!withPoint_ && inComment_) &&
        ReadShortLine(line_, cp932, !withPoint_, short_)) {
        try {
            withPoint_ ? ConvertShortLine<true>() : ConvertShortLine<false>();
            return;
        } catch (const NumberError&) {
            // The error names the last word that cannot be read, as the scan from the line's
            // end finds it: that scan runs again to say so.
            replacements_.clear();
            keptWords_.clear();
        }
    }
    ConvertScanned(cp932);
}

void LineConverter::ConvertScanned(bool cp932)
{
    const LineBytes bytes = MarkLineBytes(line_);
    const bool hasHighBytes = bytes.anyHighByte && cp932;
    const bool commentsMatter = !withPoint_ && (bytes.anyBracket || inComment_);
    if (bytes.marked && !hasHighBytes && !commentsMatter && !byteByByte_) {
        withPoint_ ? ScanMarked<true>(line_) : ScanMarked<false>(line_);
    } else {
        if (hasHighBytes) {
            MarkSecondBytes(line_);
        }
        if (withPoint_) {
            hasHighBytes ? Scan<true, true>(line_) : Scan<true, false>(line_);
        } else {
            hasHighBytes ? Scan<false, true>(line_) : Scan<false, false>(line_);
        }
    }
    // The scans go from the line's end.
    std::reverse(replacements_.begin(), replacements_.end());
    AssembleLine();
}

template <bool kWithPoint>
void LineConverter::ConvertShortLine()
{
    const ShortLine& line = short_;
    const std::size_t n = line.size;
    // With a stop bit after the line: every number ends somewhere.
    const std::uint64_t nonNumber = (~line.numbers & BitRange(0, n)) | (1ULL << n);
    char* const base = converted_.data();
    char* w = base;
    std::size_t copied = 0;
    for (std::uint64_t letters = line.letters; letters != 0; letters &= letters - 1) {
        const auto letter = static_cast<std::size_t>(std::countr_zero(letters));
        if (!ConvertsAfter(classes_[static_cast<unsigned char>(line.bytes[letter])])) {
            continue;
        }
        const auto end =
            static_cast<std::size_t>(std::countr_zero(nonNumber & ~BitRange(0, letter + 1)));
        if (end == letter + 1 ||
            !NotYetInTarget<kWithPoint>((line.points & BitRange(letter + 1, end)) != 0, letter)) {
            continue;
        }
        CopyPadded(w, line.bytes + copied, letter + 1 - copied);
        w += letter + 1 - copied;
        copied = letter + 1;
        // The blanks after a number go with it.
        const std::uint64_t filled = ~line.blanks & BitRange(letter + 1, end);
        const std::size_t filledEnd =
            filled != 0 ? 64 - static_cast<std::size_t>(std::countl_zero(filled)) : letter + 1;
        std::size_t written =
            kWithPoint ? WriteWholeScaledDown(line, letter + 1, filledEnd, places_, minDecimals_,
                                              options_.alignDigits, kMaxAlignBlanks, w)
                       : WriteDecimalScaledUp(line, letter + 1, filledEnd, places_, w);
        if (written == 0) {
            scratch_.clear();
            if (!ConvertNumber(line_, letter, end, scratch_)) {
                continue;  // its text stays as it was
            }
            std::memcpy(w, scratch_.data(), scratch_.size());
            written = scratch_.size();
        }
        const auto newBegin = static_cast<std::size_t>(w - base);
        replacements_.push_back({letter + 1, end, newBegin, newBegin + written});
        w += written;
        copied = end;
    }
    CopyPadded(w, line.bytes + copied, n - copied);
    w += n - copied;
    *w = '\r';
    w += strayLf_ ? 1 : 0;
    convertedSize_ = static_cast<std::size_t>(w - base);
    // Reported from the line's end, as the other scans find them.
    std::reverse(keptWords_.begin(), keptWords_.end());
}

char* LineConverter::ConvertedRoom(std::size_t bytes)
{
    if (converted_.size() < bytes) {
        // Room beyond the line is reserved, not filled: a long line's memory is paid for once.
        converted_.reserve(std::max(bytes, 2 * converted_.size()));
        converted_.resize(bytes);
    }
    return converted_.data();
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
            const LinePart loaded = LoadLinePart(line, at);
            const __m128i v = loaded.bytes;
            const unsigned drop = loaded.drop;
            const __m128i point = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));
            const __m128i number = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, zero), _mm_cmpgt_epi8(nine, v)),
                             point),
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

// Whether any bit of `bits` in [from, to) is set; from < to.
bool AnyBitIn(const std::vector<std::uint64_t>& bits, std::size_t from, std::size_t to)
{
    const std::size_t first = from / 64;
    const std::size_t last = (to - 1) / 64;
    const std::uint64_t fromMask = ~0ULL << (from % 64);
    const std::uint64_t toMask = ~0ULL >> (63 - (to - 1) % 64);
    if (first == last) {
        return (bits[first] & fromMask & toMask) != 0;
    }
    if ((bits[first] & fromMask) != 0 || (bits[last] & toMask) != 0) {
        return true;
    }
    for (std::size_t word = first + 1; word < last; ++word) {
        if (bits[word] != 0) {
            return true;
        }
    }
    return false;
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
        // Only the word's own bytes are searched for a point: a search back past its letter made a
        // long line without points quadratic.
        if (ConvertsAfter(cls) && end > i + 1 &&
            NotYetInTarget<kWithPoint>(AnyBitIn(pointBits_, i + 1, end), i)) {
            ConvertScannedWord(line, i, end);
        }
        end = i;
    }
}

void LineConverter::AssembleLine()
{
    std::size_t size = line_.size() + texts_.size() + (strayLf_ ? 1 : 0);
    for (const Replacement& r : replacements_) {
        size -= r.end - r.begin;
    }
    char* const base = ConvertedRoom(size);
    char* to = base;
    std::size_t copied = 0;
    for (Replacement& r : replacements_) {
        std::memcpy(to, line_.data() + copied, r.begin - copied);
        to += r.begin - copied;
        std::memcpy(to, texts_.data() + r.newBegin, r.newEnd - r.newBegin);
        const auto newBegin = static_cast<std::size_t>(to - base);
        to += r.newEnd - r.newBegin;
        r.newEnd = newBegin + (r.newEnd - r.newBegin);
        r.newBegin = newBegin;
        copied = r.end;
    }
    std::memcpy(to, line_.data() + copied, line_.size() - copied);
    to += line_.size() - copied;
    if (strayLf_) {
        *to++ = '\r';
    }
    convertedSize_ = static_cast<std::size_t>(to - base);
}

bool LineConverter::ConvertNumber(std::string_view line, std::size_t letter, std::size_t end,
                                  std::string& out) const
{
    const std::string_view collected = line.substr(letter + 1, end - letter - 1);
    if (collected == "-") {
        return false;
    }
    const std::string_view t =
        collected.front() != ' ' && collected.back() != ' ' ? collected : TrimBlanks(collected);
    if (t.empty()) {
        return false;
    }

    const std::size_t textBegin = out.size();
    const int places = places_;
    std::size_t width = 0;
    if (withPoint_ ? AppendWholeScaledDown(t, places, minDecimals_, width, out)
                   : AppendDecimalScaledUp(t, places, out)) {
        // The common case, done without the general digit walk.
    } else {
        DecimalNumber number;
        if (!ReadDecimal(t, number)) {
            std::string word(1, line[letter]);
            word += collected.substr(0, collected.find_last_not_of(' ') + 1);
            throw NumberError(std::string(t), std::move(word));
        }
        width = withPoint_ ? AppendScaled(number, -places, places, minDecimals_, out)
                           : AppendScaled(number, places, 0, 0, out);
    }
    if (withPoint_) {
        // Sign and integer digits right-aligned in alignDigits + 1 places; a longer number is not
        // cut.
        const std::int64_t blanks = std::clamp<std::int64_t>(
            static_cast<std::int64_t>(options_.alignDigits) + 1 - static_cast<std::int64_t>(width),
            0, kMaxAlignBlanks);
        if (blanks > 0) {
            out.insert(textBegin, static_cast<std::size_t>(blanks), ' ');
        }
    }
    return true;
}

}  // namespace dotshift
