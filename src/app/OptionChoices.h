#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/AppSettings.h"
#include "engine/ConversionOptions.h"

namespace dotshift {

class MainView;

// Only the exact "Y" means on.
bool IsYes(const std::string& value);
std::string YesNo(bool on);

// The alignment menu item (0..5) that shows this digit count, none outside 0..5.
std::optional<int> AlignItemFor(std::int32_t alignDigits);

// The increment a stored value selects: none below 1, the finest above 6.
std::optional<Increment> IncrementItemFor(std::int32_t storedIncrement);

// The direction radio buttons a stored direction checks: none unless it is 1 or 2.
std::optional<ConversionDirection> DirectionItemFor(std::int32_t storedDirection);

// The machine kind a stored name selects: generic for any name but the three stable ones.
MachineKind MachineKindItemFor(const std::string& storedMachine);

// The machine kind as the window names it: "汎用", "ﾏｼﾆﾝｸﾞｾﾝﾀ", "旋盤".
std::string MachineKindCaption(MachineKind kind);

// The log line before the review's counts: which reading the warnings rest on.
std::string MachineKindLogLine(MachineKind kind);

// Stores the direction and increment chosen on the window; a direction stays as it was when no
// radio button is checked.
void TakeChoicesIntoSettings(MainView& window);

// The options a run converts with, nothing when the stored increment is none of the six.
std::optional<ConversionOptions> OptionsFromSettings(const AppSettings& settings);

}  // namespace dotshift
