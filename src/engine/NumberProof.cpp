#include "engine/NumberProof.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/QuickProof.h"

namespace dotshift {

using namespace proof;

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

}  // namespace

std::size_t DigitCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsDigit));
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

}  // namespace dotshift
