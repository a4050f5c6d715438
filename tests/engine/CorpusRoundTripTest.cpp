// Real NC programs, when a folder of them is at hand: converting into increments and back must
// give every number that was converted its original value.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Cp932Chars.h"
#include "engine/DecimalNumber.h"
#include "engine/Document.h"
#include "engine/LineConverter.h"
#include "engine/NumberError.h"

using namespace dotshift;
namespace fs = std::filesystem;

namespace {

struct Word {
    char letter;
    std::string number;  // blanks removed
};

// The words of a line as the converter sees them: a capital letter and the number characters
// behind it. Double-byte characters are skipped whole.
std::vector<Word> Words(const std::string& line)
{
    std::vector<Word> words;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (IsCp932LeadByte(c)) {
            ++i;
            continue;
        }
        if (c < 'A' || c > 'Z') {
            continue;
        }
        Word word{static_cast<char>(c), {}};
        std::size_t j = i + 1;
        while (j < line.size() &&
               std::string_view("0123456789.- ").find(line[j]) != std::string::npos) {
            if (line[j] != ' ') {
                word.number += line[j];
            }
            ++j;
        }
        words.push_back(word);
        i = j - 1;
    }
    return words;
}

// Exact value of a number text as a canonical string ("1.500" and "1.5" give the same).
std::string Value(const std::string& text)
{
    DecimalNumber number;
    if (!ReadDecimal(text, number)) {
        return "?" + text;
    }
    std::string out;
    AppendScaled(number, 0, static_cast<int>(number.fractionDigits.size()), 0, out);
    return out;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int FinestDecimals(const Document& document)
{
    std::size_t finest = 0;
    for (const auto& line : document.Lines()) {
        for (const auto& word : Words(line)) {
            const auto point = word.number.find('.');
            if (point != std::string::npos) {
                finest = std::max(finest, word.number.size() - point - 1);
            }
        }
    }
    return static_cast<int>(std::max<std::size_t>(finest, 1));
}

TEST(CorpusRoundTrip, EveryConvertedNumberKeepsItsValue)
{
    const fs::path corpus = DOTSHIFT_CORPUS_DIR;
    if (!fs::is_directory(corpus)) {
        GTEST_SKIP() << "no corpus at " << corpus;
    }
    int filesChecked = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") {
            continue;
        }
        const Document source = Document::FromBytes(ReadAll(entry.path()));
        const int finest = FinestDecimals(source);
        if (finest > kMostDecimalPlaces) {
            continue;  // no increment is fine enough for this program
        }
        ConversionOptions options;
        options.increment = static_cast<Increment>(finest);
        options.direction = ConversionDirection::WithoutPoint;
        LineConverter toIncrements(options);
        options.direction = ConversionDirection::WithPoint;
        LineConverter back(options);

        std::size_t lineNo = 0;
        for (const auto& line : source.Lines()) {
            ++lineNo;
            std::string increments;
            std::string roundTrip;
            try {
                increments = toIncrements.ConvertLine(line);
                roundTrip = back.ConvertLine(increments);
            } catch (const NumberError&) {
                // A word that is no number (a date in a comment, which the point direction
                // reads too): the line is refused, not changed.
                continue;
            }
            const auto before = Words(line);
            const auto middle = Words(increments);
            const auto after = Words(roundTrip);
            ASSERT_EQ(before.size(), after.size()) << entry.path() << ":" << lineNo;
            for (std::size_t i = 0; i < before.size(); ++i) {
                ASSERT_EQ(before[i].letter, after[i].letter) << entry.path() << ":" << lineNo;
                // Converted on the way in: the number had a point and lost it.
                const bool converted = before[i].number.find('.') != std::string::npos &&
                                       middle[i].number.find('.') == std::string::npos;
                if (converted) {
                    EXPECT_EQ(Value(after[i].number), Value(before[i].number))
                        << entry.path() << ":" << lineNo << ": " << line << " -> " << roundTrip;
                }
            }
        }
        ++filesChecked;
    }
    EXPECT_GT(filesChecked, 0);
}

}  // namespace
