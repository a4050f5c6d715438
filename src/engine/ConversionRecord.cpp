/*
 * Packs each converted line into flat arrays, as 32-bit offsets that LineAt later turns back into
 * views. AddLine must run before the converter takes its next line, as it reads the words from the
 * converter itself. Entries index into the other arrays, so Clear empties them all together.
 */
#include "engine/ConversionRecord.h"

#include <limits>
#include <stdexcept>

namespace dotshift {

void ConversionRecord::AddLine(std::size_t lineNumber, std::string_view line,
                               const LineConverter& converter, std::size_t convertedAt,
                               bool lineStays)
{
    const std::size_t convertedEnd = convertedAt + converter.ConvertedLine().size();
    // Checked before anything is stored, so a throw leaves the record as it was.
    if (text_.size() + line.size() > std::numeric_limits<std::uint32_t>::max() ||
        convertedEnd > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a conversion record holds less than 4 GB");
    }
    Entry entry;
    entry.number = lineNumber;
    entry.text = lineStays ? line.data() : nullptr;
    // Taken before the append: with 10 bytes held, a copied line of 4 gets 10 and 4.
    entry.textBegin = static_cast<std::uint32_t>(text_.size());
    entry.textSize = static_cast<std::uint32_t>(line.size());
    if (!lineStays) {
        text_.append(line);
    }
    // The converted line where it stands, its words as places in it.
    entry.convertedBegin = static_cast<std::uint32_t>(convertedAt);
    entry.convertedSize = static_cast<std::uint32_t>(convertedEnd - convertedAt);
    // A line without words shares this begin with the next line, which LineAt reads as an empty
    // span.
    entry.wordBegin = static_cast<std::uint32_t>(words_.size());
    for (std::size_t i = 0; i < converter.ConvertedWordCount(); ++i) {
        const LineConverter::ConvertedWord word = converter.ConvertedWordAt(i);
        // In "X1.000" the new number starts at 1 and has 5 bytes, so its end is 6.
        words_.push_back({static_cast<std::uint32_t>(word.letter),
                          static_cast<std::uint32_t>(word.end),
                          static_cast<std::uint32_t>(word.newAt),
                          static_cast<std::uint32_t>(word.newAt + word.newNumber.size())});
    }
    entry.keptBegin = static_cast<std::uint32_t>(kept_.size());
    for (const std::size_t letter : converter.KeptWordLetters()) {
        kept_.push_back(static_cast<std::uint32_t>(letter));
    }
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

}  // namespace dotshift
