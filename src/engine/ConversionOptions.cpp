#include "engine/ConversionOptions.h"

namespace dotshift {

ConversionDirection DirectionFromStyle(std::int32_t style)
{
    return style == 1 ? ConversionDirection::WithPoint : ConversionDirection::WithoutPoint;
}

std::optional<std::string> ValidateOptions(const ConversionOptions& options)
{
    if (options.Reng < kMinFormatType || options.Reng > kMaxFormatType) {
        return "書式ﾀｲﾌﾟを選択してください。(" + std::to_string(options.Reng) + ")";
    }
    return std::nullopt;
}

}  // namespace dotshift
