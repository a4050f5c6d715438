#include "app/PrintCopy.h"

#include "engine/LineSplitter.h"

namespace dotshift {

namespace {

// One character of a UTF-8 text: its code point and its byte length. A byte that starts no
// valid sequence is a character of its own (U+FFFD), so nothing is ever dropped.
struct Utf8Char {
    char32_t code;
    std::size_t length;
};

Utf8Char DecodeAt(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return {0xFFFD, 1};
    }
    if (pos + length > text.size()) {
        return {0xFFFD, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return {0xFFFD, 1};
        }
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Kana, kanji and the other East Asian characters may be broken before and after.
bool BreaksAround(char32_t c)
{
    return c >= 0x2E80;
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view utf8)
{
    std::vector<std::string> lines;
    LineSplitter splitter;
    auto sink = [&lines](std::string_view line, LineBreak) { lines.emplace_back(line); };
    splitter.Feed(utf8, sink);
    splitter.Finish(sink);
    return lines;
}

std::vector<std::string> WrapLine(std::string_view utf8Line, double width,
                                  const CharAdvance& advance)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;     // where the current piece begins
    double used = 0;           // its width, spaces at its end excluded
    double hanging = 0;        // the width of the spaces at its end
    std::size_t cutAt = 0;     // the last place in it where a new piece may begin (> start)
    double widthAfterCut = 0;  // the width from that place on
    char32_t previous = 0;
    std::size_t pos = 0;
    while (pos < utf8Line.size()) {
        const Utf8Char ch = DecodeAt(utf8Line, pos);
        if (IsSpace(ch.code)) {
            hanging += advance(ch.code);
            pos += ch.length;
            cutAt = pos;
            widthAfterCut = 0;
            previous = ch.code;
            continue;
        }
        if (pos > start && (BreaksAround(ch.code) || BreaksAround(previous))) {
            cutAt = pos;
            widthAfterCut = 0;
        }
        const double charWidth = advance(ch.code);
        while (pos > start && used + hanging + charWidth > width) {
            // Spaces before the cut hang on the piece that ends there; none can follow the cut.
            const std::size_t end = cutAt > start ? cutAt : pos;
            pieces.emplace_back(utf8Line.substr(start, end - start));
            used = end == cutAt ? widthAfterCut : 0;
            start = end;
            hanging = 0;
            cutAt = start;
            widthAfterCut = 0;
        }
        used += hanging + charWidth;
        hanging = 0;
        widthAfterCut += charWidth;
        previous = ch.code;
        pos += ch.length;
    }
    pieces.emplace_back(utf8Line.substr(start));
    return pieces;
}

std::vector<std::string> WrapText(std::string_view utf8, double width, const CharAdvance& advance)
{
    std::vector<std::string> wrapped;
    for (const std::string& line : SplitTextLines(utf8)) {
        for (std::string& piece : WrapLine(line, width, advance)) {
            wrapped.push_back(std::move(piece));
        }
    }
    return wrapped;
}

}  // namespace dotshift
