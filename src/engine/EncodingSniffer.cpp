/*
 * Checks a text for UTF-8 piece by piece, carrying between calls only the first bytes and a
 * character that a piece cut in two. Once a piece proves invalid, later ones only help to fill the
 * first bytes, which Decided waits for.
 */
#include "engine/EncodingSniffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/TextEncoding.h"

namespace dotshift {

namespace {

// The length of the UTF-8 sequence a byte starts; what is no lead byte is left to the validator.
std::size_t SequenceLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

void EncodingSniffer::Feed(std::string_view bytes)
{
    if (start_.size() < kUtf8Bom.size()) {
        start_.append(bytes.substr(0, kUtf8Bom.size() - start_.size()));
    }
    if (invalid_ || bytes.empty()) {
        return;
    }
    // A character begun in the last piece is finished first: with E3 81 held back, one more byte
    // is wanted.
    if (!partial_.empty()) {
        const std::size_t wanted =
            SequenceLength(static_cast<unsigned char>(partial_[0])) - partial_.size();
        const std::size_t taken = std::min(wanted, bytes.size());
        partial_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (taken < wanted) {
            return;
        }
        if (!IsValidUtf8(partial_)) {
            invalid_ = true;
            return;
        }
        partial_.clear();
    }
    const std::size_t complete = WithoutCutOffCharacter(bytes);
    const std::string_view whole = bytes.substr(0, complete);
    if (AsciiPrefixLength(whole) != whole.size()) {  // ASCII is valid UTF-8
        if (!IsValidUtf8(whole)) {
            invalid_ = true;
            return;
        }
        highByte_ = true;
    }
    partial_.assign(bytes.substr(complete));
    // The held-back bytes count as high here, because the completed character is checked apart
    // from the ASCII test above.
    highByte_ = highByte_ || !partial_.empty();
}

bool EncodingSniffer::Decided() const noexcept
{
    if (start_.size() < kUtf8Bom.size()) {
        return false;
    }
    return start_ == kUtf8Bom || invalid_;
}

TextEncoding EncodingSniffer::Encoding() const noexcept
{
    if (start_ == kUtf8Bom) {
        return TextEncoding::Utf8;
    }
    // A character still unfinished at the end makes the text invalid UTF-8.
    return !invalid_ && partial_.empty() && highByte_ ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

}  // namespace dotshift
