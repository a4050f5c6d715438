// What a test has written to a temporary stdio file so far.
#pragma once

#include <cstdio>
#include <string>

namespace dotshift::testing {

// Reads the whole file; later writes go after what was read.
inline std::string FileContents(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text += static_cast<char>(c);
    }
    std::fseek(file, 0, SEEK_END);
    return text;
}

}  // namespace dotshift::testing
