#pragma once

#include <string>
#include <string_view>

namespace dotshift::cli {

// A JSON string: quotes, backslashes and control characters escaped; a byte that is not part of
// valid UTF-8 (a CP932 file name) as U+FFFD, so that every line is valid JSON.
std::string JsonString(std::string_view text);

// The report's "file" member, and for a name that is not UTF-8 its exact bytes in "file_hex".
std::string JsonFileMembers(std::string_view name);

// The same for another member's name, e.g. "source" and "source_hex".
std::string JsonFileMembers(std::string_view member, std::string_view name);

}  // namespace dotshift::cli
