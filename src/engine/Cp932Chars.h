#pragma once

namespace dotshift {

// The first byte of a CP932 double-byte character; the byte after it belongs to the character.
constexpr bool IsCp932LeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace dotshift
