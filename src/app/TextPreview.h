#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dotshift {

// At most this many bytes of a file are read for its preview.
inline constexpr std::size_t kPreviewBytes = 1023;

// A file counts as text when none of its first 100 bytes is zero.
bool IsTextFile(const char* buffer, long length);

// The preview of a text file's first bytes, ending at the first zero byte: decoded as UTF-8 when
// they are UTF-8, as CP932 otherwise.
std::string PreviewText(std::string_view bytes);

}  // namespace dotshift
