#include "engine/ConversionRecord.h"

namespace dotshift {

void ConversionRecord::AddLine(std::size_t lineNumber, std::string_view line,
                               const LineConverter& converter, std::size_t convertedAt)
{
    Entry entry{};
    entry.number = lineNumber;
    entry.textBegin = text_.size();
    text_.append(line);
    entry.textEnd = text_.size();
    // The converted line where it stands, its words as places in it.
    entry.convertedBegin = convertedAt;
    entry.convertedEnd = convertedAt + converter.ConvertedLine().size();
    entry.wordBegin = words_.size();
    for (std::size_t i = 0; i < converter.ConvertedWordCount(); ++i) {
        const LineConverter::ConvertedWord word = converter.ConvertedWordAt(i);
        words_.push_back({word.letter, word.end, word.newAt, word.newAt + word.newNumber.size()});
    }
    entry.wordEnd = words_.size();
    entry.keptBegin = kept_.size();
    kept_.insert(kept_.end(), converter.KeptWordLetters().begin(),
                 converter.KeptWordLetters().end());
    entry.keptEnd = kept_.size();
    entry.encoding = converter.Options().encoding;
    lines_.push_back(entry);
}

void ConversionRecord::Clear()
{
    lines_.clear();
    text_.clear();
    words_.clear();
    kept_.clear();
}

ConversionRecord::Line ConversionRecord::LineAt(std::size_t i) const noexcept
{
    const Entry& entry = lines_[i];
    Line line;
    line.number_ = entry.number;
    line.text_ = std::string_view(text_).substr(entry.textBegin, entry.textEnd - entry.textBegin);
    line.words_ = std::span<const Line::Word>(words_).subspan(entry.wordBegin,
                                                              entry.wordEnd - entry.wordBegin);
    line.converted_ = std::string_view(*convertedText_)
                          .substr(entry.convertedBegin, entry.convertedEnd - entry.convertedBegin);
    line.kept_ = std::span<const std::size_t>(kept_).subspan(entry.keptBegin,
                                                             entry.keptEnd - entry.keptBegin);
    line.encoding_ = entry.encoding;
    return line;
}

}  // namespace dotshift
