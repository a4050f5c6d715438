/*
 * Builds and extends a text held as one block of bytes with a table of line starts. The table has
 * one entry more than there are lines, the last being the end of the text, so two neighbouring
 * entries bound a line together with its break. Loading fills the table in one pass, appending
 * extends block and table in step, and reading a line only cuts a view out of the block. Such
 * views hold until the block is next changed. Writing out copies the text only when the held
 * breaks do not already serve.
 */
#include "app/ProgramText.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "app/HugePages.h"
#include "engine/Document.h"
#include "engine/LineSplitter.h"

namespace dotshift {

namespace {

// Line starts are stored in 32 bits, and the largest of them is the end of the text itself.
constexpr std::size_t kMostBytes = std::numeric_limits<std::uint32_t>::max();

// Callers run this before they touch the text, so a throw leaves it as it was and the casts to 32
// bits never wrap.
void CheckSize(std::size_t bytes)
{
    if (bytes > kMostBytes) {
        throw std::length_error("a program text of more than 4 GB");
    }
}

}  // namespace

ProgramText& ProgramText::operator=(ProgramText&& other) noexcept
{
    // Without this test, moving a text onto itself would lose its bytes in the swap.
    if (this != &other) {
        std::string().swap(bytes_);
        bytes_ = std::move(other.bytes_);
        starts_ = std::move(other.starts_);
        allBreaksCrLf_ = other.allBreaksCrLf_;
        endsWithBreak_ = other.endsWithBreak_;
        encoding_ = other.encoding_;
    }
    return *this;
}

ProgramText ProgramText::FromBytes(std::string bytes, const std::function<bool()>& keepGoing)
{
    CheckSize(bytes.size());
    ProgramText text;
    // Room for lines of eight bytes on average, which costs nothing where programs have longer
    // ones: the offsets then never move as they grow.
    text.starts_.reserve(bytes.size() / 8 + 2);
    AdviseHugePages(text.starts_.data(), text.starts_.capacity() * sizeof(std::uint32_t));
    text.starts_.push_back(0);
    std::size_t next = 0;
    LineBreak lastBreak = LineBreak::None;
    // Each line adds the offset just past its break: "ab\r\nc" gives the table 0, 4, 5.
    auto sink = [&](std::string_view line, LineBreak lineBreak) {
        next += line.size() + LineBreakBytes(lineBreak).size();
        text.starts_.push_back(static_cast<std::uint32_t>(next));
        text.allBreaksCrLf_ =
            text.allBreaksCrLf_ && (lineBreak == LineBreak::CrLf || lineBreak == LineBreak::None);
        lastBreak = lineBreak;
    };
    // Pieces of a few megabytes, between which `keepGoing` is asked.
    constexpr std::size_t kPiece = 4 << 20;
    LineSplitter splitter;
    bool stopped = false;
    for (std::size_t at = 0; at < bytes.size() && !stopped; at += kPiece) {
        // Asked before the first piece too, so a refusal at once gives a text without lines.
        stopped = keepGoing && !keepGoing();
        if (!stopped) {
            splitter.Feed(std::string_view(bytes).substr(at, kPiece), sink);
        }
    }
    if (stopped) {
        bytes.resize(next);  // the lines found whole
    } else {
        // One splitter serves all pieces, so a line may straddle two of them; the line still open
        // after the last piece comes out here.
        splitter.Finish(sink);
    }
    if (text.starts_.size() == 1) {
        text.starts_.clear();
    }
    text.endsWithBreak_ = lastBreak != LineBreak::None;
    text.bytes_ = std::move(bytes);
    return text;
}

// Needs i < LineCount(), since the entry after i is read as well.
std::string_view ProgramText::Line(std::size_t i) const noexcept
{
    const char* begin = bytes_.data() + starts_[i];
    const char* end = bytes_.data() + starts_[i + 1];
    // A line holds no break, so what ends it here is its own break.
    if (end > begin && end[-1] == '\n') {
        --end;
    }
    if (end > begin && end[-1] == '\r') {
        --end;
    }
    return {begin, static_cast<std::size_t>(end - begin)};
}

std::string_view ProgramText::LineWithBreak(std::size_t i) const noexcept
{
    if (i + 1 == LineCount() && !endsWithBreak_) {
        return Line(i);  // appended lines hold a break the text does not end with
    }
    return {bytes_.data() + starts_[i], starts_[i + 1] - starts_[i]};
}

void ProgramText::AppendLines(std::string_view crLfLines)
{
    if (crLfLines.empty()) {
        return;
    }
    // The 2 is for the CR LF a last line may still need.
    CheckSize(bytes_.size() + crLfLines.size() + 2);
    if (starts_.empty()) {
        starts_.push_back(0);
    }
    const std::size_t first = bytes_.size();
    bytes_.append(crLfLines);
    if (bytes_.back() != '\n') {
        bytes_.append("\r\n");
    }
    // The block now ends with LF, so the search always finds one. Appending "A\r\nB" to 10 bytes
    // adds the starts 13 and 16.
    for (std::size_t at = first; at < bytes_.size(); ++at) {
        const void* end = std::memchr(bytes_.data() + at, '\n', bytes_.size() - at);
        at = static_cast<std::size_t>(static_cast<const char*>(end) - bytes_.data());
        starts_.push_back(static_cast<std::uint32_t>(at + 1));
    }
}

void ProgramText::AppendLine(std::string_view line)
{
    // The line is entered as a single one, without a search for breaks in it.
    CheckSize(bytes_.size() + line.size() + 2);
    if (starts_.empty()) {
        starts_.push_back(0);
    }
    bytes_.append(line);
    bytes_.append("\r\n");
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

void ProgramText::Reserve(std::size_t bytes, std::size_t lines)
{
    bytes_.reserve(bytes_.size() + bytes);
    // One more for the leading 0 that a still empty table gets.
    starts_.reserve(starts_.size() + lines + 1);
    AdviseHugePages(bytes_.data() + bytes_.size(), bytes_.capacity() - bytes_.size());
    AdviseHugePages(starts_.data() + starts_.size(),
                    (starts_.capacity() - starts_.size()) * sizeof(std::uint32_t));
}

std::string_view ProgramText::Bytes(std::string& storage) const
{
    if (LineCount() == 0) {
        return {};
    }
    const bool lastLineBroken = bytes_.back() == '\n' || bytes_.back() == '\r';
    if (allBreaksCrLf_ && lastLineBroken == endsWithBreak_) {
        return bytes_;
    }
    // Appended lines hold a final CR LF even when the text is not to end with one; the view leaves
    // those two bytes out.
    if (allBreaksCrLf_ && lastLineBroken) {
        return std::string_view(bytes_).substr(0, bytes_.size() - 2);
    }
    storage.clear();
    // Turning a lone LF or CR into CR LF adds one byte a line, and a missing final break two.
    storage.reserve(bytes_.size() + LineCount() + 2);
    for (std::size_t i = 0; i < LineCount(); ++i) {
        storage += Line(i);
        if (i + 1 < LineCount() || endsWithBreak_) {
            storage += "\r\n";
        }
    }
    return storage;
}

Document ProgramText::ToDocument() const
{
    Document document;
    document.Lines().reserve(LineCount());
    for (std::size_t i = 0; i < LineCount(); ++i) {
        document.Lines().emplace_back(Line(i));
    }
    document.SetEndsWithBreak(endsWithBreak_);
    document.SetEncoding(encoding_);
    return document;
}

}  // namespace dotshift
