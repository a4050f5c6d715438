#include "engine/ConversionOptions.h"

namespace dotshift {

std::optional<Increment> IncrementWithDecimalPlaces(std::int64_t places)
{
    if (places < kFewestDecimalPlaces || places > kMostDecimalPlaces) {
        return std::nullopt;
    }
    return static_cast<Increment>(places);
}

ConversionDirection DirectionFromCode(std::int32_t code)
{
    return code == 1 ? ConversionDirection::WithPoint : ConversionDirection::WithoutPoint;
}

std::optional<std::string> ValidateOptions(const ConversionOptions& options)
{
    const int places = DecimalPlaces(options.increment);
    if (!IncrementWithDecimalPlaces(places)) {
        return "書式ﾀｲﾌﾟを選択してください。(" + std::to_string(places) + ")";
    }
    return std::nullopt;
}

}  // namespace dotshift
