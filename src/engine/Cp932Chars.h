#pragma once

namespace dotshift {

// The first byte of a CP932 double-byte character.
constexpr bool IsCp932LeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A byte that can end a double-byte character. A lead byte followed by anything else stands
// alone, and the next byte is read for what it is (a digit, a blank, a bracket).
constexpr bool IsCp932TrailByte(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

}  // namespace dotshift
