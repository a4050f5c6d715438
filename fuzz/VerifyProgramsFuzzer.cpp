// Verifying programs over arbitrary bytes.
//
// Input: byte 0 holds flags (bit 0 UTF-8, bit 1 into the notation without a point, bit 2 no
// trailing zeros, bits 3-5 the increment: 1 + b % 6 decimal places, bit 6 alignment of 3 digits);
// the rest is the program.
//
// A program commands the values of itself, read in whole or a byte at a time; a conversion of it
// that succeeds commands its values (the rounding into increments included); and the same
// program with one digit of a word changed does not.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/ConversionStream.h"
#include "engine/ProgramVerifier.h"

namespace {

using namespace dotshift;
using dotshift::fuzz::Escaped;

struct Verified {
    VerifyOutcome outcome;
    std::string first;  // the first difference, for the message
};

Verified Verify(const ConversionOptions& options, std::string_view source, std::string_view result,
                std::size_t piece = 1 << 20)
{
    Verified verified;
    ProgramVerifier verifier(options);
    verified.outcome = verifier.Verify(
        ReaderOfBytes(source, piece), options.encoding, ReaderOfBytes(result, piece),
        options.encoding, [&](const VerifyDifference& d) {
            if (verified.first.empty() && d.finding != VerifyFinding::Rounded) {
                verified.first = std::string(VerifyFindingName(d.finding)) + " at " +
                                 std::to_string(d.resultLine) + ": " + Escaped(d.resultText) +
                                 " / " + Escaped(d.sourceText);
            }
        });
    return verified;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    const std::string_view program(reinterpret_cast<const char*>(data) + 1, size - 1);
    ConversionOptions options;
    options.encoding = (flags & 1) != 0 ? TextEncoding::Utf8 : TextEncoding::Cp932;
    options.direction =
        (flags & 2) != 0 ? ConversionDirection::WithoutPoint : ConversionDirection::WithPoint;
    options.noTrailingZeros = (flags & 4) != 0;
    options.increment = static_cast<Increment>(1 + ((flags >> 3) & 7) % 6);
    options.alignDigits = (flags & 64) != 0 ? 3 : 0;

    const Verified itself = Verify(options, program, program);
    FUZZ_CHECK(itself.outcome.Same() && itself.outcome.rounded == 0, "itself: " + itself.first);
    const Verified byBytes = Verify(options, program, program, 1);
    FUZZ_CHECK(byBytes.outcome.Same() && byBytes.outcome.sourceLines == itself.outcome.sourceLines,
               "read a byte at a time: " + byBytes.first);

    std::string converted;
    ConversionStream stream(options, EolMode::Keep, options.encoding,
                            [&](std::string_view bytes) { converted.append(bytes); });
    stream.Feed(program);
    if (stream.Finish()) {
        return 0;  // a word that is no number: nothing to verify
    }
    const Verified conversion = Verify(options, program, converted);
    FUZZ_CHECK(conversion.outcome.Same(),
               "converted: " + conversion.first + " in " + Escaped(converted.substr(0, 200)));

    // One digit of a word changed, outside any comment: the value differs.
    std::size_t at = 0;
    bool inComment = false;
    std::optional<std::size_t> digit;
    for (; at + 1 < converted.size() && !digit; ++at) {
        const char c = converted[at];
        inComment = c == '(' ? true : (c == ')' || c == '\r' || c == '\n') ? false : inComment;
        const auto next = static_cast<unsigned char>(converted[at + 1]);
        if (!inComment && c >= 'A' && c <= 'Z' && next >= '1' && next <= '9' &&
            (at == 0 || static_cast<unsigned char>(converted[at - 1]) < 0x80)) {
            digit = at + 1;
        }
    }
    if (digit) {
        std::string changed = converted;
        changed[*digit] = changed[*digit] == '9' ? '1' : static_cast<char>(changed[*digit] + 1);
        const Verified different = Verify(options, program, changed);
        FUZZ_CHECK(!different.outcome.Same(), "a digit changed at " + std::to_string(*digit) +
                                                  " of " + Escaped(changed.substr(0, 200)));
    }
    return 0;
}
