#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ConversionOptions.h"
#include "engine/ShortLine.h"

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

    // The same appended to `out`, for callers that gather many lines into one buffer; `out` is
    // untouched when it throws.
    void AppendConvertedLine(std::string_view line, std::string& out);

    // A line too long to convert at once, cut so that each piece converts on its own exactly as
    // within the whole line: before an address letter (never the second byte of a CP932
    // character), each piece's scan starting in the comment state the rest of the line leaves.
    struct LinePiece {
        std::size_t begin;
        std::size_t end;
        bool inCommentAtEnd;
    };
    struct LinePieces {
        std::vector<LinePiece> pieces;  // in reading order, together the whole line
        bool inCommentAtStart = false;  // the state the whole line leaves for the next one
    };
    // Pieces of at least `pieceBytes` where the line allows, for a line that follows the lines
    // converted so far. A line left alone as a whole (O, :) is one piece.
    LinePieces PiecesOf(std::string_view line, std::size_t pieceBytes) const;
    // Converts one piece of `line` as ConvertLine does; the words' positions count from the
    // piece's start. After the last piece, SetInComment(inCommentAtStart).
    void ConvertPiece(std::string_view line, const LinePiece& piece)
    {
        inComment_ = piece.inCommentAtEnd;
        ConvertSource(line.substr(piece.begin, piece.end - piece.begin));
    }

    bool InComment() const noexcept { return inComment_; }
    // Carries the comment state over from another converter, as if it had converted the lines
    // before (one that reads the rest of a program in another encoding).
    void SetInComment(bool inComment) noexcept { inComment_ = inComment; }

    // The words the last ConvertLine call rewrote, from the line's end towards its start, with
    // positions in the line it was given. Valid until the next call, and only
    // after a call that did not throw.
    struct ConvertedWord {
        std::size_t letter;  // the address letter
        std::size_t end;     // one past the old number's last byte
        std::string_view newNumber;
        std::size_t newAt;  // where newNumber stands in the converted line
    };
    std::size_t ConvertedWordCount() const noexcept { return replacements_.size(); }
    ConvertedWord ConvertedWordAt(std::size_t i) const noexcept
    {
        const Replacement& r = replacements_[replacements_.size() - 1 - i];
        return {r.begin - 1, r.end,
                std::string_view(converted_.data() + r.newBegin, r.newEnd - r.newBegin),
                r.newBegin};
    }
    // The last line as converted (what AppendConvertedLine appended). Valid as the words are.
    std::string_view ConvertedLine() const noexcept
    {
        return std::string_view(converted_).substr(0, convertedSize_);
    }

    // Also note the words left alone because they already are in the target notation (for a
    // review of the conversion; off by default).
    void SetNoteKeptWords(bool on) noexcept { noteKeptWords_ = on; }
    // The address letters of such words in the last call, from the line's end.
    const std::vector<std::size_t>& KeptWordLetters() const noexcept { return keptWords_; }

    const ConversionOptions& Options() const noexcept { return options_; }

    // Read every line byte by byte, never sixteen bytes at a time: the plain reading, to check
    // the wide one against.
    void SetByteByByte(bool on) noexcept { byteByByte_ = on; }

private:
    struct Replacement {
        std::size_t begin;     // first byte of the old number
        std::size_t end;       // one past its last byte
        std::size_t newBegin;  // the new number in converted_ (in texts_ while scanning
        std::size_t newEnd;    // backwards)
    };

    // Converts the line into converted_ (may throw); replacements_ then stand in reading order.
    void ConvertSource(std::string_view source);
    template <bool kWithPoint>
    void ConvertShortLine();
    // The line_ by a backward scan. Apart from ConvertSource, so that the common short line pays
    // nothing for the scans' set-up.
    [[gnu::noinline]] void ConvertScanned(bool cp932);
    // converted_ from the line and the numbers a backward scan left in texts_.
    void AssembleLine();
    char* ConvertedRoom(std::size_t bytes);
    void MarkSecondBytes(std::string_view line);
    // Which bytes are number characters and points, one bit each, where the processor can say it
    // sixteen bytes at a time (marked); and whether the line holds bytes that need the byte loop.
    struct LineBytes {
        bool marked = false;
        bool anyHighByte = false;
        bool anyBracket = false;
    };
    LineBytes MarkLineBytes(std::string_view line);
    template <bool kWithPoint>
    void ScanMarked(std::string_view line);
    template <bool kWithPoint, bool kHighBytes>
    void Scan(std::string_view line);
    // Whether the word at `letter` (an address letter whose numbers are converted, with a number
    // after it) is to be converted: its number is not in the target notation yet. One already in
    // it is left alone, and noted for the review.
    template <bool kWithPoint>
    bool NotYetInTarget(bool numberHasPoint, std::size_t letter)
    {
        if (numberHasPoint != kWithPoint) {
            return true;
        }
        if (noteKeptWords_) {
            keptWords_.push_back(letter);
        }
        return false;
    }
    // Whether a byte of class `cls` is an address letter whose numbers are converted.
    bool ConvertsAfter(std::uint8_t cls) const;
    // The backward scans' conversion of the word line[letter, end): its new number into texts_.
    void ConvertScannedWord(std::string_view line, std::size_t letter, std::size_t end);
    // Appends the word's new number to `out`; false, appending nothing, when there is none to
    // write (a lone sign, blanks).
    bool ConvertNumber(std::string_view line, std::size_t letter, std::size_t end,
                       std::string& out) const;

    ConversionOptions options_;
    bool withPoint_;
    int places_;
    int minDecimals_;
    std::array<std::uint8_t, 256> classes_{};
    bool inComment_ = false;

    // Per-line work areas, kept to avoid allocating on every line.
    std::vector<Replacement> replacements_;
    std::string texts_;
    std::string scratch_;
    ShortLine short_;
    std::string converted_;  // the converted line, then room to write past its end
    std::size_t convertedSize_ = 0;
    std::string_view line_;  // the line being converted, without a stray line feed
    bool strayLf_ = false;
    std::vector<std::uint8_t> secondByte_;
    std::vector<std::uint64_t> numberBits_;
    std::vector<std::uint64_t> pointBits_;
    bool byteByByte_ = false;
    bool noteKeptWords_ = false;
    std::vector<std::size_t> keptWords_;
};

}  // namespace dotshift
