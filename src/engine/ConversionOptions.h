#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/TextEncoding.h"

namespace dotshift {

// Into the notation with a decimal point (X1000 -> X1.000), or without one (X1.0 -> X1000).
enum class ConversionDirection : std::int32_t {
    WithPoint = 1,
    WithoutPoint = 2,
};

// The size of one increment of the notation without a point, 10^-n with n decimal places.
enum class Increment : std::int32_t {
    Tenth = 1,          // 0.1
    Hundredth = 2,      // 0.01
    Thousandth = 3,     // 0.001 (1 μm)
    TenThousandth = 4,  // 0.0001
    HundredThousandth = 5,
    Millionth = 6,
};
inline constexpr std::int32_t kFewestDecimalPlaces = 1;
inline constexpr std::int32_t kMostDecimalPlaces = 6;

constexpr int DecimalPlaces(Increment increment)
{
    return static_cast<int>(increment);
}

// The increment of n decimal places, nothing outside 1..6.
std::optional<Increment> IncrementWithDecimalPlaces(std::int64_t places);

// Which machine the review reads a program for: what a word is on its line differs between
// machining centres and lathes. Generic warns where either reading would.
enum class MachineKind : std::int32_t {
    Generic = 0,
    Mill = 1,
    Lathe = 2,
};

// The stable names "generic", "mill", "lathe" (command line, settings, report).
std::string_view MachineKindName(MachineKind kind);
// The kind of a stable name; nothing for any other text.
std::optional<MachineKind> MachineKindNamed(std::string_view name);

inline constexpr std::string_view kDefaultKeepLetters = "ONGMSDHTP";

struct ConversionOptions {
    ConversionDirection direction = ConversionDirection::WithPoint;
    Increment increment = Increment::Thousandth;
    // Into the point notation: write "X1.5" rather than "X1.500".
    bool noTrailingZeros = false;
    // Integer digits to align converted numbers to (with point only); 0 = no alignment.
    std::int32_t alignDigits = 0;
    // Address letters whose numbers are never converted; compared upper-cased.
    std::string keepLetters{kDefaultKeepLetters};
    // Which bytes belong to a character beyond ASCII; such a character is never a letter, a
    // digit or a bracket.
    TextEncoding encoding = TextEncoding::Cp932;
    // The review's reading of word roles; the conversion itself never depends on it.
    MachineKind machine = MachineKind::Generic;
};

// The direction a stored direction code selects: 1 is with point, anything else without.
ConversionDirection DirectionFromCode(std::int32_t code);

// Why these options cannot drive a conversion, or nothing when they can.
std::optional<std::string> ValidateOptions(const ConversionOptions& options);

}  // namespace dotshift
