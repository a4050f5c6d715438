#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TextEncoding.h"

namespace dotshift {

class Document;

// A program's text as one block of bytes and the places where its lines begin, so that a
// million-line program costs two allocations rather than a million. Lines are split as a Document
// splits them (at CR LF, a lone LF and a lone CR; an empty line after a final break is no line)
// and never hold a break. Offsets are 32 bits: sources are at most 256 MB, and no conversion
// makes a text more than eight times longer.
class ProgramText {
public:
    ProgramText() = default;
    ProgramText(const ProgramText&) = default;
    ProgramText(ProgramText&&) noexcept = default;
    ProgramText& operator=(const ProgramText&) = default;
    // The text held before goes, room and all: a std::string keeps its room when a short one
    // is moved over it, and `text = ProgramText{}` would keep a million-line text's memory.
    ProgramText& operator=(ProgramText&& other) noexcept;

    // Takes the bytes as they are and finds their lines. `keepGoing`, when given, is asked now
    // and then; once it says no, the text ends where the search for lines stopped.
    static ProgramText FromBytes(std::string bytes,
                                 const std::function<bool()>& keepGoing = nullptr);

    std::size_t LineCount() const noexcept { return starts_.empty() ? 0 : starts_.size() - 1; }
    std::string_view Line(std::size_t i) const noexcept;
    // The line with the break that ends it, as held (nothing after the last line of a text that
    // does not end with a break).
    std::string_view LineWithBreak(std::size_t i) const noexcept;
    // The bytes of all lines and their breaks, as held.
    std::size_t ByteCount() const noexcept { return bytes_.size(); }
    std::string_view HeldBytes() const noexcept { return bytes_; }

    // Adds a line at the end, followed by CR LF.
    void AppendLine(std::string_view line);
    // Adds lines at the end, as a conversion writes them: each followed by CR LF, which a last
    // one without it gets.
    void AppendLines(std::string_view crLfLines);
    // Room for that many more bytes of lines (breaks included) and lines, so that appending them
    // never copies what is there; room that stays unused costs no memory.
    void Reserve(std::size_t bytes, std::size_t lines);

    bool EndsWithBreak() const noexcept { return endsWithBreak_; }
    void SetEndsWithBreak(bool value) noexcept { endsWithBreak_ = value; }
    TextEncoding Encoding() const noexcept { return encoding_; }
    void SetEncoding(TextEncoding encoding) noexcept { encoding_ = encoding; }

    // The file's bytes: the lines joined with CR LF, the last one followed by a break exactly when
    // EndsWithBreak(). A view into the text itself when its breaks are all CR LF (as those of
    // appended lines are), otherwise joined into `storage`.
    std::string_view Bytes(std::string& storage) const;

    // The same lines as a Document, for code that works on one.
    Document ToDocument() const;

private:
    std::string bytes_;
    std::vector<std::uint32_t> starts_;  // line i is [starts_[i], starts_[i + 1]) less its break
    bool allBreaksCrLf_ = true;
    bool endsWithBreak_ = false;
    TextEncoding encoding_ = TextEncoding::Cp932;
};

}  // namespace dotshift
