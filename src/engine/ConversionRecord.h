#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LineConverter.h"

namespace dotshift {

// Lines as a converter left them, with the words it rewrote and kept, held so that they can be
// reviewed later, on another thread, while the converter goes on with the next lines.
class ConversionRecord {
public:
    // Where the converted lines stand, so that they are not copied: a text that grows as lines are
    // added and is not changed where they stand. Set once, before the first line.
    void ConvertedLinesIn(const std::string& text) noexcept { convertedText_ = &text; }
    // After `converter` converted `line` without an error, its converted line appended to the
    // text at `convertedAt`. The line is copied, unless `lineStays`: its bytes then stay where
    // they are, unchanged, as long as the record holds them.
    void AddLine(std::size_t lineNumber, std::string_view line, const LineConverter& converter,
                 std::size_t convertedAt, bool lineStays = false);
    void Clear();
    std::size_t LineCount() const noexcept { return lines_.size(); }
    std::size_t Bytes() const noexcept { return text_.size(); }

    // One line, answering as the converter did right after converting it.
    class Line {
    public:
        std::size_t Number() const noexcept { return number_; }
        std::string_view Text() const noexcept { return text_; }
        std::size_t ConvertedWordCount() const noexcept { return words_.size(); }
        LineConverter::ConvertedWord ConvertedWordAt(std::size_t i) const noexcept
        {
            const Word& w = words_[i];
            return {w.letter, w.end,
                    std::string_view(converted_.data() + w.newAt, w.newEnd - w.newAt), w.newAt};
        }
        std::span<const std::uint32_t> KeptWordLetters() const noexcept { return kept_; }
        // The encoding the converter read the line in.
        TextEncoding Encoding() const noexcept { return encoding_; }

    private:
        friend class ConversionRecord;
        // Offsets in one line of a batch, which is far shorter than 4 GB: half the bytes to
        // write and to read back.
        struct Word {
            std::uint32_t letter;
            std::uint32_t end;
            std::uint32_t newAt;  // in the converted line
            std::uint32_t newEnd;
        };
        std::size_t number_ = 0;
        std::string_view text_;
        std::span<const Word> words_;
        std::string_view converted_;
        std::span<const std::uint32_t> kept_;
        TextEncoding encoding_ = TextEncoding::Cp932;
    };
    // Inline: the review takes every line through it, and a call costs more than its work.
    Line LineAt(std::size_t i) const noexcept
    {
        const Entry& entry = lines_[i];
        const bool last = i + 1 == lines_.size();
        const std::size_t wordEnd = last ? words_.size() : lines_[i + 1].wordBegin;
        const std::size_t keptEnd = last ? kept_.size() : lines_[i + 1].keptBegin;
        Line line;
        line.number_ = entry.number;
        line.text_ = std::string_view(
            entry.text != nullptr ? entry.text : text_.data() + entry.textBegin, entry.textSize);
        line.words_ =
            std::span<const Line::Word>(words_.data() + entry.wordBegin, wordEnd - entry.wordBegin);
        line.converted_ =
            std::string_view(convertedText_->data() + entry.convertedBegin, entry.convertedSize);
        line.kept_ = std::span<const std::uint32_t>(kept_.data() + entry.keptBegin,
                                                    keptEnd - entry.keptBegin);
        line.encoding_ = entry.encoding;
        return line;
    }

private:
    // Where a line's parts stand; each ends where the next line's begins (the last ones at the
    // ends of the record's arrays).
    struct Entry {
        std::size_t number;
        const char* text;  // the line where it stays, or null: copied to text_ at textBegin
        std::uint32_t textBegin;
        std::uint32_t textSize;
        std::uint32_t convertedBegin;
        std::uint32_t convertedSize;
        std::uint32_t wordBegin;
        std::uint32_t keptBegin;
        TextEncoding encoding;
    };
    std::vector<Entry> lines_;
    std::string text_;
    std::vector<Line::Word> words_;
    const std::string* convertedText_ = nullptr;
    std::vector<std::uint32_t> kept_;
};

}  // namespace dotshift
