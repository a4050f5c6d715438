/*
 * Turns plain numbers and names into option values and back; ValidateOptions and MachineKindNamed
 * go through IncrementWithDecimalPlaces and MachineKindName, so the range and the spellings each
 * stand in one place.
 */
#include "engine/ConversionOptions.h"

namespace dotshift {

std::optional<Increment> IncrementWithDecimalPlaces(std::int64_t places)
{
    // Compared in 64 bits, before the cast narrows to 32: 4294967299 would otherwise become 3.
    if (places < kFewestDecimalPlaces || places > kMostDecimalPlaces) {
        return std::nullopt;
    }
    return static_cast<Increment>(places);
}

ConversionDirection DirectionFromCode(std::int32_t code)
{
    return code == 1 ? ConversionDirection::WithPoint : ConversionDirection::WithoutPoint;
}

std::string_view MachineKindName(MachineKind kind)
{
    switch (kind) {
        case MachineKind::Mill:
            return "mill";
        case MachineKind::Lathe:
            return "lathe";
        case MachineKind::Generic:
            break;
    }
    return "generic";
}

std::optional<MachineKind> MachineKindNamed(std::string_view name)
{
    for (const auto kind : {MachineKind::Generic, MachineKind::Mill, MachineKind::Lathe}) {
        // The match is exact, so "Mill" gives nothing.
        if (name == MachineKindName(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ValidateOptions(const ConversionOptions& options)
{
    // A cast can put a number without an enumerator into the enum, such as 0 or 7.
    const int places = DecimalPlaces(options.increment);
    if (!IncrementWithDecimalPlaces(places)) {
        return "書式ﾀｲﾌﾟを選択してください。(" + std::to_string(places) + ")";
    }
    return std::nullopt;
}

}  // namespace dotshift
