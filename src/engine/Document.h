#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/TextEncoding.h"

namespace dotshift {

// A program's text as byte lines in its own encoding, never decoded. Lines are split at CR LF, a
// lone LF and a lone CR, and joined with CR LF when written.
class Document {
public:
    Document() = default;

    static Document FromBytes(std::string_view bytes);

    // The file's bytes: lines joined with CR LF, the last one followed by a break exactly when
    // the source's last line was.
    std::string ToBytes() const;

    std::vector<std::string>& Lines() noexcept { return lines_; }
    const std::vector<std::string>& Lines() const noexcept { return lines_; }
    std::size_t LineCount() const noexcept { return lines_.size(); }

    bool EndsWithBreak() const noexcept { return endsWithBreak_; }
    void SetEndsWithBreak(bool value) noexcept { endsWithBreak_ = value; }

    // How the bytes spell characters beyond ASCII; decided once for the whole file.
    TextEncoding Encoding() const noexcept { return encoding_; }
    void SetEncoding(TextEncoding encoding) noexcept { encoding_ = encoding; }

    void Clear();

private:
    std::vector<std::string> lines_;
    bool endsWithBreak_ = false;
    TextEncoding encoding_ = TextEncoding::Cp932;
};

}  // namespace dotshift
