#include "engine/Cp932.h"

#include "engine/Cp932Chars.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace dotshift {

namespace {

constexpr char32_t kEscapeBase = 0xF700;

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts as much as it can, appending to out. Returns the errno that stopped it (0 at the
    // end); `in` is advanced past what was converted.
    int Convert(std::string_view& in, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (!in.empty()) {
            const std::size_t room = in.size() * 4 + 16;
            const std::size_t before = out.size();
            out.resize(before + room);
            char* src = const_cast<char*>(in.data());
            std::size_t srcLeft = in.size();
            char* dst = out.data() + before;
            std::size_t dstLeft = room;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.resize(before + (room - dstLeft));
            in.remove_prefix(in.size() - srcLeft);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                return errno;
            }
        }
        return 0;
    }

private:
    iconv_t cd_;
};

Iconv& Decoder()
{
    thread_local Iconv decoder("UTF-8", "CP932");
    return decoder;
}

Iconv& Encoder()
{
    thread_local Iconv encoder("CP932", "UTF-8");
    return encoder;
}

void AppendUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the UTF-8 character at the start of text, 0 when it is not valid UTF-8.
std::size_t Utf8CharLength(std::string_view text, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(text[0]);
    std::size_t len = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (text.size() < len) {
        return 0;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    return len;
}

bool IsEscape(char32_t cp)
{
    return cp >= kEscapeBase && cp <= kEscapeBase + 0xFF;
}

// Encodes a stretch without escapes; reports the first character that has no code of its own.
std::optional<Unencodable> EncodeStretch(std::string_view utf8, std::size_t offset,
                                         std::string& out)
{
    std::string_view rest = utf8;
    const std::size_t before = out.size();
    if (Encoder().Convert(rest, out) == 0) {
        // iconv maps some characters to look-alikes (the yen sign to a backslash): a code that
        // does not decode back to the same text is no code of that text.
        std::string check = Cp932ToUtf8(std::string_view(out).substr(before));
        if (check == utf8) {
            return std::nullopt;
        }
        rest = utf8;
        out.resize(before);
    } else {
        out.resize(before);
        rest = utf8;
    }
    // Slow path: one character at a time, to name the one that fails.
    while (!rest.empty()) {
        char32_t cp = 0;
        const std::size_t len = Utf8CharLength(rest, cp);
        const std::size_t at = offset + (utf8.size() - rest.size());
        if (len == 0) {
            return Unencodable{std::string(rest.substr(0, 1)), at};
        }
        const std::string_view one = rest.substr(0, len);
        std::string_view in = one;
        std::string code;
        if (Encoder().Convert(in, code) != 0 || Cp932ToUtf8(code) != one) {
            return Unencodable{std::string(one), at};
        }
        out += code;
        rest.remove_prefix(len);
    }
    return std::nullopt;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932)
{
    std::string out;
    out.reserve(cp932.size() + cp932.size() / 2);
    std::string_view rest = cp932;
    while (!rest.empty()) {
        if (Decoder().Convert(rest, out) == 0) {
            break;
        }
        // EILSEQ or EINVAL: the front starts no valid code. A lead byte with a second byte is
        // one character even where CP932 assigns it nothing, so both bytes are kept as they are:
        // decoding must never start afresh on a second byte.
        const bool pair = rest.size() >= 2 &&
                          IsCp932LeadByte(static_cast<unsigned char>(rest[0])) &&
                          IsCp932TrailByte(static_cast<unsigned char>(rest[1]));
        const std::size_t bad = pair ? 2 : 1;
        for (std::size_t i = 0; i < bad; ++i) {
            AppendUtf8(kEscapeBase + static_cast<unsigned char>(rest[i]), out);
        }
        rest.remove_prefix(bad);
    }
    return out;
}

Cp932Encoding Utf8ToCp932(std::string_view utf8)
{
    Cp932Encoding result;
    result.bytes.reserve(utf8.size());
    std::size_t stretchBegin = 0;
    std::size_t pos = 0;
    bool hasRawBytes = false;
    while (pos <= utf8.size()) {
        char32_t cp = 0;
        std::size_t len = 0;
        if (pos < utf8.size()) {
            len = Utf8CharLength(utf8.substr(pos), cp);
            if (len == 0) {
                len = 1;  // invalid UTF-8 goes to the encoder, which names it
                cp = 0;
            }
        }
        if (pos == utf8.size() || IsEscape(cp)) {
            if (pos > stretchBegin) {
                result.failure = EncodeStretch(utf8.substr(stretchBegin, pos - stretchBegin),
                                               stretchBegin, result.bytes);
                if (result.failure) {
                    result.bytes.clear();
                    return result;
                }
            }
            if (pos == utf8.size()) {
                break;
            }
            result.bytes.push_back(static_cast<char>(cp - kEscapeBase));
            hasRawBytes = true;
            stretchBegin = pos + len;
        }
        pos += len;
    }
    if (hasRawBytes) {
        // A kept byte may be a character of its own, or join the byte after it into one: then
        // the bytes would not read back as this text, and the character that changes is named.
        const std::string decoded = Cp932ToUtf8(result.bytes);
        if (decoded != utf8) {
            std::size_t at = static_cast<std::size_t>(
                std::mismatch(utf8.begin(), utf8.end(), decoded.begin(), decoded.end()).first -
                utf8.begin());
            at = std::min(at, utf8.size() - 1);
            while (at > 0 && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) {
                --at;
            }
            char32_t cp = 0;
            const std::size_t len = std::max<std::size_t>(Utf8CharLength(utf8.substr(at), cp), 1);
            result.failure = Unencodable{std::string(utf8.substr(at, len)), at};
            result.bytes.clear();
        }
    }
    return result;
}

std::string CutToCp932Bytes(std::string_view utf8, std::size_t limit)
{
    // No encodable character takes more bytes in CP932 than in UTF-8.
    if (utf8.size() <= limit) {
        return std::string(utf8);
    }
    const Cp932Encoding encoded = Utf8ToCp932(utf8);
    if (encoded.failure) {
        std::size_t pos = 0;
        while (pos < utf8.size()) {
            char32_t cp = 0;
            const std::size_t len = std::max<std::size_t>(Utf8CharLength(utf8.substr(pos), cp), 1);
            if (pos + len > limit) {
                break;
            }
            pos += len;
        }
        return std::string(utf8.substr(0, pos));
    }
    if (encoded.bytes.size() <= limit) {
        return std::string(utf8);
    }
    std::size_t pos = 0;
    while (pos < limit) {
        const std::size_t len =
            IsCp932LeadByte(static_cast<unsigned char>(encoded.bytes[pos])) ? 2 : 1;
        if (pos + len > limit) {
            break;
        }
        pos += len;
    }
    return Cp932ToUtf8(std::string_view(encoded.bytes).substr(0, pos));
}

}  // namespace dotshift
