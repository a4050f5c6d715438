#pragma once

#include <string>
#include <string_view>

namespace dotshift {

// A decimal number read exactly from text. The views point into the text it was read from.
struct DecimalNumber {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
};

// Reads "[-]digits[.digits]" with at least one digit or the point ("." and "-." are zero).
// Anything else (a second point or minus, a blank inside) is not a number: returns false.
bool ReadDecimal(std::string_view text, DecimalNumber& number);

// Appends number x 10^shift, rounded half away from zero to `maxDecimals` places, writing at
// least `minDecimals` of them (trailing zeros beyond that are left out). No sign for a value that
// rounds to zero, at least one integer digit, no exponent, no digit lost however long the number.
// Returns how many of the characters written stand before the point (sign included).
std::size_t AppendScaled(const DecimalNumber& number, int shift, int maxDecimals, int minDecimals,
                         std::string& out);

// The two common cases of AppendScaled without its general digit walk, for "[-]digits" and
// "[-]digits.digits" texts as a converter finds them. Each returns false, writing nothing, for a
// text outside its case; the result is AppendScaled's.
// A whole number of 10^-places (places 1..6) into the point notation; `width` gets the
// characters before the point, sign included.
bool AppendWholeScaledDown(std::string_view text, int places, int minDecimals, std::size_t& width,
                           std::string& out);
// A number with at most `places` decimals, moved `places` to the left: a whole number, no rounding.
bool AppendDecimalScaledUp(std::string_view text, int places, std::string& out);

}  // namespace dotshift
