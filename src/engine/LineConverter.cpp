#include "engine/LineConverter.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Cp932Chars.h"
#include "engine/DecimalNumber.h"
#include "engine/NumberError.h"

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
    // A stray line feed at the end becomes a carriage return, also on lines left alone.
    const bool strayLf = !source.empty() && source.back() == '\n';
    const std::string_view line = strayLf ? source.substr(0, source.size() - 1) : source;
    auto finish = [&](std::string& text) {
        if (strayLf) {
            text.push_back('\r');
        }
    };

    replacements_.clear();
    keptWords_.clear();
    // A byte-order mark before the first line's first character does not hide it.
    const std::size_t first =
        source.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
    if (source.size() > first && (source[first] == 'O' || source[first] == ':')) {
        out.assign(line);
        finish(out);
        return;
    }

    texts_.clear();
    unsigned char anyByte = 0;
    for (char c : line) {
        anyByte |= static_cast<unsigned char>(c);
    }
    // In UTF-8 every byte >= 0x80 simply is no letter, digit or bracket, which the byte classes
    // already say; only CP932 needs to know where a double-byte character's second byte is.
    const bool hasHighBytes = (anyByte & 0x80) != 0 && options_.encoding == TextEncoding::Cp932;
    if (hasHighBytes) {
        MarkSecondBytes(line);
    }
    if (withPoint_) {
        hasHighBytes ? Scan<true, true>(line) : Scan<true, false>(line);
    } else {
        hasHighBytes ? Scan<false, true>(line) : Scan<false, false>(line);
    }

    if (replacements_.empty()) {
        out.assign(line);
        finish(out);
        return;
    }
    result_.clear();
    result_.reserve(line.size() + texts_.size() + 2);
    std::size_t copied = 0;
    for (auto it = replacements_.rbegin(); it != replacements_.rend(); ++it) {
        result_.append(line, copied, it->begin - copied);
        result_.append(texts_, it->textBegin, it->textEnd - it->textBegin);
        copied = it->end;
    }
    result_.append(line, copied, std::string_view::npos);
    finish(result_);
    out.swap(result_);
}

void LineConverter::ConvertNumber(std::string_view line, std::size_t letter, std::size_t end)
{
    const std::string_view collected = line.substr(letter + 1, end - letter - 1);
    if (collected == "-") {
        return;
    }
    const std::string_view t = TrimBlanks(collected);
    if (t.empty()) {
        return;
    }

    DecimalNumber number;
    if (!ReadDecimal(t, number)) {
        std::string word(1, line[letter]);
        word += collected.substr(0, collected.find_last_not_of(' ') + 1);
        throw NumberError(std::string(t), std::move(word));
    }

    const std::size_t textBegin = texts_.size();
    if (withPoint_) {
        const std::size_t width = AppendScaled(number, -DecimalPlaces(options_.increment),
                                               DecimalPlaces(options_.increment), minDecimals_, texts_);
        // Sign and integer digits right-aligned in alignDigits + 1 places; a longer number is not cut.
        const std::int64_t blanks = std::clamp<std::int64_t>(
            static_cast<std::int64_t>(options_.alignDigits) + 1 - static_cast<std::int64_t>(width), 0,
            kMaxAlignBlanks);
        if (blanks > 0) {
            texts_.insert(textBegin, static_cast<std::size_t>(blanks), ' ');
        }
    } else {
        AppendScaled(number, DecimalPlaces(options_.increment), 0, 0, texts_);
    }
    replacements_.push_back({letter + 1, end, textBegin, texts_.size()});
}

}  // namespace dotshift
