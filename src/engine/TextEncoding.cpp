/*
 * Decides whether a program's bytes are UTF-8 or CP932, and turns them into UTF-8 for display.
 * Detection looks for a byte-order mark, then for any byte >= 0x80, and only then validates the
 * text. Detection and validation share a scan that jumps over ASCII runs, so the detailed rules
 * are applied to multi-byte characters alone. The functions keep no state between calls.
 */
#include "engine/TextEncoding.h"

#include <cstdint>
#include <cstring>

#include "engine/Cp932.h"

namespace dotshift {

namespace {

// Index of the first byte >= 0x80 from `from`, eight bytes at a time over ASCII runs.
std::size_t SkipAscii(std::string_view bytes, std::size_t from)
{
    const char* data = bytes.data();
    std::size_t i = from;
    while (i + 8 <= bytes.size()) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        // The mask picks the top bit of each of the eight bytes, so the test gives the same answer
        // in either byte order.
        if (word & 0x8080808080808080ull) {
            break;
        }
        i += 8;
    }
    // Finds the exact byte inside the word that stopped the loop above, or walks the last seven
    // bytes at most.
    while (i < bytes.size() && static_cast<unsigned char>(data[i]) < 0x80) {
        ++i;
    }
    return i;
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while ((i = SkipAscii(bytes, i)) < n) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
        // 0xC0 and 0xC1 could only lead overlong forms, so they fall to the last branch, as do
        // stray continuation bytes and 0xF5 and above.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            if (i + 1 >= n || !IsContinuation(at(1))) {
                return false;
            }
            i += 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            if (i + 2 >= n || !IsContinuation(at(1)) || !IsContinuation(at(2))) {
                return false;
            }
            if ((b0 == 0xE0 && at(1) < 0xA0) || (b0 == 0xED && at(1) > 0x9F)) {
                return false;  // overlong, or a surrogate
            }
            i += 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            if (i + 3 >= n || !IsContinuation(at(1)) || !IsContinuation(at(2)) ||
                !IsContinuation(at(3))) {
                return false;
            }
            if ((b0 == 0xF0 && at(1) < 0x90) || (b0 == 0xF4 && at(1) > 0x8F)) {
                return false;  // overlong, or above U+10FFFF
            }
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

std::size_t WithoutCutOffCharacter(std::string_view bytes)
{
    // Look back over at most three continuation bytes for the lead byte they belong to.
    const std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[n - back]);
        if (IsContinuation(byte)) {
            continue;
        }
        // With E3 81 at the end, the lead byte is met at back = 2 but needs 3 bytes, so both are
        // cut; with E3 81 82 it is met at back = 3 and all stay.
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? n - back : n;
    }
    return n;
}

TextEncoding DetectEncoding(std::string_view bytes)
{
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        return TextEncoding::Utf8;
    }
    // Has to come before the validation: plain ASCII would pass that and be reported as UTF-8.
    if (SkipAscii(bytes, 0) == bytes.size()) {
        return TextEncoding::Cp932;
    }
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

std::string DecodeToUtf8(std::string_view bytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? std::string(bytes) : Cp932ToUtf8(bytes);
}

std::string_view EncodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "CP932";
}

std::size_t AsciiPrefixLength(std::string_view bytes)
{
    // Eight bytes at a time, four words per round: most programs are ASCII, and for them this
    // one pass is the whole scan.
    const char* data = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, data + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) {
            break;
        }
    }
    // Walks the block that stopped the loop up to its first high byte, or the fewer than 32 bytes
    // left over.
    while (i < n && (static_cast<unsigned char>(data[i]) & 0x80) == 0) {
        ++i;
    }
    return i;
}

}  // namespace dotshift
