#include "engine/NumberError.h"

namespace dotshift {

std::string NotANumberMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' は浮動小数点数ではありません";
    return message;
}

NumberError::NumberError(std::string text, std::string word)
    : std::runtime_error(NotANumberMessage(text)), text_(std::move(text)), word_(std::move(word))
{
}

}  // namespace dotshift
