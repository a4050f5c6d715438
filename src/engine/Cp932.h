#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dotshift {

// CP932 (Shift-JIS as Windows writes it) to and from UTF-8, for display and for texts the user
// types. A byte that is no valid CP932 code decodes to U+F700 + byte and encodes back to that byte,
// so any byte string survives a decode and an encode. A lead byte followed by a second byte is one
// character even where CP932 assigns that code nothing: both bytes decode so.
std::string Cp932ToUtf8(std::string_view cp932);

// A character CP932 cannot hold: the character (UTF-8) and its byte offset in the UTF-8 text.
struct Unencodable {
    std::string character;
    std::size_t offset = 0;
};

// Encodes UTF-8 text to CP932. Each character gets its preferred code; a character without one
// (or invalid UTF-8) is reported, never replaced by a look-alike. So is a U+F7xx byte that would
// not read back as itself (one that is a character of its own, or a lead byte the next byte
// would join): the bytes always decode to the text given.
struct Cp932Encoding {
    std::string bytes;
    std::optional<Unencodable> failure;
};
Cp932Encoding Utf8ToCp932(std::string_view utf8);

// The longest start of the text that takes at most `limit` bytes in CP932, cut between whole
// characters (text CP932 cannot hold is measured in UTF-8 bytes).
std::string CutToCp932Bytes(std::string_view utf8, std::size_t limit);

}  // namespace dotshift
