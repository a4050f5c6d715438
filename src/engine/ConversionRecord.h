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
    // text at `convertedAt`.
    void AddLine(std::size_t lineNumber, std::string_view line, const LineConverter& converter,
                 std::size_t convertedAt);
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
        std::span<const std::size_t> KeptWordLetters() const noexcept { return kept_; }
        // The encoding the converter read the line in.
        TextEncoding Encoding() const noexcept { return encoding_; }

    private:
        friend class ConversionRecord;
        struct Word {
            std::size_t letter;
            std::size_t end;
            std::size_t newAt;  // in the converted line
            std::size_t newEnd;
        };
        std::size_t number_ = 0;
        std::string_view text_;
        std::span<const Word> words_;
        std::string_view converted_;
        std::span<const std::size_t> kept_;
        TextEncoding encoding_ = TextEncoding::Cp932;
    };
    Line LineAt(std::size_t i) const noexcept;

private:
    struct Entry {
        std::size_t number;
        std::size_t textBegin;
        std::size_t textEnd;
        std::size_t convertedBegin;
        std::size_t convertedEnd;
        std::size_t wordBegin;
        std::size_t wordEnd;
        std::size_t keptBegin;
        std::size_t keptEnd;
        TextEncoding encoding;
    };
    std::vector<Entry> lines_;
    std::string text_;
    std::vector<Line::Word> words_;
    const std::string* convertedText_ = nullptr;
    std::vector<std::size_t> kept_;
};

}  // namespace dotshift
