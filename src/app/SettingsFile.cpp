/*
 * Reads and changes a settings file of sections and key=value lines without disturbing the lines
 * it does not write. Each line is held twice under the same index: its bytes as in the file, which
 * are written back, and its UTF-8 text, which is searched. A byte order mark makes the file UTF-8,
 * otherwise it is CP932 until a value is written that CP932 cannot hold. The free functions at the
 * end add fallbacks, a length limit and number parsing to the plain lookup.
 */
#include "app/SettingsFile.h"

#include <charconv>
#include <limits>

#include "engine/Cp932.h"
#include "engine/LineSplitter.h"
#include "engine/TextEncoding.h"

namespace dotshift {

namespace {

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // A character other than a blank exists here, so the second search cannot fail: in "  ab " it
    // finds 3, and 3 - 2 + 1 gives length 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Only the ASCII letters A to Z match their small forms; any other byte, such as those of a
// multi-byte character, must be equal.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The section a "[name]" line opens, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    const auto close = trimmed.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // What follows the bracket is ignored: "[ Main ] x" opens the section "Main", and "[]" one
    // with an empty name.
    return Trim(trimmed.substr(1, close - 1));
}

// Both views point into the parsed line and last no longer than it does.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    // Split at the first equals sign only, so "a=b=c" has the key "a" and the value "b=c".
    return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

}  // namespace

SettingsFile SettingsFile::FromBytes(std::string_view bytes)
{
    SettingsFile file;
    file.utf8_ = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (file.utf8_) {
        bytes.remove_prefix(kUtf8Bom.size());
    }
    // CR and LF are never part of a CP932 double-byte character, so the bytes split safely.
    auto sink = [&](std::string_view line, LineBreak lineBreak) {
        // The break is stored as found, so a file that is not written to comes back byte for byte.
        file.lines_.push_back(Line{std::string(line), std::string(LineBreakBytes(lineBreak))});
        file.text_.push_back(file.Decoded(file.lines_.back().bytes));
    };
    LineSplitter splitter;
    splitter.Feed(bytes, sink);
    splitter.Finish(sink);
    return file;
}

std::string SettingsFile::ToBytes() const
{
    std::string bytes = utf8_ ? std::string(kUtf8Bom) : std::string();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        bytes += lines_[i].bytes;
        // A last line without a break keeps none, unless lines were added after it.
        bytes +=
            lines_[i].lineBreak.empty() && i + 1 < lines_.size() ? "\r\n" : lines_[i].lineBreak;
    }
    return bytes;
}

std::string SettingsFile::Decoded(const std::string& line) const
{
    return utf8_ ? line : Cp932ToUtf8(line);
}

void SettingsFile::ConvertToUtf8()
{
    // Only what this program wrote is its to re-encode; other lines keep their bytes.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The text is UTF-8 already, so only the bytes have to follow it.
        if (lines_[i].written) {
            lines_[i].bytes = text_[i];
        }
    }
    utf8_ = true;
}

// The only way to add a line once the file is loaded; it keeps both vectors in step.
void SettingsFile::Insert(std::size_t at, Line line, std::string text)
{
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
}

std::optional<std::string> SettingsFile::Read(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    bool seenSection = false;
    for (const auto& line : text_) {
        if (const auto name = SectionName(line)) {
            if (seenSection) {
                return std::nullopt;  // only the first section of that name counts
            }
            inSection = SameName(*name, section);
            // Once this is set, the next header of whatever name ends the search.
            seenSection = inSection;
            continue;
        }
        if (!inSection) {
            continue;
        }
        // The first line with the key wins. A key with nothing after the equals sign gives an
        // empty string, not a missing value.
        if (const auto entry = ParseKeyLine(line); entry && SameName(entry->key, key)) {
            return std::string(entry->value);
        }
    }
    return std::nullopt;
}

void SettingsFile::Write(std::string_view section, std::string_view key, std::string_view value)
{
    // A break inside the value would start a line of its own in the file, so "a\nb" is written as
    // "a".
    value = value.substr(0, value.find_first_of("\r\n"));
    std::string newLine = std::string(key) + "=" + std::string(value);
    // The UTF-8 form is kept for the text, since the line itself may turn into CP932 bytes below.
    const std::string newText = newLine;
    if (!utf8_) {
        if (Cp932Encoding encoded = Utf8ToCp932(newLine); encoded.failure) {
            // The new line stays in UTF-8 then, and the file changes over to match it.
            ConvertToUtf8();
        } else {
            newLine = std::move(encoded.bytes);
        }
    }
    // The number of lines stands for a section that was not found.
    std::size_t sectionLine = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = text_[i];
        if (const auto name = SectionName(line); name && SameName(*name, section)) {
            sectionLine = i;
            break;
        }
    }
    if (sectionLine == lines_.size()) {
        const std::string header = "[" + std::string(section) + "]";  // our names are ASCII
        Insert(lines_.size(), Line{header, "\r\n", true}, header);
        // The size is read anew, as the header has just been added, so the key lands right after
        // it.
        Insert(lines_.size(), Line{std::move(newLine), "\r\n", true}, newText);
        return;
    }
    // A new key goes after the section's last line that is not blank: with the header at 0, a key
    // at 1, a blank line at 2 and the next header at 3, it is inserted at 2, before the blank
    // line.
    std::size_t lastContent = sectionLine;
    for (std::size_t i = sectionLine + 1; i < lines_.size(); ++i) {
        const std::string& line = text_[i];
        if (SectionName(line)) {
            break;
        }
        if (const auto entry = ParseKeyLine(line); entry && SameName(entry->key, key)) {
            // Only the content changes; the line keeps its place and its own break.
            lines_[i].bytes = std::move(newLine);
            lines_[i].written = true;
            text_[i] = newText;
            return;
        }
        if (!Trim(line).empty()) {
            lastContent = i;
        }
    }
    Insert(lastContent + 1, Line{std::move(newLine), "\r\n", true}, newText);
}

std::string ReadText(const SettingsFile& file, std::string_view section, std::string_view key,
                     std::string_view fallback)
{
    const auto value = file.Read(section, key);
    if (!value) {
        return std::string(fallback);
    }
    // The limit applies to a value from the file, not to the fallback, and an empty value does not
    // bring the fallback in.
    return CutToCp932Bytes(*value, kMaxValueBytes);
}

std::optional<std::int32_t> ParseSettingsInteger(std::string_view text)
{
    // A bare "0x" is too short for this branch and fails as a decimal number.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // Up to eight hexadecimal digits, taken as the 32 bits of the value.
        std::uint32_t value = 0;
        const std::string_view digits = text.substr(2);
        if (digits.size() > 8) {
            return std::nullopt;
        }
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (ec != std::errc() || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        // Eight digits can set the sign bit: 0xFFFFFFFF gives -1.
        return static_cast<std::int32_t>(value);
    }
    std::string_view digits = text;
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a plus.
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // Refuses a second sign, as in "--5", which from_chars would otherwise read as a negative
    // number.
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') {
        return std::nullopt;
    }
    // 64 bits, because the digits of -2147483648 exceed the 32-bit range until the sign is
    // applied.
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing has to reach the end of the text, so "12a" is no number.
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t ReadInteger(const SettingsFile& file, std::string_view section, std::string_view key,
                         std::int32_t fallback)
{
    const auto value = file.Read(section, key);
    if (!value) {
        return fallback;
    }
    // A value that is not a number counts like a missing one. The cut comes first, so digits past
    // the limit are not seen.
    return ParseSettingsInteger(CutToCp932Bytes(*value, kMaxValueBytes)).value_or(fallback);
}

}  // namespace dotshift
