/*
 * Tests for "*." before a lone dot, so "*.nc" returns unchanged instead of gaining a second star.
 */
#include "app/NormalizeExtension.h"

namespace dotshift {

std::string NormalizeExtension(const std::string& text)
{
    if (text.find("*.") != std::string::npos) {
        return text;
    }
    if (text.find('.') != std::string::npos) {
        return "*" + text;
    }
    return "*." + text;
}

}  // namespace dotshift
