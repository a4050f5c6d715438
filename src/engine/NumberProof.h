#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ConversionOptions.h"

namespace dotshift {

// The proof of one converted number: `newNumber` read back must be `oldNumber` moved by the
// increment, exactly, or (into increments) rounded half away from zero to a whole number. It
// reads numbers with code of its own, apart from the converter's: the proof must not share the
// converter's faults.
struct NumberProof {
    bool proven = false;
    std::optional<std::string> roundedBy;  // what rounding changed, in the old number's units
};
NumberProof ProveConvertedNumber(std::string_view oldNumber, std::string_view newNumber,
                                 const ConversionOptions& options);

// The proof of the common case, by converting back digit by digit: whether `plain`
// ("[-]digits") is `pointed` ("[-]digits.digits", at most `places` decimals) moved `places` to
// the left, exactly. False also when it cannot tell: ProveConvertedNumber decides those.
bool ProvenByDigits(std::string_view pointed, std::string_view plain, int places);

// How many digits the text holds.
std::size_t DigitCount(std::string_view text);

}  // namespace dotshift
