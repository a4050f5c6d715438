#pragma once

#include <cstddef>
#include <string_view>

#include "app/ProgramText.h"

namespace dotshift {

// The main window's document: the loaded source, whose lines a run replaces in order from the
// first. The new lines are kept apart from the source, so neither is ever moved or copied, and a
// view sees every line as it stands: replaced or not yet.
class RunDocument {
public:
    // The source; no line is replaced yet.
    void Load(ProgramText source);
    void Clear();

    std::size_t LineCount() const noexcept { return source_.LineCount(); }
    std::string_view Line(std::size_t i) const noexcept
    {
        return i < replaced_.LineCount() ? replaced_.Line(i) : source_.Line(i);
    }
    TextEncoding Encoding() const noexcept { return source_.Encoding(); }
    const ProgramText& Source() const noexcept { return source_; }

    std::size_t ReplacedCount() const noexcept { return replaced_.LineCount(); }
    // The lines replaced so far, each followed by CR LF.
    const ProgramText& Replaced() const noexcept { return replaced_; }
    // Replaces the next lines by converted lines, each followed by CR LF (the last may lack it).
    void ReplaceNextLines(std::string_view crLfLines) { replaced_.AppendLines(crLfLines); }
    // Takes the text as it stands (lines not replaced as they were), with the source's final
    // break and encoding, and leaves the document empty.
    ProgramText TakeReplaced();

private:
    ProgramText source_;
    ProgramText replaced_;
};

}  // namespace dotshift
