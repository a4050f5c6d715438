#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotshift {

// A profile-style INI text: "[Section]" lines and "key=value" lines. Names are compared without
// regard to ASCII letter case, blanks around names and values do not count, and the first match
// wins. Writing a key replaces its line, adds a missing key at the end of its section and a
// missing section at the end; every other line stays as it was, byte for byte, with its own line
// break (CR LF, LF, a lone CR, or none at the end): lines are kept as the file's bytes and decoded
// only to be read. Texts are UTF-8 in memory.
class SettingsFile {
public:
    // CP932 bytes, or UTF-8 when they begin with a UTF-8 byte-order mark. Any bytes load.
    static SettingsFile FromBytes(std::string_view bytes);

    // The lines, each with its own break (CR LF for the lines written here), in the file's
    // encoding: CP932, or UTF-8 with a byte-order mark once a text could not be written in CP932,
    // so that nothing is lost. Lines that are not the program's keep their bytes either way.
    std::string ToBytes() const;

    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    // A value is cut at a line break: one must never add a line (and with it any key) of its own.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    // The lines decoded, for inspection.
    const std::vector<std::string>& Lines() const noexcept { return text_; }

private:
    std::string Decoded(const std::string& line) const;
    void ConvertToUtf8();

    struct Line {
        std::string bytes;      // as in the file, without the break
        std::string lineBreak;  // "\r\n", "\n", "\r", or none after the last line
        bool written = false;   // by Write, in the file's encoding of the time
    };
    void Insert(std::size_t at, Line line, std::string text);

    std::vector<Line> lines_;
    std::vector<std::string> text_;  // the same lines decoded, for reading
    bool utf8_ = false;
};

// Values of at most this many CP932 bytes are read; longer ones are cut.
inline constexpr std::size_t kMaxValueBytes = 2047;

// A text key: its value (cut to kMaxValueBytes), also when empty; the default when absent.
std::string ReadText(const SettingsFile& file, std::string_view section, std::string_view key,
                     std::string_view fallback);

// An integer key: decimal with an optional sign, or "0x"/"0X" and hexadecimal digits (more than
// two characters); absent, empty or anything else gives the default.
std::int32_t ReadInteger(const SettingsFile& file, std::string_view section, std::string_view key,
                         std::int32_t fallback);

// The integer reading rule on a text; nothing when the text is no integer.
std::optional<std::int32_t> ParseSettingsInteger(std::string_view text);

}  // namespace dotshift
