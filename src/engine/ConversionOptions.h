#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dotshift {

// Into the notation with a decimal point (X1000 -> X1.000), or without one (X1.0 -> X1000).
enum class ConversionDirection : std::int32_t {
    WithPoint = 1,
    WithoutPoint = 2,
};

// The increment 10^-k, as k.
using FormatType = std::int32_t;
inline constexpr FormatType kMinFormatType = 1;
inline constexpr FormatType kMaxFormatType = 6;

inline constexpr std::string_view kDefaultNoChgChar = "ONGMSDHTP";

struct ConversionOptions {
    ConversionDirection Style = ConversionDirection::WithPoint;
    FormatType Reng = 3;
    // Exactly "Y": write no trailing zeros.
    std::string op3 = "N";
    // Integer digits to align converted numbers to (with point only); 0 = no alignment.
    std::int32_t keta = 0;
    // Address letters whose numbers are never converted; compared upper-cased.
    std::string NoChgChar{kDefaultNoChgChar};
};

// The direction a stored Style value selects: 1 is with point, anything else without.
ConversionDirection DirectionFromStyle(std::int32_t style);

// Why these options cannot drive a conversion, or nothing when they can.
std::optional<std::string> ValidateOptions(const ConversionOptions& options);

}  // namespace dotshift
