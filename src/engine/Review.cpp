#include "engine/Review.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/ConversionRecord.h"
#include "engine/LineContext.h"
#include "engine/LineConverter.h"
#include "engine/NumberError.h"

namespace dotshift {

namespace {

// An exact decimal value: digits x 10^exponent, digits without leading or trailing zeros (empty
// for zero, which is never negative). Kept apart from the converter's own number code on
// purpose: the proof must not share its faults.
struct Exact {
    bool negative = false;
    std::string digits;
    long exponent = 0;

    bool operator==(const Exact&) const = default;
};

Exact Normalized(bool negative, std::string digits, long exponent)
{
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return {};
    }
    digits.erase(0, first);
    const auto last = digits.find_last_not_of('0');
    exponent += static_cast<long>(digits.size() - 1 - last);
    digits.erase(last + 1);
    return {negative, std::move(digits), exponent};
}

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

// "[-]digits[.digits]", already known to be a number.
Exact Parse(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    std::string digits;
    long exponent = 0;
    bool afterPoint = false;
    for (const char c : text.substr(negative ? 1 : 0)) {
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            digits.push_back(c);
            exponent -= afterPoint ? 1 : 0;
        }
    }
    return Normalized(negative, std::move(digits), exponent);
}

std::string PlainText(const Exact& value)
{
    if (value.digits.empty()) {
        return "0";
    }
    std::string text = value.digits;
    if (value.exponent >= 0) {
        text.append(static_cast<std::size_t>(value.exponent), '0');
    } else {
        const auto decimals = static_cast<std::size_t>(-value.exponent);
        if (decimals >= text.size()) {
            text.insert(0, decimals - text.size() + 1, '0');
        }
        text.insert(text.size() - decimals, ".");
    }
    return (value.negative ? "-" : "") + text;
}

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

// 10^n - digits, for digits of length n that are not all zero.
std::string Complement(const std::string& digits)
{
    std::string result(digits.size(), '0');
    int borrow = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        int d = (i + 1 == digits.size() ? 10 : 9) - (digits[i] - '0') - borrow;
        borrow = 0;
        if (d < 0) {
            d += 10;
            borrow = 1;
        }
        result[i] = static_cast<char>('0' + d);
    }
    return result;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "[-]digits[.digits]" with at least one digit or the point.
bool IsPlainNumber(std::string_view text)
{
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    bool point = false;
    bool digit = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && !point) {
            point = true;
        } else if (IsDigit(text[i])) {
            digit = true;
        } else {
            return false;
        }
    }
    return point || digit;
}

// The same value without allocating: the significant digits of a number's text, read in place.
struct DigitsView {
    std::string_view text;
    bool negative = false;
    bool zero = true;
    std::size_t first = 0;  // first and last significant digit in text
    std::size_t last = 0;
    long exponent = 0;  // of the last significant digit
};

DigitsView ViewDigits(std::string_view text)
{
    DigitsView view;
    view.text = text;
    view.negative = !text.empty() && text[0] == '-';
    // One pass: the point, the first and the last significant digit.
    std::size_t point = text.size();
    bool any = false;
    for (std::size_t i = view.negative ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            point = i;
        } else if (c != '0') {
            if (!any) {
                view.first = i;
                any = true;
            }
            view.last = i;
        }
    }
    if (!any) {
        return view;  // zero, whatever its sign
    }
    view.zero = false;
    view.exponent = view.last < point ? static_cast<long>(point - view.last - 1)
                                      : -static_cast<long>(view.last - point);
    return view;
}

// a == b x 10^shift, exactly.
bool SameValue(const DigitsView& a, const DigitsView& b, long shift)
{
    if (a.zero || b.zero) {
        return a.zero && b.zero;
    }
    if (a.negative != b.negative || a.exponent != b.exponent + shift) {
        return false;
    }
    std::size_t i = a.first;
    std::size_t j = b.first;
    for (;;) {
        i += a.text[i] == '.' ? 1 : 0;
        j += b.text[j] == '.' ? 1 : 0;
        if (a.text[i] != b.text[j]) {
            return false;
        }
        if (i == a.last || j == b.last) {
            return i == a.last && j == b.last;
        }
        ++i;
        ++j;
    }
}

struct Rounding {
    Exact whole;  // rounded half away from zero to an integer
    bool lost = false;
    Exact amount;  // |whole - value|
};

Rounding RoundToInteger(const Exact& value)
{
    if (value.exponent >= 0 || value.digits.empty()) {
        return {value, false, {}};
    }
    const auto decimals = static_cast<std::size_t>(-value.exponent);
    std::string digits = value.digits;
    if (digits.size() < decimals) {
        digits.insert(0, decimals - digits.size(), '0');
    }
    std::string kept = digits.substr(0, digits.size() - decimals);
    const std::string rest = digits.substr(digits.size() - decimals);
    const bool up = rest[0] >= '5';
    if (up) {
        kept = PlusOne(kept.empty() ? "0" : kept);
    }
    Rounding result;
    result.whole = Normalized(value.negative, kept, 0);
    result.lost = true;
    result.amount = Normalized(false, up ? Complement(rest) : rest, -static_cast<long>(decimals));
    return result;
}

Exact Shifted(Exact value, long places)
{
    if (!value.digits.empty()) {
        value.exponent += places;
    }
    return value;
}

std::size_t DigitCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsDigit));
}

// Whether every byte of x is a digit.
template <class Word>
bool AllDigits(Word x)
{
    constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;  // 0x01 in every byte
    return (x & (kOnes * 0xF0)) == kOnes * 0x30 &&
           ((x + kOnes * 0x06) & (kOnes * 0xF0)) == kOnes * 0x30;
}

// SameDigits for sizeof(Word) <= length <= 2 * sizeof(Word): the first and the last word of each.
template <class Word>
bool SameDigitWords(const char* a, const char* b, std::size_t length)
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
std::uint64_t ShortText(const char* text, std::size_t length)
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
bool SameDigits(const char* a, const char* b, std::size_t length)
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

// The proof of the common case, by converting back digit by digit: whether `plain`
// ("[-]digits") is `pointed` ("[-]digits.digits", at most `places` decimals) moved `places` to
// the left, exactly. Both are walked once from their ends; where one runs out, the other may only
// hold leading zeros. False also when it cannot tell (rounding, texts of another form): the
// general proof decides those.
bool ProvenByDigits(std::string_view pointed, std::string_view plain, int places)
{
    const char* a = pointed.data();
    const char* const aEnd = a + pointed.size();
    const char* b = plain.data();
    const char* p = b + plain.size();
    const bool aNegative = a != aEnd && *a == '-';
    const bool bNegative = b != p && *b == '-';
    a += aNegative ? 1 : 0;
    b += bNegative ? 1 : 0;

    const char* point = aEnd;
    int decimals = 0;
    while (point != a && point[-1] != '.') {
        --point;
        if (++decimals > places) {
            return false;
        }
    }
    if (point == a) {
        return false;  // no point
    }
    --point;

    unsigned bad = 0;
    bool nonZero = false;
    auto compare = [&](char digit) {
        const char got = p != b ? *--p : '0';
        bad |= (static_cast<unsigned>(static_cast<unsigned char>(digit)) - 48U > 9U ? 1U : 0U) |
               (got != digit ? 1U : 0U);
        nonZero |= digit != '0';
    };
    for (int zeros = places - decimals; zeros > 0; --zeros) {
        compare('0');
    }
    for (const char* c = aEnd; c != point + 1;) {
        compare(*--c);
    }
    for (const char* c = point; c != a;) {
        compare(*--c);
    }
    while (p != b) {
        bad |= static_cast<unsigned>(*--p != '0');
    }
    return bad == 0 && (aNegative == bNegative || !nonZero);
}

}  // namespace

NumberProof ProveConvertedNumber(std::string_view oldNumber, std::string_view newNumber,
                                 const ConversionOptions& options)
{
    const int places = DecimalPlaces(options.increment);
    oldNumber = Trimmed(oldNumber);
    newNumber = Trimmed(newNumber);
    NumberProof proof;
    // Only a "yes" from a short proof is final: the general one answers everything else. The
    // shortest checks the form itself.
    const bool intoPoint = options.direction == ConversionDirection::WithPoint;
    const std::string_view pointed = intoPoint ? newNumber : oldNumber;
    const std::string_view plain = intoPoint ? oldNumber : newNumber;
    if (ProvenByPointInserted(pointed, plain, places)) {
        proof.proven = true;
        return proof;
    }
    if (!IsPlainNumber(oldNumber) || !IsPlainNumber(newNumber)) {
        return proof;  // not a number as a control reads one: never proven
    }
    if (ProvenByDigits(pointed, plain, places)) {
        proof.proven = true;
        return proof;
    }
    const DigitsView oldDigits = ViewDigits(oldNumber);
    const DigitsView newDigits = ViewDigits(newNumber);
    if (options.direction == ConversionDirection::WithPoint) {
        proof.proven = SameValue(newDigits, oldDigits, -places);
        return proof;
    }
    if (oldDigits.zero || oldDigits.exponent + places >= 0) {
        // A whole number of increments: nothing to round.
        proof.proven = SameValue(newDigits, oldDigits, places) &&
                       newNumber.find('.') == std::string_view::npos;
        return proof;
    }
    const Exact value = Parse(oldNumber);
    const Exact written = Parse(newNumber);
    const Rounding rounding = RoundToInteger(Shifted(value, places));
    proof.proven = written == rounding.whole;
    if (proof.proven && rounding.lost) {
        proof.roundedBy = PlainText(Shifted(rounding.amount, -places));
    }
    return proof;
}

void ChangeMarks::Add(std::size_t line, std::size_t column, std::size_t length, char letter,
                      std::string_view number)
{
    marks_.push_back({static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(column),
                      static_cast<std::uint32_t>(length)});
    before_.push_back(letter);
    before_.append(number);
    beforeEnds_.push_back(static_cast<std::uint32_t>(before_.size()));
}

void ChangeMarks::ReserveFor(std::size_t programBytes)
{
    // A word takes at least two bytes and a blank or letter after it.
    marks_.reserve(programBytes / 3);
    beforeEnds_.reserve(programBytes / 3);
    before_.reserve(programBytes);
}

std::string_view ChangeMarks::BeforeAt(std::size_t i) const noexcept
{
    const std::uint32_t begin = i == 0 ? 0 : beforeEnds_[i - 1];
    return std::string_view(before_).substr(begin, beforeEnds_[i] - begin);
}

std::pair<std::size_t, std::size_t> ChangeMarks::OnLines(std::size_t first, std::size_t last) const
{
    auto byLine = [](const Mark& mark, std::size_t line) { return mark.line < line; };
    const auto begin = std::lower_bound(marks_.begin(), marks_.end(), first, byLine);
    const auto end = std::lower_bound(begin, marks_.end(), last, byLine);
    return {static_cast<std::size_t>(begin - marks_.begin()),
            static_cast<std::size_t>(end - marks_.begin())};
}

std::string_view WarningKindName(WarningKind kind)
{
    switch (kind) {
        case WarningKind::Rounded:
            return "rounded";
        case WarningKind::Macro:
            return "macro";
        case WarningKind::Dwell:
            return "dwell";
        case WarningKind::FeedMode:
            return "feed-mode";
        case WarningKind::Mixed:
            return "mixed";
        case WarningKind::Digits:
            break;
    }
    return "digits";
}

Reviewer::Reviewer(const ConversionOptions& options, bool keepChanges)
    : options_(options), places_(DecimalPlaces(options.increment)), keepChanges_(keepChanges)
{
}

namespace {

// Pieces joined into one string with a single allocation: a file may hold a warning for nearly
// every word.
std::string Joined(std::initializer_list<std::string_view> pieces)
{
    std::size_t size = 0;
    for (const auto piece : pieces) {
        size += piece.size();
    }
    std::string text;
    text.reserve(size);
    for (const auto piece : pieces) {
        text.append(piece);
    }
    return text;
}

}  // namespace

void Reviewer::Warn(std::size_t line, std::size_t column, std::string word, WarningKind kind,
                    std::string detailJa, std::string detailEn)
{
    ReviewWarning warning{line, column, {}, kind, {}, {}};
    // Up to 80 bytes of a word: a word of a million digits would make a message of a megabyte.
    word = Shortened(word);
    detailJa = Shortened(detailJa);
    detailEn = Shortened(detailEn);
    switch (kind) {
        case WarningKind::Rounded:
            warning.messageJa = Joined({word, " は丸めで値が ", detailJa, " 変わりました"});
            warning.messageEn = Joined({word, " was rounded: its value changed by ", detailEn});
            break;
        case WarningKind::Macro:
            warning.messageJa = Joined({"マクロ文の行で ", word, " を変換しました"});
            warning.messageEn = Joined({word, " converted on a line with macro syntax"});
            break;
        case WarningKind::Dwell:
            warning.messageJa = Joined({"G04 (ドウェル) の行で ", word, " を変換しました"});
            warning.messageEn = Joined({word, " converted on a G04 (dwell) line"});
            break;
        case WarningKind::FeedMode:
            warning.messageJa = Joined({detailJa, " が有効な間に ", word, " を変換しました"});
            warning.messageEn = Joined({word, " converted while ", detailEn, " is in effect"});
            break;
        case WarningKind::Mixed:
            warning.messageJa = Joined({word, " はすでに変換後の表記のため、そのまま残しました"});
            warning.messageEn =
                Joined({word, " was already in the target notation and was left as it was"});
            break;
        case WarningKind::Digits:
            warning.messageJa = Joined({"変換後の ", detailJa, " は 8 桁を超えています"});
            warning.messageEn = Joined({"converted word ", detailEn, " has more than 8 digits"});
            break;
    }
    warning.word = std::move(word);
    warnings_.push_back(std::move(warning));
    ++warningCount_;
}

void Reviewer::ReviewLine(std::size_t lineNumber, std::string_view line,
                          const LineConverter& converter)
{
    ReviewWords(lineNumber, line, converter);
}

void Reviewer::ReviewRecord(const ConversionRecord& record)
{
    const std::size_t count = record.LineCount();
    for (std::size_t i = 0; i < count; ++i) {
        const ConversionRecord::Line line = record.LineAt(i);
        ReviewWords(line.Number(), line.Text(), line);
        if (failure_) {
            return;
        }
    }
}

void Reviewer::ReviewWord(std::size_t lineNumber, const WrittenWord& converted,
                          std::string_view oldNumber, std::string_view newNumber,
                          const LineContext& context, bool proven)
{
    const char letter = converted.letter;
    const std::size_t column = converted.letterAt + 1;
    // Texts are built only when something is kept or said.
    auto before = [&] { return letter + std::string(oldNumber); };
    auto after = [&] { return letter + std::string(newNumber); };
    if (keepChanges_) {
        changes_.push_back({lineNumber, column, before(), letter + std::string(converted.written)});
    }

    // The proof: the written number, read back, is the old value moved by the increment. The
    // general one also says what rounding changed.
    const bool intoPoint = options_.direction == ConversionDirection::WithPoint;
    const std::string_view pointed = intoPoint ? newNumber : oldNumber;
    const std::string_view plain = intoPoint ? oldNumber : newNumber;
    if (!proven && !ProvenByDigits(pointed, plain, places_)) {
        const NumberProof proof = ProveConvertedNumber(oldNumber, newNumber, options_);
        if (!proof.proven && !failure_) {
            failure_ = ProofFailure{lineNumber, column, before(), after()};
        }
        if (proof.roundedBy) {
            Warn(lineNumber, column, before(), WarningKind::Rounded, *proof.roundedBy,
                 *proof.roundedBy);
        }
    }

    if (context.macro) {
        Warn(lineNumber, column, before(), WarningKind::Macro);
    }
    if (context.dwell && (letter == 'P' || letter == 'X' || letter == 'U')) {
        Warn(lineNumber, column, before(), WarningKind::Dwell);
    }
    if (letter == 'F' && feedMode_ != 94) {
        const std::string mode = "G" + std::to_string(feedMode_);
        Warn(lineNumber, column, before(), WarningKind::FeedMode, mode, mode);
    }
    if (newNumber.size() > 8 && DigitCount(newNumber) > 8) {
        Warn(lineNumber, column, before(), WarningKind::Digits, after(), after());
    }
}

void Reviewer::BeginPieces(std::string_view line, TextEncoding encoding)
{
    // A line reviewed whole is examined when it has a word or a G; a feed mode needs a G.
    piecesContext_ = ExamineLine(line, encoding, lineBytes_);
    changedCountBeforePieces_ = changedCount_;
    warningCountBeforePieces_ = warningCount_;
    if (piecesContext_.feedMode != 0) {
        feedMode_ = piecesContext_.feedMode;
    }
}

void Reviewer::ReviewPiece(std::size_t lineNumber, std::string_view line, std::size_t pieceBegin,
                           std::size_t convertedBegin, const LineConverter& converter)
{
    ReviewWordsOf(lineNumber, line, pieceBegin, convertedBegin, piecesContext_, converter);
}

void Reviewer::ForgetPieces(std::size_t lineNumber)
{
    const auto onLine = [lineNumber](const auto& finding) { return finding.line == lineNumber; };
    std::erase_if(changes_, onLine);
    std::erase_if(warnings_, onLine);
    std::erase_if(kept_, onLine);
    changedCount_ = changedCountBeforePieces_;
    warningCount_ = warningCountBeforePieces_;
    if (failure_ && failure_->line == lineNumber) {
        failure_.reset();
    }
}

namespace {

TextEncoding EncodingOf(const LineConverter& converter)
{
    return converter.Options().encoding;
}

TextEncoding EncodingOf(const ConversionRecord::Line& line)
{
    return line.Encoding();
}

}  // namespace

template <class Words>
void Reviewer::ReviewWords(std::size_t lineNumber, std::string_view line, const Words& converter)
{
    const std::size_t count = converter.ConvertedWordCount();
    const std::size_t keptCount = converter.KeptWordLetters().size();
    if (count == 0 && keptCount == 0 && line.find('G') == std::string_view::npos) {
        return;
    }
    // Read in the encoding the line was converted in: a program's encoding may be decided only
    // after its first lines.
    const LineContext context = ExamineLine(line, EncodingOf(converter), lineBytes_);
    if (context.feedMode != 0) {
        feedMode_ = context.feedMode;
    }
    ReviewWordsOf(lineNumber, line, 0, 0, context, converter);
}

template <class Words>
void Reviewer::ReviewWordsOf(std::size_t lineNumber, std::string_view line, std::size_t pieceBegin,
                             std::size_t convertedBegin, const LineContext& context,
                             const Words& converter)
{
    const std::size_t count = converter.ConvertedWordCount();
    const std::size_t keptCount = converter.KeptWordLetters().size();
    changedCount_ += count;
    // Most words need nothing but the commonest proof (and their mark); the others go the long way.
    const bool plainLine = !keepChanges_ && !context.macro && !context.dwell;
    const bool intoPoint = options_.direction == ConversionDirection::WithPoint;
    // The converter lists words from the line's end; warnings go in reading order.
    for (std::size_t n = count; n-- > 0;) {
        LineConverter::ConvertedWord converted = converter.ConvertedWordAt(n);
        converted.letter += pieceBegin;
        converted.end += pieceBegin;
        converted.newAt += convertedBegin;
        const char letter = line[converted.letter];
        // Untrimmed but for one blank after the old number: a text with any other blank is not
        // proven here, and the long way trims it. Pointers and sizes apart: a whole view copied
        // through the stack waits for the two halves just stored.
        const char* const oldText = line.data() + converted.letter + 1;
        std::size_t oldSize = converted.end - converted.letter - 1;
        oldSize -= oldSize != 0 && oldText[oldSize - 1] == ' ' ? 1 : 0;
        const char* const newText = converted.newNumber.data();
        const std::size_t newSize = converted.newNumber.size();
        const bool proven = ProvenByPointInserted(
            std::string_view(intoPoint ? newText : oldText, intoPoint ? newSize : oldSize),
            std::string_view(intoPoint ? oldText : newText, intoPoint ? oldSize : newSize),
            places_);
        if (keepMarks_) {
            marks_.Add(lineNumber - 1, converted.newAt - 1, 1 + newSize, letter,
                       Trimmed(std::string_view(oldText, oldSize)));
        }
        if (proven && plainLine && letter != 'F' && newSize <= 8) {
            continue;
        }
        const std::string_view oldNumber(oldText, oldSize);
        const std::string_view newNumber(newText, newSize);
        ReviewWord(lineNumber, {letter, converted.letter, converted.newNumber}, Trimmed(oldNumber),
                   Trimmed(newNumber), context, proven);
    }

    for (std::size_t n = keptCount; n-- > 0;) {
        const std::size_t letter = pieceBegin + converter.KeptWordLetters()[n];
        std::size_t end = letter + 1;
        while (end < line.size() &&
               (kByteKinds[static_cast<unsigned char>(line[end])] & kNumberBytes) != 0) {
            ++end;
        }
        const std::string_view number = Trimmed(line.substr(letter + 1, end - letter - 1));
        if (DigitCount(number) == 0 && number.find('.') == std::string_view::npos) {
            continue;  // blanks or a lone sign: no word at all
        }
        kept_.push_back({lineNumber, letter + 1, line[letter] + std::string(number)});
    }
}

void Reviewer::Finish()
{
    // Both the warnings so far and the words kept are in reading order: merged, not sorted.
    const auto byPlace = [](const ReviewWarning& a, const ReviewWarning& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    const auto before = static_cast<std::ptrdiff_t>(warnings_.size());
    if (changedCount_ > 0) {
        warnings_.reserve(warnings_.size() + kept_.size());
        for (auto& word : kept_) {
            Warn(word.line, word.column, std::move(word.word), WarningKind::Mixed);
        }
    }
    kept_.clear();
    const auto middle = warnings_.begin() + before;
    if (std::is_sorted(warnings_.begin(), middle, byPlace) &&
        std::is_sorted(middle, warnings_.end(), byPlace)) {
        std::inplace_merge(warnings_.begin(), middle, warnings_.end(), byPlace);
    } else {
        std::stable_sort(warnings_.begin(), warnings_.end(), byPlace);
    }
}

std::vector<ReviewWarning> Reviewer::TakeWarnings()
{
    return std::exchange(warnings_, {});
}

std::vector<ChangedWord> Reviewer::TakeChanges()
{
    return std::exchange(changes_, {});
}

}  // namespace dotshift
