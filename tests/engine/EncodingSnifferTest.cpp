#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EncodingSniffer.h"

using namespace dotshift;
using dotshift::EncodingSniffer;

namespace {

TextEncoding Sniffed(const std::vector<std::string_view>& pieces)
{
    EncodingSniffer sniffer;
    for (const auto piece : pieces) {
        sniffer.Feed(piece);
    }
    return sniffer.Encoding();
}

// Piece by piece it decides as DetectEncoding does for the whole text, wherever the text is cut:
// inside a character too.
TEST(EncodingSniffer, AgreesWithTheWholeTextWhereverItIsCut)
{
    const std::vector<std::string> texts = {
        "",
        "G01 X100",
        "\xEF\xBB\xBF",                    // a byte-order mark alone
        "\xEF\xBB\xBFG01\x83\x67",         // the mark wins over later CP932
        "\xEF\xBB",                        // half a mark
        "G01\xE3\x83\x88X100",             // ト in UTF-8
        "(\xC3\xA9)(\xF0\x9F\x98\x80)X1",  // two and four bytes
        "G01\x83\x67X100",                 // ト in CP932
        "X1(\xE3\x83",                     // cut off at the end
        "\xE3\x83\x88\x88",                // a stray continuation byte
        "\xC0\xAF",                        // overlong
        "\xED\xA0\x80",                    // a surrogate
        "\xF4\x90\x80\x80",                // above U+10FFFF
        "\xFF",
        "\x81 X100",  // a lone CP932 lead byte
        std::string(5000, 'X') + "\xE3\x83\x88" + std::string(5000, '1'),
    };
    for (const auto& text : texts) {
        const TextEncoding whole = DetectEncoding(text);
        EXPECT_EQ(Sniffed({text}), whole) << text;
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const std::string_view view(text);
            EXPECT_EQ(Sniffed({view.substr(0, cut), view.substr(cut)}), whole)
                << text << " cut at " << cut;
        }
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes.push_back(std::string_view(text).substr(i, 1));
        }
        EXPECT_EQ(Sniffed(bytes), whole) << text << " byte by byte";
    }
}

TEST(EncodingSniffer, KnowsEarlyOnlyWhatNothingCanChange)
{
    EncodingSniffer ascii;
    ascii.Feed("G01 X100\r\n");
    EXPECT_FALSE(ascii.Decided());

    EncodingSniffer utf8;
    utf8.Feed("G01\xE3\x83\x88X100\r\n");
    EXPECT_FALSE(utf8.Decided());  // a later byte may still be no UTF-8

    EncodingSniffer cp932;
    cp932.Feed("G01\x83\x67");
    EXPECT_TRUE(cp932.Decided());
    EXPECT_EQ(cp932.Encoding(), TextEncoding::Cp932);

    EncodingSniffer marked;
    marked.Feed("\xEF\xBB");
    EXPECT_FALSE(marked.Decided());
    marked.Feed("\xBF\x83\x67");
    EXPECT_TRUE(marked.Decided());
    EXPECT_EQ(marked.Encoding(), TextEncoding::Utf8);
}

}  // namespace
