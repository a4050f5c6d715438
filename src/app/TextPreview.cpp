#include "app/TextPreview.h"

#include <algorithm>

#include "engine/Cp932.h"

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
    return Cp932ToUtf8(bytes.substr(0, bytes.find('\0')));
}

}  // namespace dotshift
