#include "app/TextPreview.h"

#include <algorithm>

#include "engine/Cp932.h"
#include "engine/TextEncoding.h"

namespace dotshift {

bool IsTextFile(const char* buffer, long length)
{
    const long examined = std::min(length, 100L);
    for (long i = 0; i < examined; ++i) {
        if (buffer[i] == '\0') {
            return false;
        }
    }
    return true;
}

std::string PreviewText(std::string_view bytes)
{
    std::string_view text = bytes.substr(0, bytes.find('\0'));
    // Only the file's start is at hand: a UTF-8 character cut off at its end proves nothing.
    const std::string_view whole = text.substr(0, WithoutCutOffCharacter(text));
    if (DetectEncoding(whole) == TextEncoding::Utf8) {
        return std::string(whole);
    }
    return Cp932ToUtf8(text);
}

}  // namespace dotshift
