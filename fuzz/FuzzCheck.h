#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Invariant checks of the fuzz targets. A failed check prints what it expected and aborts, which
// libFuzzer reports as a crash with the input that caused it; the replay runner names the file.
namespace dotshift::fuzz {

// The input the replay runner is running, for the failure message; empty under libFuzzer.
inline std::string currentInput;

// Bytes as a C string literal would spell them, so that any byte shows in a message.
inline std::string Escaped(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out + "\"";
}

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail)
{
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
    if (!detail.empty()) {
        std::fprintf(stderr, "  %s\n", detail.c_str());
    }
    if (!currentInput.empty()) {
        std::fprintf(stderr, "  input: %s\n", currentInput.c_str());
    }
    std::fflush(stderr);
    std::abort();
}

}  // namespace dotshift::fuzz

// FUZZ_CHECK(condition, detail): `detail` is any expression giving a std::string, evaluated only
// when the condition fails.
#define FUZZ_CHECK(condition, detail)                                         \
    do {                                                                      \
        if (!(condition)) {                                                   \
            ::dotshift::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
        }                                                                     \
    } while (false)
