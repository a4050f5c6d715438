#pragma once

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

}  // namespace dotshift
