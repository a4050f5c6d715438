#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ConversionOptions.h"

namespace dotshift {

// Rewrites the numbers of one NC program line at a time. One converter serves a whole program,
// line after line from the first: the comment state of the notation without a point carries over
// from one line to the next.
class LineConverter {
public:
    // Throws std::invalid_argument for options that cannot drive a conversion (ValidateOptions).
    explicit LineConverter(const ConversionOptions& options);

    // The converted line. Throws NumberError for a word whose number cannot be read; nothing of
    // the line is converted then, and the comment state stays as the scan had left it.
    std::string ConvertLine(std::string_view line);

    // The same into `out`, reusing its storage; `out` is untouched when it throws.
    void ConvertLine(std::string_view line, std::string& out);

    bool InComment() const noexcept { return inComment_; }

    const ConversionOptions& Options() const noexcept { return options_; }

private:
    struct Replacement {
        std::size_t begin;      // first byte of the old number
        std::size_t end;        // one past its last byte
        std::size_t textBegin;  // the new number in texts_
        std::size_t textEnd;
    };

    void MarkSecondBytes(std::string_view line);
    template <bool kWithPoint, bool kHighBytes>
    void Scan(std::string_view line);
    void ConvertNumber(std::string_view line, std::size_t letter, std::size_t end);

    ConversionOptions options_;
    bool withPoint_;
    int minDecimals_;
    std::array<std::uint8_t, 256> classes_{};
    bool inComment_ = false;

    // Per-line work areas, kept to avoid allocating on every line.
    std::vector<Replacement> replacements_;
    std::string texts_;
    std::string result_;
    std::vector<std::uint8_t> secondByte_;
};

}  // namespace dotshift
