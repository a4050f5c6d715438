#include "cli/JsonText.h"

namespace dotshift::cli {

namespace {

// The length of a valid UTF-8 sequence at the start of `text`, or 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text.substr(at));
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace

// A JSON string: quotes, backslashes and control characters escaped; a byte that is not part of
// valid UTF-8 (a CP932 file name) as U+FFFD, so that every line is valid JSON.
std::string JsonString(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string json = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += kHex[byte >> 4];
            json += kHex[byte & 15];
        } else if (byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text.substr(at));
            if (length == 0) {
                json += "\uFFFD";  // as UTF-8 bytes
                ++at;
            } else {
                json.append(text.substr(at, length));
                at += length;
            }
            continue;
        } else {
            json += c;
        }
        ++at;
    }
    return json + "\"";
}

// The report's "file" member, and for a name that is not UTF-8 its exact bytes in "file_hex".
std::string JsonFileMembers(std::string_view name)
{
    return JsonFileMembers("file", name);
}

std::string JsonFileMembers(std::string_view member, std::string_view name)
{
    std::string members = "\"" + std::string(member) + "\":" + JsonString(name);
    if (!IsUtf8(name)) {
        static constexpr char kHex[] = "0123456789abcdef";
        members += ",\"" + std::string(member) + "_hex\":\"";
        for (const char c : name) {
            const auto byte = static_cast<unsigned char>(c);
            members += kHex[byte >> 4];
            members += kHex[byte & 15];
        }
        members += '"';
    }
    return members;
}

}  // namespace dotshift::cli
