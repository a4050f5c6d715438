#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dotshift {

// A word whose number cannot be read. The line it was found in stays unchanged.
class NumberError : public std::runtime_error {
public:
    // text: what was read as the number; word: the address letter with the number as written.
    NumberError(std::string text, std::string word);

    const std::string& Text() const noexcept { return text_; }
    const std::string& Word() const noexcept { return word_; }

private:
    std::string text_;
    std::string word_;
};

// "'%s' は浮動小数点数ではありません" for the given text.
std::string NotANumberMessage(std::string_view text);

// A word or number as a message shows it: the text itself up to `limit` bytes, else its first
// `limit` bytes and "…". A word of a million digits must not flood a terminal or a report. Cuts
// bytes: for ASCII texts, as words are (a letter, digits, points, signs and blanks).
std::string Shortened(std::string_view text, std::size_t limit = 80);

}  // namespace dotshift
