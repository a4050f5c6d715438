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

}  // namespace dotshift
