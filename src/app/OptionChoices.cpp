/*
 * Translates between the stored settings, the controls of the window and the options a run
 * converts with. The ItemFor functions turn a stored value into the choice to show, giving nothing
 * or a default when it fits none. TakeChoicesIntoSettings goes the other way, and
 * OptionsFromSettings builds the options from what is stored, so the choices must be taken in
 * first for a run to follow the window.
 */
#include "app/OptionChoices.h"

#include <algorithm>

#include "app/MainView.h"

namespace dotshift {

bool IsYes(const std::string& value)
{
    return value == "Y";
}

std::string YesNo(bool on)
{
    return on ? "Y" : "N";
}

std::optional<int> AlignItemFor(std::int32_t alignDigits)
{
    if (alignDigits < 0 || alignDigits > 5) {
        return std::nullopt;
    }
    return static_cast<int>(alignDigits);
}

std::optional<Increment> IncrementItemFor(std::int32_t storedIncrement)
{
    if (storedIncrement < kFewestDecimalPlaces) {
        return std::nullopt;
    }
    return IncrementWithDecimalPlaces(std::min(storedIncrement, kMostDecimalPlaces));
}

std::optional<ConversionDirection> DirectionItemFor(std::int32_t storedDirection)
{
    if (storedDirection == 1) {
        return ConversionDirection::WithPoint;
    }
    if (storedDirection == 2) {
        return ConversionDirection::WithoutPoint;
    }
    return std::nullopt;
}

MachineKind MachineKindItemFor(const std::string& storedMachine)
{
    return MachineKindNamed(storedMachine).value_or(MachineKind::Generic);
}

std::string MachineKindCaption(MachineKind kind)
{
    switch (kind) {
        case MachineKind::Mill:
            return "ﾏｼﾆﾝｸﾞｾﾝﾀ";
        case MachineKind::Lathe:
            return "旋盤";
        // Leaves the switch for the shared return, which also gives a caption to a value outside
        // the enumeration.
        case MachineKind::Generic:
            break;
    }
    return "汎用";
}

std::string MachineKindLogLine(MachineKind kind)
{
    return "機械の種類: " + MachineKindCaption(kind);
}

void TakeChoicesIntoSettings(MainView& window)
{
    AppSettings& settings = window.Settings();
    if (const auto direction = window.ChosenDirection()) {
        settings.direction = static_cast<std::int32_t>(*direction);
    }
    const auto increment = window.ChosenIncrement();
    // Unlike the direction, a missing increment overwrites the stored one with 0, and
    // OptionsFromSettings then returns nothing.
    settings.increment = increment ? DecimalPlaces(*increment) : 0;
}

std::optional<ConversionOptions> OptionsFromSettings(const AppSettings& settings)
{
    // Not capped as in IncrementItemFor: a stored 9 shows as the finest increment but gives no
    // options until TakeChoicesIntoSettings stores the shown choice.
    const auto increment = IncrementWithDecimalPlaces(settings.increment);
    if (!increment) {
        return std::nullopt;
    }
    ConversionOptions options;
    options.direction = DirectionFromCode(settings.direction);
    options.increment = *increment;
    options.noTrailingZeros = IsYes(settings.noTrailingZeros);
    options.alignDigits = settings.alignDigits;
    options.keepLetters = settings.keepLetters;
    options.machine = MachineKindItemFor(settings.machine);
    return options;
}

}  // namespace dotshift
