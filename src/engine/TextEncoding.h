#pragma once

#include <string>
#include <string_view>

namespace dotshift {

// How a program's bytes spell characters beyond ASCII. Decided once per file; the conversion
// never decodes, it only needs to know which bytes belong to a character.
enum class TextEncoding {
    Cp932,  // Shift-JIS as Windows writes it: a lead byte may take the next byte
    Utf8,   // every byte of a multi-byte character is >= 0x80, so none is ever ASCII
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// UTF-8 when the bytes start with a byte-order mark, or when they are valid UTF-8 and hold at least
// one byte >= 0x80; CP932 otherwise (plain ASCII included).
TextEncoding DetectEncoding(std::string_view bytes);

// The length of the bytes without a UTF-8 character cut off at their end (a file's first bytes,
// read for a preview, may end inside one).
std::size_t WithoutCutOffCharacter(std::string_view bytes);

// How many bytes at the start are ASCII (below 0x80): all of them for a plain ASCII text.
std::size_t AsciiPrefixLength(std::string_view bytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off character.
bool IsValidUtf8(std::string_view bytes);

// The bytes as UTF-8 for display. CP932 bytes that are no valid code decode to U+F700 + byte, so
// nothing is lost; UTF-8 bytes are taken as they are.
std::string DecodeToUtf8(std::string_view bytes, TextEncoding encoding);

// "CP932" or "UTF-8", as the status bar and messages name it.
std::string_view EncodingName(TextEncoding encoding);

}  // namespace dotshift
