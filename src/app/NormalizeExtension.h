#pragma once

#include <string>

namespace dotshift {

// An extension typed by the user as a file pattern: "abc" and ".abc" give "*.abc"; a text that
// already holds "*." stays as it is.
std::string NormalizeExtension(const std::string& text);

}  // namespace dotshift
