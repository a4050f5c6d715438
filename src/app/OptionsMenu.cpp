/*
 * Turns stored option values into menu items, and on/off values into "Y" or "N" and back.
 */
#include "app/OptionsMenu.h"

namespace dotshift {

bool IsYes(const std::string& value)
{
    return value == "Y";
}

std::string YesNo(bool on)
{
    return on ? "Y" : "N";
}

std::optional<int> KetaItemFor(std::int32_t keta)
{
    if (keta < 0 || keta > 5) {
        return std::nullopt;
    }
    return static_cast<int>(keta);
}

int FormatIndexForReng(std::int32_t reng)
{
    // In 64 bits the smallest int32_t minus 1 cannot overflow. A stored 9 gives 8, capped to 5.
    const std::int64_t index = static_cast<std::int64_t>(reng) - 1;
    return index < 0 ? -1 : index > 5 ? 5 : static_cast<int>(index);
}

}  // namespace dotshift
