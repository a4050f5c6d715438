#pragma once

#include <system_error>

namespace dotshift::cli {

// Reading a program failed.
class ReadError : public std::system_error {
public:
    explicit ReadError(int error) : std::system_error(error, std::generic_category(), "read") {}
};

}  // namespace dotshift::cli
