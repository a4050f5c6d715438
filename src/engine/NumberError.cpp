/*
 * Words the error for an unreadable number and cuts long texts by bytes.
 */
#include "engine/NumberError.h"

namespace dotshift {

std::string NotANumberMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' は浮動小数点数ではありません";
    return message;
}

std::string Shortened(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) {
        return std::string(text);
    }
    return std::string(text.substr(0, limit)) + "…";
}

// The base is initialised first, so the message is built from `text` before text_ takes it over.
NumberError::NumberError(std::string text, std::string word)
    : std::runtime_error(NotANumberMessage(text)), text_(std::move(text)), word_(std::move(word))
{
}

}  // namespace dotshift
