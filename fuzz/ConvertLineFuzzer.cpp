// The line converter over arbitrary lines, in both encodings and with any options.
//
// Input: byte 0 holds flags (bit 0 UTF-8, bit 1 into the notation without a point, bit 2 no
// trailing zeros, bit 3 lines keep their LF, bits 4-7 the no-convert letters: one of a table, or
// 15 for "the next byte's low four bits give a length, that many bytes follow"); byte 1 the
// increment (1 + b % 6 decimal places); byte 2 the alignment. The rest is lines, split at LF and
// fed in order to one converter, so that the comment state crosses lines.
//
// Each line's result, and the words the converter says it rewrote or left in the target
// notation, are compared with a model of the conversion rules written here on its own, and
// checked against rules that hold whatever the model says: bytes other than number
// characters come through in order, a second converter that reads byte by byte (appending to
// earlier output) gives the same lines, failures, comment state and reported words, a failed
// line leaves the output alone, and every converted word converts back to its value. A reviewer
// follows the converter: its proof must pass every converted word, warn of rounding exactly where
// digits were lost, and still agree with the rules when a digit of either number, or the old
// one's sign, is changed. The line context's wide reading must match its byte loop.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "engine/LineContext.h"
#include "engine/LineConverter.h"
#include "engine/NumberError.h"
#include "engine/Review.h"

namespace {

using namespace dotshift;
using dotshift::fuzz::Escaped;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ' ';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// CP932: a double-byte character is a lead byte and a second byte from these ranges.
bool IsLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsSecond(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

struct Decimal {
    bool negative = false;
    std::string integer;   // digits before the point, as written
    std::string fraction;  // digits after it
    bool point = false;
};

// "[-]digits[.digits]" with at least one digit or the point.
std::optional<Decimal> ReadNumber(std::string_view t)
{
    Decimal d;
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') {
        d.negative = true;
        ++i;
    }
    while (i < t.size() && IsDigit(t[i])) {
        d.integer.push_back(t[i++]);
    }
    if (i < t.size() && t[i] == '.') {
        d.point = true;
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            d.fraction.push_back(t[i++]);
        }
    }
    if (i != t.size() || (!d.point && d.integer.empty())) {
        return std::nullopt;
    }
    return d;
}

std::string WithoutLeadingZeros(std::string digits)
{
    const auto first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
    return digits.empty() ? "0" : digits;
}

bool AllZeros(std::string_view digits)
{
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// A value as "[-]integer[.fraction]" without redundant zeros and without the sign of zero, so
// that equal values give equal texts.
std::string Canonical(const Decimal& d)
{
    const std::string integer = WithoutLeadingZeros(d.integer);
    std::string fraction = d.fraction;
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    const bool zero = integer == "0" && fraction.empty();
    return (d.negative && !zero ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction);
}

// An integer written as "-"? digits; "-" before zero is dropped by the caller.
std::string PlusOne(std::string digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

struct Word {
    std::string text;  // what replaces the number
    bool exact;        // no digit was rounded away
};

// Into the notation with a point: the integer v becomes v x 10^-places with `places` decimals
// (trailing zeros dropped down to one when asked), its sign and integer digits right-aligned in
// alignDigits + 1 places with at most 35 blanks.
Word WithPoint(const Decimal& d, int places, bool noTrailingZeros, std::int64_t alignDigits)
{
    std::string digits = d.integer;
    const auto first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
    if (digits.size() < static_cast<std::size_t>(places) + 1) {
        digits.insert(0, places + 1 - digits.size(), '0');
    }
    const std::string integer = digits.substr(0, digits.size() - places);
    std::string fraction = digits.substr(digits.size() - places);
    if (noTrailingZeros) {
        while (fraction.size() > 1 && fraction.back() == '0') {
            fraction.pop_back();
        }
    }
    const bool sign = d.negative && !(AllZeros(integer) && AllZeros(fraction));
    const std::string text = (sign ? "-" : "") + integer + "." + fraction;
    const auto width = static_cast<std::int64_t>(integer.size()) + (sign ? 1 : 0);
    const std::int64_t blanks = std::clamp<std::int64_t>(alignDigits + 1 - width, 0, 35);
    return {std::string(static_cast<std::size_t>(blanks), ' ') + text, true};
}

// Into the notation without a point: v x 10^places rounded half away from zero to an integer.
Word WithoutPoint(const Decimal& d, int places)
{
    std::string fraction = d.fraction;
    if (fraction.size() < static_cast<std::size_t>(places)) {
        fraction.append(places - fraction.size(), '0');
    }
    std::string digits = WithoutLeadingZeros(d.integer + fraction.substr(0, places));
    const std::string_view dropped = std::string_view(fraction).substr(places);
    if (!dropped.empty() && dropped[0] >= '5') {
        digits = PlusOne(digits);
    }
    const bool sign = d.negative && digits != "0";
    return {(sign ? "-" : "") + digits, AllZeros(dropped)};
}

struct Converted {
    std::size_t begin;  // the replaced number characters in the line
    std::size_t end;
    Word word;
    Decimal value;
};

struct Expected {
    bool fails = false;
    std::string line;
    std::string errorText;
    std::string errorWord;
    bool inCommentAfter = false;
    std::vector<Converted> words;          // right to left
    std::vector<std::size_t> keptLetters;  // words already in the target notation, right to left
};

// The conversion rules, written as plainly as possible: a word is a letter and the whole run of
// number characters after it; a run in a comment (without a point: the nearest bracket at or
// after it is ")" or "]", or, with none, the state the previous line left) is never converted.
Expected Model(std::string_view source, const ConversionOptions& options, bool inComment)
{
    Expected expected;
    expected.inCommentAfter = inComment;
    const bool strayLf = !source.empty() && source.back() == '\n';
    const std::string_view line = strayLf ? source.substr(0, source.size() - 1) : source;
    const std::string end = strayLf ? "\r" : "";

    const std::size_t first = line.substr(0, 3) == kByteOrderMark ? 3 : 0;
    if (line.size() > first && (line[first] == 'O' || line[first] == ':')) {
        expected.line = std::string(line) + end;
        return expected;
    }

    const std::size_t n = line.size();
    std::vector<bool> second(n, false);
    if (options.encoding == TextEncoding::Cp932) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (IsLead(static_cast<unsigned char>(line[i])) &&
                IsSecond(static_cast<unsigned char>(line[i + 1]))) {
                second[++i] = true;
            }
        }
    }
    const bool withPoint = options.direction == ConversionDirection::WithPoint;
    std::vector<bool> commented(n, false);
    if (!withPoint) {
        bool state = inComment;
        for (std::size_t i = n; i-- > 0;) {
            if (!second[i]) {
                if (line[i] == ')' || line[i] == ']') {
                    state = true;
                } else if (line[i] == '(' || line[i] == '[') {
                    state = false;
                }
            }
            commented[i] = state;
        }
        if (n > 0) {
            expected.inCommentAfter = commented[0];
        }
    }
    auto keeps = [&](char letter) {
        for (char c : options.keepLetters) {
            if (c == letter || (c >= 'a' && c <= 'z' && c - 'a' + 'A' == letter)) {
                return true;
            }
        }
        return false;
    };

    // Runs of number characters, right to left.
    std::size_t runEnd = n;
    while (runEnd > 0) {
        if (!IsNumberChar(line[runEnd - 1])) {
            --runEnd;
            continue;
        }
        std::size_t runBegin = runEnd;
        while (runBegin > 0 && IsNumberChar(line[runBegin - 1])) {
            --runBegin;
        }
        const std::string_view run = line.substr(runBegin, runEnd - runBegin);
        const std::size_t letterAt = runBegin - 1;
        const bool afterLetter = runBegin > 0 && line[letterAt] >= 'A' && line[letterAt] <= 'Z' &&
                                 !second[letterAt] && !keeps(line[letterAt]) &&
                                 !(!withPoint && commented[letterAt]);
        const bool hasPoint = run.find('.') != std::string_view::npos;
        if (afterLetter && hasPoint == withPoint) {
            expected.keptLetters.push_back(letterAt);
        }
        const bool converts =
            afterLetter && hasPoint == !withPoint && run != "-" && !TrimBlanks(run).empty();
        if (converts) {
            const std::string_view t = TrimBlanks(run);
            const auto number = ReadNumber(t);
            if (!number) {
                expected.fails = true;
                expected.errorText = std::string(t);
                expected.errorWord = std::string(1, line[letterAt]) +
                                     std::string(run.substr(0, run.find_last_not_of(' ') + 1));
                // The scan stopped at the letter, which is outside any comment.
                expected.inCommentAfter = withPoint ? inComment : false;
                expected.words.clear();
                return expected;
            }
            const int places = DecimalPlaces(options.increment);
            expected.words.push_back(
                {runBegin, runEnd,
                 withPoint
                     ? WithPoint(*number, places, options.noTrailingZeros, options.alignDigits)
                     : WithoutPoint(*number, places),
                 *number});
        }
        runEnd = runBegin;
    }
    std::string result(line);
    for (const auto& word : expected.words) {  // right to left: earlier positions stay valid
        result.replace(word.begin, word.end - word.begin, word.word.text);
    }
    expected.line = result + end;
    return expected;
}

std::string WithoutNumberChars(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (!IsNumberChar(c)) {
            out.push_back(c);
        }
    }
    return out;
}

struct Outcome {
    bool fails = false;
    std::string line;
    std::string errorText;
    std::string errorWord;
};

// The word converted the other way by a fresh converter that keeps no letter.
std::string ConvertBack(const ConversionOptions& options, std::string_view text)
{
    ConversionOptions back = options;
    back.direction = options.direction == ConversionDirection::WithPoint
                         ? ConversionDirection::WithoutPoint
                         : ConversionDirection::WithPoint;
    back.keepLetters.clear();
    back.alignDigits = 0;
    back.noTrailingZeros = false;
    LineConverter converter(back);
    std::string result = converter.ConvertLine("X" + std::string(TrimBlanks(text)));
    FUZZ_CHECK(!result.empty() && result[0] == 'X', Escaped(result));
    return result.substr(1);
}

const std::array<std::string_view, 15> kKeepLetterChoices = {
    "ONGMSDHTP", "",  "x", "X",  "XYZ", "ongmsdhtp",    "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0.- ()[]",
    "\x83\x58",  // a CP932 character whose second byte is 'X'
    "IJK",       "F", "G", "Z1", "aA",  "\xEF\xBC\xB8",  // full-width X in UTF-8
};

// `text` with one of its digits changed, for a few of them: the first two (leading zeros are
// easily overlooked), the last, and one chosen by `pick`.
std::vector<std::string> WithADigitChanged(const std::string& text, std::size_t pick)
{
    std::vector<std::size_t> digits;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsDigit(text[at])) {
            digits.push_back(at);
        }
    }
    std::vector<std::string> changed;
    if (digits.empty()) {
        return changed;
    }
    const std::array<std::size_t, 4> chosen = {0, 1, digits.size() - 1, pick % digits.size()};
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        if (chosen[k] >= digits.size()) {
            continue;
        }
        std::string copy = text;
        char& digit = copy[digits[chosen[k]]];
        digit = static_cast<char>('0' + (digit - '0' + 1 + (pick + k) % 9) % 10);
        changed.push_back(std::move(copy));
    }
    return changed;
}

// Whether the rules turn `oldNumber` into a number of `newNumber`'s value (which, into the
// notation without a point, has no point).
bool ConvertsTo(std::string_view oldNumber, std::string_view newNumber,
                const ConversionOptions& options)
{
    const auto from = ReadNumber(oldNumber);
    const auto to = ReadNumber(newNumber);
    FUZZ_CHECK(from && to, Escaped(oldNumber) + " -> " + Escaped(newNumber));
    const int places = DecimalPlaces(options.increment);
    const bool withPoint = options.direction == ConversionDirection::WithPoint;
    if (!withPoint && to->point) {
        return false;
    }
    const Word word = withPoint ? WithPoint(*from, places, false, 0) : WithoutPoint(*from, places);
    const auto converted = ReadNumber(TrimBlanks(word.text));
    return converted && Canonical(*converted) == Canonical(*to);
}

// The words of two converters' last lines, in the order they report them.
bool SameWords(const LineConverter& a, const LineConverter& b)
{
    if (a.ConvertedWordCount() != b.ConvertedWordCount() ||
        a.KeptWordLetters() != b.KeptWordLetters()) {
        return false;
    }
    for (std::size_t i = 0; i < a.ConvertedWordCount(); ++i) {
        const LineConverter::ConvertedWord x = a.ConvertedWordAt(i);
        const LineConverter::ConvertedWord y = b.ConvertedWordAt(i);
        if (x.letter != y.letter || x.end != y.end || x.newNumber != y.newNumber) {
            return false;
        }
    }
    return true;
}

void CheckLineContext(std::string_view line, TextEncoding encoding)
{
    const LineContext wide = ExamineLine(line, encoding);
    const LineContext plain = ExamineLineByteByByte(line, encoding);
    FUZZ_CHECK(wide == plain,
               "line context of " + Escaped(line) + ": macro " + std::to_string(wide.macro) + "/" +
                   std::to_string(plain.macro) + ", dwell " + std::to_string(wide.dwell) + "/" +
                   std::to_string(plain.dwell) + ", feed mode " + std::to_string(wide.feedMode) +
                   "/" + std::to_string(plain.feedMode));
    LineBytes scratch;
    bool mayHoldHazard = false;
    FUZZ_CHECK(ExamineLine(line, encoding, scratch, mayHoldHazard) == plain &&
                   mayHoldHazard == MayHoldNotationHazard(line),
               "line context and hazard check in one reading of " + Escaped(line));
}

constexpr std::int32_t kMostAlign = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeastAlign = std::numeric_limits<std::int32_t>::min();
const std::array<std::int32_t, 12> kAlignChoices = {0,  1,   5,  33,  34,         35,
                                                    36, 100, -1, -35, kMostAlign, kLeastAlign};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 3) {
        return 0;
    }
    const auto flags = static_cast<unsigned char>(input[0]);
    ConversionOptions options;
    options.encoding = (flags & 1) ? TextEncoding::Utf8 : TextEncoding::Cp932;
    options.direction =
        (flags & 2) ? ConversionDirection::WithoutPoint : ConversionDirection::WithPoint;
    options.noTrailingZeros = (flags & 4) != 0;
    const bool keepLf = (flags & 8) != 0;
    options.increment = static_cast<Increment>(1 + static_cast<unsigned char>(input[1]) % 6);
    const auto align = static_cast<unsigned char>(input[2]);
    options.alignDigits = align < 8 ? align : kAlignChoices[align % kAlignChoices.size()];
    input.remove_prefix(3);
    const unsigned keepChoice = flags >> 4;
    if (keepChoice < kKeepLetterChoices.size()) {
        options.keepLetters = std::string(kKeepLetterChoices[keepChoice]);
    } else {
        if (input.empty()) {
            return 0;
        }
        const std::size_t length =
            std::min<std::size_t>(static_cast<unsigned char>(input[0]) & 0x0F, input.size() - 1);
        options.keepLetters = std::string(input.substr(1, length));
        input.remove_prefix(1 + length);
    }

    LineConverter converter(options);
    converter.SetNoteKeptWords(true);
    LineConverter byteByByte(options);
    byteByByte.SetNoteKeptWords(true);
    byteByByte.SetByteByByte(true);
    Reviewer reviewer(options);
    reviewer.SetKeepMarks(true);
    bool modelInComment = false;
    std::size_t lineNumber = 0;
    while (!input.empty()) {
        ++lineNumber;
        const std::size_t lf = input.find('\n');
        const std::size_t take = lf == std::string_view::npos ? input.size() : lf + 1;
        std::string_view line = input.substr(0, take);
        input.remove_prefix(take);
        if (!keepLf && !line.empty() && line.back() == '\n') {
            line.remove_suffix(1);
        }

        const std::string untouched = "\x01untouched\x02";
        std::string out = untouched;
        Outcome got;
        try {
            converter.ConvertLine(line, out);
            got.line = out;
        } catch (const NumberError& error) {
            got.fails = true;
            got.errorText = error.Text();
            got.errorWord = error.Word();
            FUZZ_CHECK(out == untouched, "line " + Escaped(line) + " gave " + Escaped(out));
        }
        // The second converter appends after earlier output, which must stay as it was.
        const std::string earlier =
            "\x01"
            "earlier\n";
        std::string appended = earlier;
        Outcome again;
        try {
            byteByByte.AppendConvertedLine(line, appended);
            FUZZ_CHECK(appended.compare(0, earlier.size(), earlier) == 0, Escaped(appended));
            again.line = appended.substr(earlier.size());
        } catch (const NumberError& error) {
            again.fails = true;
            again.errorText = error.Text();
            again.errorWord = error.Word();
            FUZZ_CHECK(appended == earlier, "line " + Escaped(line) + " gave " + Escaped(appended));
        }
        FUZZ_CHECK(again.fails == got.fails && again.line == got.line &&
                       again.errorText == got.errorText && again.errorWord == got.errorWord,
                   "wide and byte-by-byte readings differ on " + Escaped(line) + ": " +
                       Escaped(got.fails ? got.errorText : got.line) + " and " +
                       Escaped(again.fails ? again.errorText : again.line));
        FUZZ_CHECK(byteByByte.InComment() == converter.InComment(),
                   "comment state after " + Escaped(line));
        if (!got.fails) {
            FUZZ_CHECK(SameWords(converter, byteByByte),
                       "wide and byte-by-byte readings report other words on " + Escaped(line));
        }
        CheckLineContext(line, options.encoding);

        const Expected expected = Model(line, options, modelInComment);
        modelInComment = expected.inCommentAfter;
        FUZZ_CHECK(got.fails == expected.fails,
                   "line " + Escaped(line) +
                       (got.fails ? " failed on " + Escaped(got.errorText)
                                  : " gave " + Escaped(got.line)));
        FUZZ_CHECK(converter.InComment() == expected.inCommentAfter, "line " + Escaped(line));
        if (got.fails) {
            FUZZ_CHECK(got.errorText == expected.errorText && got.errorWord == expected.errorWord,
                       "line " + Escaped(line) + " failed on " + Escaped(got.errorText) + " in " +
                           Escaped(got.errorWord) + ", expected " + Escaped(expected.errorText) +
                           " in " + Escaped(expected.errorWord));
            continue;
        }
        FUZZ_CHECK(got.line == expected.line, "line " + Escaped(line) + " gave " +
                                                  Escaped(got.line) + ", expected " +
                                                  Escaped(expected.line));

        // The words it reports as rewritten and as already in the target notation.
        FUZZ_CHECK(converter.ConvertedWordCount() == expected.words.size(), Escaped(line));
        for (std::size_t i = 0; i < expected.words.size(); ++i) {
            const LineConverter::ConvertedWord word = converter.ConvertedWordAt(i);
            FUZZ_CHECK(word.letter + 1 == expected.words[i].begin &&
                           word.end == expected.words[i].end &&
                           word.newNumber == expected.words[i].word.text,
                       "word " + std::to_string(i) + " of " + Escaped(line));
        }
        FUZZ_CHECK(converter.KeptWordLetters() == expected.keptLetters, Escaped(line));

        // Whatever the rules: only number characters change, and a stray LF becomes a CR.
        std::string source(line);
        if (!source.empty() && source.back() == '\n') {
            source.back() = '\r';
        }
        FUZZ_CHECK(WithoutNumberChars(source) == WithoutNumberChars(got.line),
                   "line " + Escaped(line) + " gave " + Escaped(got.line));

        // The review proves every word, and says "rounded" just where digits were lost.
        CheckLineContext(got.line, options.encoding);
        reviewer.ReviewLine(lineNumber, line, converter);
        FUZZ_CHECK(!reviewer.Failure(),
                   "the review refused " + Escaped(reviewer.Failure()->before) + " -> " +
                       Escaped(reviewer.Failure()->after) + " on " + Escaped(line));
        const WarningList warnings = reviewer.TakeWarnings();
        const auto rounded = std::count_if(warnings.begin(), warnings.end(), [](const auto& w) {
            return w.kind == WarningKind::Rounded;
        });
        const auto inexact = std::count_if(expected.words.begin(), expected.words.end(),
                                           [](const auto& w) { return !w.word.exact; });
        FUZZ_CHECK(rounded == inexact, std::to_string(rounded) + " rounding warnings for " +
                                           std::to_string(inexact) + " rounded words on " +
                                           Escaped(line));
        // The proof, short or general, accepts a pair of numbers just when the rules turn the
        // old into the new: also with a digit of either changed, or the old one's sign.
        for (std::size_t i = 0; i < expected.words.size(); ++i) {
            const std::string oldNumber(TrimBlanks(line.substr(
                expected.words[i].begin, expected.words[i].end - expected.words[i].begin)));
            const std::string newNumber(TrimBlanks(expected.words[i].word.text));
            std::vector<std::pair<std::string, std::string>> pairs = {{oldNumber, newNumber}};
            pairs.emplace_back(oldNumber[0] == '-' ? oldNumber.substr(1) : "-" + oldNumber,
                               newNumber);
            for (const std::string& changed : WithADigitChanged(oldNumber, lineNumber + i)) {
                pairs.emplace_back(changed, newNumber);
            }
            for (const std::string& changed : WithADigitChanged(newNumber, lineNumber + i)) {
                pairs.emplace_back(oldNumber, changed);
            }
            for (const auto& [from, to] : pairs) {
                FUZZ_CHECK(
                    ProveConvertedNumber(from, to, options).proven == ConvertsTo(from, to, options),
                    "the proof of " + Escaped(from) + " -> " + Escaped(to) + " on " +
                        Escaped(line));
            }
        }

        // Each converted word converts back to its value, unless digits were rounded away.
        for (const auto& word : expected.words) {
            if (!word.word.exact) {
                continue;
            }
            const std::string back = ConvertBack(options, word.word.text);
            const auto backValue = ReadNumber(back);
            FUZZ_CHECK(backValue && Canonical(*backValue) == Canonical(word.value),
                       Escaped(word.word.text) + " converted back to " + Escaped(back));
        }
    }
    reviewer.Finish();
    FUZZ_CHECK(!reviewer.Failure(), "the review failed after the last line");
    return 0;
}
