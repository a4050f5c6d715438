/*
 * Compares the pane's text with the document from both ends, copies the stored bytes of the lines
 * that match and encodes those in between.
 */
#include "engine/EditedText.h"

#include <algorithm>
#include <vector>

#include "engine/Cp932.h"

namespace dotshift {

EditedTextBytes EncodeEditedText(const Document& original, std::string_view editedUtf8)
{
    const Document edited = Document::FromBytes(editedUtf8);
    const auto& before = original.Lines();
    const auto& after = edited.Lines();

    // Unchanged lines found as a common start and a common end; what lies between was edited.
    const TextEncoding encoding = original.Encoding();
    auto same = [&](std::size_t a, std::size_t b) {
        return DecodeToUtf8(before[a], encoding) == after[b];
    };
    std::size_t head = 0;
    const std::size_t common = std::min(before.size(), after.size());
    while (head < common && same(head, head)) {
        ++head;
    }
    std::size_t tail = 0;
    // The bound keeps the two runs apart: with lines A, A before and a single A after, head is 1
    // and tail stays 0, so no line counts twice.
    while (tail < common - head && same(before.size() - 1 - tail, after.size() - 1 - tail)) {
        ++tail;
    }

    EditedTextBytes result;
    std::string& bytes = result.bytes;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < head) {
            bytes += before[i];
        } else if (i >= after.size() - tail) {
            // Counted from the end, since an edit may shift line numbers: with 5 lines before and
            // 6 after, i = 5 takes before[4].
            bytes += before[before.size() - (after.size() - i)];
        } else {
            if (encoding == TextEncoding::Utf8) {
                bytes += after[i];  // the pane's text is UTF-8 already
            } else if (Cp932Encoding encoded = Utf8ToCp932(after[i]); encoded.failure) {
                // One unsavable character drops everything built so far, so a result with a
                // problem never carries half a text.
                result.bytes.clear();
                result.problem = EditedTextBytes::Problem{i + 1, encoded.failure->character};
                return result;
            } else {
                bytes += encoded.bytes;
            }
        }
        if (i + 1 < after.size() || edited.EndsWithBreak()) {
            bytes += "\r\n";
        }
    }
    return result;
}

std::string UnsavableCharacterMessage(const EditedTextBytes::Problem& problem)
{
    return std::to_string(problem.line) + "行目の文字「" + problem.character +
           "」は Shift-JIS (CP932) で保存できません。";
}

}  // namespace dotshift
