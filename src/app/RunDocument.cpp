#include "app/RunDocument.h"

#include <utility>

namespace dotshift {

void RunDocument::Load(ProgramText source)
{
    source_ = std::move(source);
    replaced_ = ProgramText{};
    replaced_.SetEncoding(source_.Encoding());
    replaced_.SetEndsWithBreak(source_.EndsWithBreak());
    // Converted lines grow a little (a point, leading zeros): room for a quarter more, which
    // costs nothing while unused, so the new text is never copied as it grows.
    replaced_.Reserve(source_.ByteCount() + source_.ByteCount() / 4 + 2 * source_.LineCount(),
                      source_.LineCount());
}

void RunDocument::Clear()
{
    source_ = ProgramText{};
    replaced_ = ProgramText{};
}

ProgramText RunDocument::TakeReplaced()
{
    while (replaced_.LineCount() < source_.LineCount()) {
        replaced_.AppendLine(source_.Line(replaced_.LineCount()));
    }
    ProgramText text = std::move(replaced_);
    Clear();
    return text;
}

}  // namespace dotshift
