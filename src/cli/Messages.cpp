/*
 * Rewrites a name byte by byte: common control characters and the backslash get short escapes,
 * other control bytes a hexadecimal one, and the rest passes unchanged.
 */
#include "cli/Messages.h"

namespace dotshift::cli {

std::string PrintableName(std::string_view name)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, a byte such as 0xE3 would be negative and pass for a control
        // character below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                shown += "\\n";
                continue;
            case '\r':
                shown += "\\r";
                continue;
            case '\t':
                shown += "\\t";
                continue;
            case '\\':
                shown += "\\\\";
                continue;
            default:
                break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace dotshift::cli
