#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dotshift {

// Only the exact "Y" means on.
bool IsYes(const std::string& value);
std::string YesNo(bool on);

// The alignment item k0..k5 that shows this keta, none outside 0..5.
std::optional<int> KetaItemFor(std::int32_t keta);

// The format type item (0..5) a stored Reng selects: -1 (none) below 1, the last above 6.
int FormatIndexForReng(std::int32_t reng);

}  // namespace dotshift
