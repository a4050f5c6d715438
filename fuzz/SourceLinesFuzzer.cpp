// Reading a source: line splitting (whole and in chunks), the Document's bytes, the line-by-line
// reading of a file that is no text, and the encoding decision.
//
// Input: byte 0 seeds the chunk sizes; the rest is the file.
//
// Invariants:
// - Document::FromBytes(b).ToBytes() is b with every line break (CR LF, a lone CR, a lone LF)
//   written as CR LF and nothing else changed; reading that back gives the same Document.
// - ProgramText::FromBytes(b) has the Document's lines, final break and bytes.
// - A LineSplitter fed any chunks gives the lines and breaks of a plain split of the whole.
// - ReadLinesAsText gives the pieces the text-mode reading gives, cut at zero bytes and at lone
//   CRs, empty ones dropped.
// - IsValidUtf8 agrees with a decoder written here from the definition; DetectEncoding says UTF-8
//   exactly for a byte-order mark, or for valid UTF-8 with a byte >= 0x80; WithoutCutOffCharacter
//   drops exactly a UTF-8 character cut off at the end of valid UTF-8 cut anywhere.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "app/LoadSource.h"
#include "app/ProgramText.h"
#include "engine/Document.h"
#include "engine/LineSplitter.h"
#include "engine/TextEncoding.h"

namespace {

using namespace dotshift;
using dotshift::fuzz::Escaped;

using Lines = std::vector<std::pair<std::string, LineBreak>>;

Lines PlainSplit(std::string_view bytes)
{
    Lines lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            lines.emplace_back(std::move(current), LineBreak::CrLf);
            ++i;
        } else if (bytes[i] == '\r') {
            lines.emplace_back(std::move(current), LineBreak::Cr);
        } else if (bytes[i] == '\n') {
            lines.emplace_back(std::move(current), LineBreak::Lf);
        } else {
            current.push_back(bytes[i]);
            continue;
        }
        current.clear();
    }
    if (!current.empty()) {
        lines.emplace_back(std::move(current), LineBreak::None);
    }
    return lines;
}

std::string Describe(const Lines& lines)
{
    std::string out;
    for (const auto& [text, lineBreak] : lines) {
        out += Escaped(text) + "+" + std::to_string(static_cast<int>(lineBreak)) + " ";
    }
    return out;
}

void CheckDocument(std::string_view bytes)
{
    const Lines plain = PlainSplit(bytes);
    const Document document = Document::FromBytes(bytes);
    std::string normalized;
    FUZZ_CHECK(document.LineCount() == plain.size(), Describe(plain));
    for (std::size_t i = 0; i < plain.size(); ++i) {
        FUZZ_CHECK(document.Lines()[i] == plain[i].first, Escaped(document.Lines()[i]));
        normalized += plain[i].first;
        if (plain[i].second != LineBreak::None) {
            normalized += "\r\n";
        }
    }
    FUZZ_CHECK(
        document.EndsWithBreak() == (!plain.empty() && plain.back().second != LineBreak::None),
        Describe(plain));
    const std::string written = document.ToBytes();
    FUZZ_CHECK(written == normalized, Escaped(written) + " expected " + Escaped(normalized));

    const Document again = Document::FromBytes(written);
    FUZZ_CHECK(
        again.Lines() == document.Lines() && again.EndsWithBreak() == document.EndsWithBreak(),
        Escaped(written));

    const ProgramText text = ProgramText::FromBytes(std::string(bytes));
    FUZZ_CHECK(text.LineCount() == document.LineCount(), Describe(plain));
    for (std::size_t i = 0; i < text.LineCount(); ++i) {
        FUZZ_CHECK(text.Line(i) == document.Lines()[i], Escaped(text.Line(i)));
    }
    FUZZ_CHECK(text.EndsWithBreak() == document.EndsWithBreak(), Describe(plain));
    std::string joined;
    FUZZ_CHECK(text.Bytes(joined) == written, Escaped(written));
}

void CheckChunkedSplitting(std::string_view bytes, std::uint32_t seed)
{
    Lines got;
    auto sink = [&](std::string_view line, LineBreak lineBreak) {
        got.emplace_back(std::string(line), lineBreak);
    };
    LineSplitter splitter;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        seed = seed * 1103515245u + 12345u;
        // Mostly short chunks, empty ones included, so that breaks fall on every boundary.
        const std::size_t size = std::min<std::size_t>((seed >> 16) % 19, bytes.size() - pos);
        splitter.Feed(bytes.substr(pos, size), sink);
        pos += size;
    }
    splitter.Finish(sink);
    const Lines plain = PlainSplit(bytes);
    FUZZ_CHECK(got == plain, "chunked " + Describe(got) + " whole " + Describe(plain));
    FUZZ_CHECK(splitter.SawBytes() == !bytes.empty(), "");
}

// Text-mode pieces of at most 499 bytes, each ending at the first LF; CR LF reads as LF.
std::vector<std::string> TextModeLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string piece;
    auto take = [&] {
        std::string text = piece.substr(0, piece.find('\0'));
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t cr = text.find('\r', start);
            const std::string part = text.substr(start, cr - start);
            if (!part.empty()) {
                lines.push_back(part);
            }
            if (cr == std::string::npos) {
                break;
            }
            start = cr + 1;
        }
        piece.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        piece.push_back(bytes[i]);
        if (bytes[i] == '\n' || piece.size() == 499) {
            take();
        }
    }
    if (!piece.empty()) {
        take();
    }
    return lines;
}

void CheckLineByLineReading(std::string_view bytes)
{
    const Document document = ReadLinesAsText(bytes).ToDocument();
    const std::vector<std::string> expected = TextModeLines(bytes);
    FUZZ_CHECK(document.Lines() == expected, std::to_string(document.LineCount()) + " lines, " +
                                                 std::to_string(expected.size()) + " expected");
    for (const auto& line : document.Lines()) {
        FUZZ_CHECK(!line.empty() && line.size() <= 499 &&
                       line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                   Escaped(line));
    }
}

// Strict UTF-8 by the definition: the shortest form of a scalar value up to U+10FFFF, no
// surrogates.
bool ValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t value = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2;
            value = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            value = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            value = b & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (c & 0x3F);
        }
        const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

void CheckEncoding(std::string_view bytes)
{
    const bool valid = ValidUtf8(bytes);
    FUZZ_CHECK(IsValidUtf8(bytes) == valid, Escaped(bytes));
    const bool high = std::any_of(bytes.begin(), bytes.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const bool utf8 = bytes.substr(0, 3) == "\xEF\xBB\xBF" || (valid && high);
    FUZZ_CHECK(DetectEncoding(bytes) == (utf8 ? TextEncoding::Utf8 : TextEncoding::Cp932),
               Escaped(bytes));

    const std::size_t kept = WithoutCutOffCharacter(bytes);
    FUZZ_CHECK(kept <= bytes.size() && bytes.size() - kept <= 3, Escaped(bytes));
    if (valid) {
        FUZZ_CHECK(kept == bytes.size(), Escaped(bytes));
        for (std::size_t cut = bytes.size() >= 4 ? bytes.size() - 4 : 0; cut < bytes.size();
             ++cut) {
            // The longest start of the cut bytes that ends between characters.
            std::size_t whole = cut;
            while (whole > 0 && !ValidUtf8(bytes.substr(0, whole))) {
                --whole;
            }
            FUZZ_CHECK(WithoutCutOffCharacter(bytes.substr(0, cut)) == whole,
                       Escaped(bytes.substr(0, cut)));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckDocument(bytes);
    CheckChunkedSplitting(bytes, data[0]);
    CheckLineByLineReading(bytes);
    CheckEncoding(bytes);
    // Every start, so that a character cut at the front is seen too.
    for (std::size_t skip = 1; skip < std::min<std::size_t>(bytes.size(), 4); ++skip) {
        CheckEncoding(bytes.substr(skip));
    }
    return 0;
}
