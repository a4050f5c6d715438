#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/NumberError.h"

namespace dotshift::cli {

// A file name as a message shows it on one line: control characters (a line break, a tab, an
// escape) are written as \n, \t, \x1b, and a backslash as \\, so nothing in a name can break a
// message in two or drive the terminal.
std::string PrintableName(std::string_view name);

using dotshift::Shortened;  // the engine's: messages shorten words alike everywhere

}  // namespace dotshift::cli
