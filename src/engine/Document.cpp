/*
 * Splits a file's bytes into lines without their breaks and joins them again, so every break comes
 * out as CR LF whatever it was.
 */
#include "engine/Document.h"

#include "engine/LineSplitter.h"

namespace dotshift {

Document Document::FromBytes(std::string_view bytes)
{
    Document document;
    LineBreak lastBreak = LineBreak::None;
    auto sink = [&](std::string_view line, LineBreak lineBreak) {
        document.lines_.emplace_back(line);
        lastBreak = lineBreak;
    };
    LineSplitter splitter;
    splitter.Feed(bytes, sink);
    splitter.Finish(sink);
    // The sink keeps only the latest break, so after Finish this tells whether the last line had
    // one.
    document.endsWithBreak_ = lastBreak != LineBreak::None;
    return document;
}

std::string Document::ToBytes() const
{
    std::size_t size = 0;
    for (const auto& line : lines_) {
        // Two spare bytes per line cover its CR LF.
        size += line.size() + 2;
    }
    std::string bytes;
    bytes.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        bytes += lines_[i];
        if (i + 1 < lines_.size() || endsWithBreak_) {
            bytes += "\r\n";
        }
    }
    return bytes;
}

void Document::Clear()
{
    lines_.clear();
    endsWithBreak_ = false;
    encoding_ = TextEncoding::Cp932;
}

}  // namespace dotshift
