#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/TextEncoding.h"

namespace dotshift {

// Decides a program's encoding as DetectEncoding does for a whole text, from the text's bytes
// handed over piece by piece, so that a file of any size is decided without holding it: UTF-8
// when it starts with a byte-order mark, or is valid UTF-8 and holds a byte >= 0x80; CP932
// otherwise. A character may be split between two pieces.
class EncodingSniffer {
public:
    void Feed(std::string_view bytes);

    // Whether the bytes so far settle it whatever follows: a byte-order mark, or bytes that are
    // not UTF-8.
    bool Decided() const noexcept;

    // The encoding, taking the bytes fed so far as the whole text.
    TextEncoding Encoding() const noexcept;

private:
    std::string start_;    // the first bytes, until it is clear whether they are a byte-order mark
    std::string partial_;  // a character cut off at the end of the last piece
    bool invalid_ = false;
    bool highByte_ = false;
};

}  // namespace dotshift
