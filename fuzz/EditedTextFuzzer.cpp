// Saving a text the user may have edited, and the CP932 codec under it.
//
// Input: byte 0 holds flags (bit 0: the pane's text is joined with LF rather than CR LF; bit 1: the
// document is UTF-8, CP932 otherwise); bytes 1
// and 2 the length of the original file (little-endian, taken modulo what is left); then the
// original file's bytes; then edits, each a kind byte, a line byte and, for those that bring
// text, a length byte and that many bytes (taken as UTF-8, or decoded from CP932 for kind 5).
//
// Invariants:
// - The text shown, saved unchanged, gives the original bytes exactly.
// - After edits: the saved bytes decode to the edited text, line for line (what is saved is what
//   was shown); the unchanged lines at the start and at the end keep their original bytes; a
//   refusal names a line whose text CP932 cannot hold, and a UTF-8 document is never refused.
// - The codec: decoding any bytes gives valid UTF-8 that encodes without failure and decodes back
//   to itself; a text that encodes decodes back to itself; a cut text is a start of the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "engine/Cp932.h"
#include "engine/Document.h"
#include "engine/EditedText.h"
#include "engine/TextEncoding.h"

namespace {

using namespace dotshift;
using dotshift::fuzz::Escaped;

std::string Join(const std::vector<std::string>& lines, std::string_view lineBreak, bool finalBreak)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || finalBreak) {
            text += lineBreak;
        }
    }
    return text;
}

void CheckCodec(std::string_view bytes)
{
    const std::string text = Cp932ToUtf8(bytes);
    FUZZ_CHECK(IsValidUtf8(text), Escaped(bytes) + " decoded to " + Escaped(text));
    const Cp932Encoding encoded = Utf8ToCp932(text);
    FUZZ_CHECK(!encoded.failure,
               Escaped(bytes) + " decoded to " + Escaped(text) + ", which does not encode");
    const std::string again = Cp932ToUtf8(encoded.bytes);
    FUZZ_CHECK(again == text, Escaped(bytes) + " decoded to " + Escaped(text) + ", encoded to " +
                                  Escaped(encoded.bytes) + ", which decodes to " + Escaped(again));
}

void CheckEncodingText(std::string_view text, std::size_t limit)
{
    const Cp932Encoding encoded = Utf8ToCp932(text);
    if (encoded.failure) {
        const auto& failure = *encoded.failure;
        FUZZ_CHECK(!failure.character.empty() && failure.offset < text.size() &&
                       text.substr(failure.offset, failure.character.size()) == failure.character,
                   Escaped(text) + " failed at " + std::to_string(failure.offset));
        FUZZ_CHECK(encoded.bytes.empty(), Escaped(text));
    } else {
        const std::string decoded = Cp932ToUtf8(encoded.bytes);
        FUZZ_CHECK(decoded == text, Escaped(text) + " encoded to " + Escaped(encoded.bytes) +
                                        ", which decodes to " + Escaped(decoded));
    }

    const std::string cut = CutToCp932Bytes(text, limit);
    FUZZ_CHECK(text.substr(0, cut.size()) == cut,
               Escaped(text) + " cut to " + std::to_string(limit) + " gave " + Escaped(cut));
    if (encoded.failure) {
        FUZZ_CHECK(cut.size() <= limit, Escaped(cut));
    } else {
        const Cp932Encoding cutBytes = Utf8ToCp932(cut);
        FUZZ_CHECK(!cutBytes.failure && cutBytes.bytes.size() <= limit, Escaped(cut));
        FUZZ_CHECK(encoded.bytes.size() > limit || cut == text, Escaped(cut));
    }
}

struct Edits {
    std::vector<std::string> lines;
    bool finalBreak = false;
};

// Applies the edits the input describes to the lines as the pane shows them.
Edits ApplyEdits(std::string_view ops, Edits edits)
{
    auto& lines = edits.lines;
    while (ops.size() >= 2) {
        const unsigned kind = static_cast<unsigned char>(ops[0]) % 6;
        const unsigned at = static_cast<unsigned char>(ops[1]);
        ops.remove_prefix(2);
        std::string text;
        if (kind != 1 && kind != 4) {
            if (ops.empty()) {
                break;
            }
            const std::size_t length =
                std::min<std::size_t>(static_cast<unsigned char>(ops[0]) % 16, ops.size() - 1);
            text = std::string(ops.substr(1, length));
            ops.remove_prefix(1 + length);
        }
        switch (kind) {
            case 0:  // replace a line
            case 5:  // replace a line with decoded CP932
                if (!lines.empty()) {
                    lines[at % lines.size()] = kind == 5 ? Cp932ToUtf8(text) : text;
                }
                break;
            case 1:  // delete a line
                if (!lines.empty()) {
                    lines.erase(lines.begin() + at % lines.size());
                }
                break;
            case 2:  // insert a line
                lines.insert(lines.begin() + at % (lines.size() + 1), text);
                break;
            case 3:  // type at the end of a line
                if (!lines.empty()) {
                    lines[at % lines.size()] += text;
                }
                break;
            case 4:
                edits.finalBreak = !edits.finalBreak;
                break;
        }
    }
    return edits;
}

// The document's lines as the pane shows them.
std::vector<std::string> Shown(const Document& document)
{
    std::vector<std::string> shown;
    for (const auto& line : document.Lines()) {
        shown.push_back(DecodeToUtf8(line, document.Encoding()));
    }
    return shown;
}

void CheckUnchanged(const Document& original)
{
    const std::vector<std::string> shown = Shown(original);
    const std::string expected = original.ToBytes();
    for (std::string_view lineBreak : {"\r\n", "\n"}) {
        const std::string text = Join(shown, lineBreak, original.EndsWithBreak());
        const EditedTextBytes saved = EncodeEditedText(original, text);
        FUZZ_CHECK(!saved.problem && saved.bytes == expected,
                   "unchanged " + Escaped(text) + " saved as " + Escaped(saved.bytes) +
                       ", expected " + Escaped(expected));
    }
}

void CheckEdited(const Document& original, const std::string& text)
{
    const EditedTextBytes saved = EncodeEditedText(original, text);
    const Document edited = Document::FromBytes(text);
    const auto& after = edited.Lines();
    const TextEncoding encoding = original.Encoding();
    if (saved.problem) {
        FUZZ_CHECK(encoding == TextEncoding::Cp932, "UTF-8 refused " + Escaped(text));
        const auto& problem = *saved.problem;
        FUZZ_CHECK(saved.bytes.empty() && problem.line >= 1 && problem.line <= after.size(),
                   Escaped(text) + " refused at line " + std::to_string(problem.line));
        const Cp932Encoding line = Utf8ToCp932(after[problem.line - 1]);
        FUZZ_CHECK(line.failure && line.failure->character == problem.character,
                   Escaped(text) + " refused for " + Escaped(problem.character));
        return;
    }
    const Document written = Document::FromBytes(saved.bytes);
    FUZZ_CHECK(
        written.LineCount() == after.size() && written.EndsWithBreak() == edited.EndsWithBreak(),
        Escaped(text) + " saved as " + Escaped(saved.bytes));
    FUZZ_CHECK(written.ToBytes() == saved.bytes, Escaped(saved.bytes));
    for (std::size_t i = 0; i < after.size(); ++i) {
        FUZZ_CHECK(DecodeToUtf8(written.Lines()[i], encoding) == after[i],
                   "line " + std::to_string(i + 1) + " " + Escaped(after[i]) + " saved as " +
                       Escaped(written.Lines()[i]));
    }
    const auto& before = original.Lines();
    const std::vector<std::string> shown = Shown(original);
    const std::size_t common = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < common && shown[head] == after[head]) {
        FUZZ_CHECK(written.Lines()[head] == before[head], "line " + std::to_string(head + 1));
        ++head;
    }
    for (std::size_t tail = 0; head + tail < common; ++tail) {
        const std::size_t b = before.size() - 1 - tail;
        const std::size_t a = after.size() - 1 - tail;
        if (shown[b] != after[a]) {
            break;
        }
        FUZZ_CHECK(written.Lines()[a] == before[b], "line " + std::to_string(a + 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) {
        return 0;
    }
    const bool lfOnly = (data[0] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::size_t length = (data[1] | (data[2] << 8)) % (rest.size() + 1);
    const std::string_view originalBytes = rest.substr(0, length);
    const std::string_view ops = rest.substr(length);

    CheckCodec(originalBytes);
    CheckEncodingText(ops, static_cast<unsigned char>(data[0]) >> 2);

    Document original = Document::FromBytes(originalBytes);
    original.SetEncoding((data[0] & 2) ? TextEncoding::Utf8 : TextEncoding::Cp932);
    CheckUnchanged(original);

    Edits shown{Shown(original), original.EndsWithBreak()};
    const Edits edits = ApplyEdits(ops, shown);
    CheckEdited(original, Join(edits.lines, lfOnly ? "\n" : "\r\n", edits.finalBreak));
    return 0;
}
