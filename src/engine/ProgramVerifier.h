#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/CommandedLine.h"
#include "engine/ConversionOptions.h"

namespace dotshift {

// How a word, or a line, of the result stands against the source.
enum class VerifyFinding : std::uint8_t {
    Rounded,      // the value the conversion's rounding gives: the same, as converting would
    Differs,      // another value, another letter, or other bytes
    MissingWord,  // a word of the source is not in the result's line
    ExtraWord,    // a word of the result's line is not in the source's
    MissingLine,  // a line of the source is not in the result
    ExtraLine,    // a line of the result is not in the source
};

// The stable names "rounded", "differs", "missing-word", "extra-word", "missing-line",
// "extra-line" (report, messages).
std::string_view VerifyFindingName(VerifyFinding finding);

// One finding: where it stands in each file (lines and columns from 1, columns in bytes; 0 where
// there is nothing on that side) and what is written there.
struct VerifyDifference {
    VerifyFinding finding = VerifyFinding::Differs;
    std::size_t resultLine = 0;
    std::size_t resultColumn = 0;
    std::size_t resultLength = 0;
    std::string_view resultText;
    std::size_t sourceLine = 0;
    std::size_t sourceColumn = 0;
    std::string_view sourceText;
};

struct VerifyOutcome {
    std::size_t sourceLines = 0;  // lines that command something, in each file
    std::size_t resultLines = 0;
    std::size_t differences = 0;  // every finding but Rounded
    std::size_t rounded = 0;
    bool Same() const noexcept { return differences == 0; }
};

// Proves that a result commands the values its source does under conversion options, word by
// word and exactly. A word's value is what a control set for the increment reads: with a point,
// in units, without one, in increments; the numbers after kept letters and on "O" and ":" lines
// as written. Lines that command nothing are passed over on both sides; the others are paired
// in order. Where a line was inserted, dropped or moved, the pairing is found again within a
// window of lines, so memory stays flat however long the files are.
class ProgramVerifier {
public:
    // Reads up to `room` bytes into `into`; 0 at the end. May throw (the caller's read errors).
    using Reader = std::function<std::size_t(char* into, std::size_t room)>;
    using Sink = std::function<void(const VerifyDifference&)>;

    // Throws std::invalid_argument for options that cannot drive a conversion.
    explicit ProgramVerifier(const ConversionOptions& options);

    // How many lines ahead a lost pairing is looked for.
    static constexpr std::size_t kWindowLines = 64;

    VerifyOutcome Verify(const Reader& source, TextEncoding sourceEncoding, const Reader& result,
                         TextEncoding resultEncoding, const Sink& sink);

    // How two items compare: the same value, the value converting rounds to, or another.
    enum class WordMatch : std::uint8_t { Same, Rounded, Differs };
    WordMatch CompareWords(const CommandedLine& sourceLine, const CommandedItem& sourceWord,
                           const CommandedLine& resultLine, const CommandedItem& resultWord) const;

private:
    class Side;
    // Whether the lines command the same; `rounded` is set when a word of them was rounded.
    bool LinesMatch(const CommandedLine& source, const CommandedLine& result,
                    bool* rounded = nullptr) const;
    void ComparePairedLines(const CommandedLine& source, const CommandedLine& result,
                            VerifyOutcome& outcome, const Sink& sink) const;
    bool Kept(char letter, const CommandedLine& line) const noexcept;

    ConversionOptions options_;
    bool keep_[26] = {};
};

// A reader of bytes held in memory, which must outlive it; at most `piece` bytes a read.
ProgramVerifier::Reader ReaderOfBytes(std::string_view bytes,
                                      std::size_t piece = std::string_view::npos);

}  // namespace dotshift
