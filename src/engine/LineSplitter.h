#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace dotshift {

enum class LineBreak : unsigned char { None, CrLf, Lf, Cr };

inline std::string_view LineBreakBytes(LineBreak lineBreak)
{
    switch (lineBreak) {
        case LineBreak::CrLf:
            return "\r\n";
        case LineBreak::Lf:
            return "\n";
        case LineBreak::Cr:
            return "\r";
        case LineBreak::None:
            break;
    }
    return {};
}

// The first CR or LF in [from, to), or null: one pass for both, as a line is read once.
const char* FindLineBreak(const char* from, const char* to) noexcept;

// Splits a byte stream into lines at CR LF, a lone LF and a lone CR, chunk by chunk, so that a
// break split across two chunks is still one break. An empty line after a final break is no line.
class LineSplitter {
public:
    // Calls sink(std::string_view line, LineBreak lineBreak) for every line that `chunk` completes.
    template <class Sink>
    void Feed(std::string_view chunk, Sink&& sink);

    // Ends the stream: hands on a last line that has no break.
    template <class Sink>
    void Finish(Sink&& sink);

    bool SawBytes() const noexcept { return sawBytes_; }

private:
    // Empties the partial line; a long line's room is given back, as the lines after it may all
    // be short.
    void ClearPartial()
    {
        if (partial_.capacity() > kKeptPartialBytes) {
            std::string().swap(partial_);
        } else {
            partial_.clear();
        }
    }
    static constexpr std::size_t kKeptPartialBytes = 1 << 20;

    // A partial line that outgrows a megabyte gets room for a long one at once: room not touched
    // costs no memory, and the buffers a line outgrows step by step stay behind in the heap.
    void MakeRoom(std::size_t more)
    {
        const std::size_t needed = partial_.size() + more;
        if (needed > partial_.capacity() && needed > kKeptPartialBytes) {
            partial_.reserve(std::max({needed, 2 * partial_.capacity(), kLongLineRoom}));
        }
    }
    static constexpr std::size_t kLongLineRoom = std::size_t{64} << 20;

    std::string partial_;
    bool pendingCr_ = false;
    bool sawBytes_ = false;
};

template <class Sink>
void LineSplitter::Feed(std::string_view chunk, Sink&& sink)
{
    if (chunk.empty()) {
        return;
    }
    sawBytes_ = true;
    std::size_t pos = 0;
    if (pendingCr_) {
        pendingCr_ = false;
        if (chunk[0] == '\n') {
            sink(std::string_view(partial_), LineBreak::CrLf);
            pos = 1;
        } else {
            sink(std::string_view(partial_), LineBreak::Cr);
        }
        ClearPartial();
    }
    const char* data = chunk.data();
    const std::size_t size = chunk.size();
    while (pos < size) {
        const char* brk = FindLineBreak(data + pos, data + size);
        if (!brk) {
            MakeRoom(size - pos);
            partial_.append(data + pos, size - pos);
            return;
        }
        const auto at = static_cast<std::size_t>(brk - data);
        std::string_view line(data + pos, at - pos);
        if (!partial_.empty()) {
            MakeRoom(line.size());
            partial_.append(line);
            line = partial_;
        }
        if (*brk == '\n') {
            sink(line, LineBreak::Lf);
            pos = at + 1;
        } else if (at + 1 < size) {
            const bool crLf = data[at + 1] == '\n';
            sink(line, crLf ? LineBreak::CrLf : LineBreak::Cr);
            pos = at + (crLf ? 2 : 1);
        } else {
            // A CR at the chunk's end: whether an LF follows is for the next chunk to say.
            if (partial_.empty()) {
                partial_.assign(line);
            }
            pendingCr_ = true;
            return;
        }
        ClearPartial();
    }
}

template <class Sink>
void LineSplitter::Finish(Sink&& sink)
{
    if (pendingCr_) {
        sink(std::string_view(partial_), LineBreak::Cr);
    } else if (!partial_.empty()) {
        sink(std::string_view(partial_), LineBreak::None);
    }
    ClearPartial();
    pendingCr_ = false;
}

}  // namespace dotshift
