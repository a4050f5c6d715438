/*
 * Reads plain decimal text and moves its decimal point by working on the digit characters, so no
 * binary floating point enters and no precision is lost to it. The general path is two steps: text
 * is split into sign, integer digits and fraction digits, and that split form is then written with
 * its point shifted, rounded to a number of decimals. Two direct routines go from text to text
 * without the split or any rounding, one dividing a whole number by a power of ten, the other
 * multiplying a decimal. They return false, with nothing appended, for input they do not take.
 */
#include "engine/DecimalNumber.h"

#include <algorithm>
#include <cstring>

namespace dotshift {

namespace {

// Compares the character directly, since std::isdigit depends on the locale and is undefined for
// negative char values such as the bytes of Japanese text.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    return pos;
}

}  // namespace

// Accepts an optional minus, digits and at most one point; a plus sign, a blank or an exponent
// makes it false. The fields are filled even then, so they mean something only after true.
bool ReadDecimal(std::string_view text, DecimalNumber& number)
{
    std::size_t pos = 0;
    number.negative = !text.empty() && text[0] == '-';
    if (number.negative) {
        ++pos;
    }
    const std::size_t intBegin = pos;
    pos = SkipDigits(text, pos);
    number.integerDigits = text.substr(intBegin, pos - intBegin);
    number.fractionDigits = {};
    bool hasPoint = false;
    if (pos < text.size() && text[pos] == '.') {
        hasPoint = true;
        const std::size_t fracBegin = ++pos;
        pos = SkipDigits(text, pos);
        number.fractionDigits = text.substr(fracBegin, pos - fracBegin);
    }
    // A point stands in for missing integer digits: "5.", ".5" and even "." pass, while "" and "-"
    // do not. In "1.2.3" the scan stops at the second point, short of the end.
    return pos == text.size() && (hasPoint || !number.integerDigits.empty());
}

// Returns the characters written before the decimal point, sign included. minDecimals only limits
// how many trailing zeros are dropped; it adds no places beyond maxDecimals.
std::size_t AppendScaled(const DecimalNumber& number, int shift, int maxDecimals, int minDecimals,
                         std::string& out)
{
    // Position j counts the number's digits from its first integer digit; digits outside the
    // number are zeros. The scaled value's point stands before position `point`.
    const std::string_view ints = number.integerDigits;
    const std::string_view fracs = number.fractionDigits;
    const auto intLen = static_cast<long long>(ints.size());
    const long long count = intLen + static_cast<long long>(fracs.size());
    auto digitAt = [&](long long j) -> char {
        if (j < 0 || j >= count) {
            return '0';
        }
        return j < intLen ? ints[static_cast<std::size_t>(j)]
                          : fracs[static_cast<std::size_t>(j - intLen)];
    };

    // "5" shifted by -3 gives point -2, so with three decimals positions -2 to 0 are kept as "005"
    // and the result is 0.005.
    const long long point = intLen + shift;
    const long long last = point + std::max(maxDecimals, 0);  // the rounding digit stands here
    const auto integerPlaces = static_cast<std::size_t>(std::max(point, 0LL));

    // Kept digits behind one spare place for a carry: [carry][integer places][decimals].
    // Numbers of ordinary length stay on the stack.
    const long long firstKept = std::min(point, 0LL);
    const auto size = static_cast<std::size_t>(1 + last - firstKept);
    char small[64];
    std::string large;
    char* digits = small;
    if (size > sizeof small) {
        large.resize(size);
        digits = large.data();
    }
    // The view is taken before the digits are filled in and sees the later writes, so the buffer
    // must not be resized from here on.
    const std::string_view buf(digits, size);
    digits[0] = '0';
    for (long long j = firstKept; j < last; ++j) {
        digits[j - firstKept + 1] = digitAt(j);
    }
    // One digit decides, so halves round away from zero. "9.96" to one decimal keeps 0|9|9, and
    // the 6 carries through to 1|0|0, written as "10". The spare leading zero is what stops the
    // carry inside the buffer.
    if (digitAt(last) >= '5') {
        for (std::size_t i = size; i-- > 0;) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
    }

    const std::size_t intStop = 1 + integerPlaces;
    std::size_t intStart = 0;
    // Stops one short of the point, so at least one digit is left before it.
    while (intStart + 1 < intStop && buf[intStart] == '0') {
        ++intStart;
    }
    const std::size_t fracMin = intStop + static_cast<std::size_t>(std::max(minDecimals, 0));
    std::size_t fracStop = buf.size();
    while (fracStop > fracMin && buf[fracStop - 1] == '0') {
        --fracStop;
    }
    // Tested after rounding, so that "-0.04" to one decimal comes out as "0", without a sign.
    const bool isZero = buf.find_first_not_of('0') == std::string_view::npos;
    const bool sign = number.negative && !isZero;
    if (sign) {
        out.push_back('-');
    }
    out.append(buf.substr(intStart, intStop - intStart));
    if (fracStop > intStop) {
        out.push_back('.');
        out.append(buf.substr(intStop, fracStop - intStop));
    }
    return (sign ? 1 : 0) + intStop - intStart;
}

// Sets width to the characters before the point, sign included; on false width is left alone.
bool AppendWholeScaledDown(std::string_view text, int places, int minDecimals, std::size_t& width,
                           std::string& out)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    const std::size_t n = digits.size();
    const auto p = static_cast<std::size_t>(places);
    // These limits also keep the digits within the fixed buffers below.
    if (n == 0 || n > 64 || places < 1 || places > 6) {
        return false;
    }
    bool nonZero = false;
    for (const char c : digits) {
        if (!IsDigit(c)) {
            return false;
        }
        nonZero |= c != '0';
    }
    std::string_view integer = n > p ? digits.substr(0, n - p) : std::string_view();
    while (integer.size() > 1 && integer[0] == '0') {
        integer.remove_prefix(1);
    }
    if (integer.empty() || (integer.size() == 1 && integer[0] == '0')) {
        integer = "0";
    }
    char fraction[8];
    for (std::size_t i = 0; i < p; ++i) {
        // A number shorter than the shift is filled with zeros on the left: "5" by three places
        // gives "005". Where n is less than p, the unsigned n - p wraps, and adding i brings it
        // back in range.
        fraction[i] = i + n < p ? '0' : digits[n - p + i];
    }
    std::size_t fractionLength = p;
    while (fractionLength > static_cast<std::size_t>(std::max(minDecimals, 0)) &&
           fraction[fractionLength - 1] == '0') {
        --fractionLength;
    }
    // Written in one piece: appending character by character costs more than the work itself.
    const bool sign = negative && nonZero;
    // (Plain loops: the pieces are a few bytes, shorter than a call to memcpy.)
    char written[96];
    std::size_t length = 0;
    // The sign here and the point below are stored regardless; when length does not move past
    // them, they are overwritten or left out of the append.
    written[length] = '-';
    length += sign ? 1 : 0;
    for (const char c : integer) {
        written[length++] = c;
    }
    written[length] = '.';
    length += fractionLength > 0 ? 1 : 0;
    for (std::size_t i = 0; i < fractionLength; ++i) {
        written[length++] = fraction[i];
    }
    out.append(written, length);
    width = (sign ? 1 : 0) + integer.size();
    return true;
}

// Exact or refused: a fraction longer than places gives false even if its extra digits are zeros,
// as with "1.50" by one place.
bool AppendDecimalScaledUp(std::string_view text, int places, std::string& out)
{
    const bool negative = !text.empty() && text[0] == '-';
    std::string_view rest = text.substr(negative ? 1 : 0);
    const std::size_t point = rest.find('.');
    std::string_view integer = rest.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    if (places < 0 || fraction.size() > static_cast<std::size_t>(places) ||
        (integer.empty() && point == std::string_view::npos)) {
        return false;
    }
    bool nonZero = false;
    // A second point ends up in the fraction and is refused here as a non-digit.
    for (const std::string_view part : {integer, fraction}) {
        for (const char c : part) {
            if (!IsDigit(c)) {
                return false;
            }
            nonZero |= c != '0';
        }
    }
    // Every zero, such as "-0.00" or ".", becomes a bare "0", without sign or padding. Past this
    // point some digit is nonzero, which the search in the fraction below relies on.
    if (!nonZero) {
        out.push_back('0');
        return true;
    }
    if (negative) {
        out.push_back('-');
    }
    // Leading zeros may run on into the fraction (".05" -> "50").
    std::size_t skip = integer.find_first_not_of('0');
    if (skip == std::string_view::npos) {
        out.append(fraction.substr(fraction.find_first_not_of('0')));
    } else {
        out.append(integer.substr(skip));
        out.append(fraction);
    }
    // The places the fraction did not fill become zeros: "-1.5" by three places is "-", "1", "5",
    // then "00".
    out.append(static_cast<std::size_t>(places) - fraction.size(), '0');
    return true;
}

}  // namespace dotshift
