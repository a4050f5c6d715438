#pragma once

#include <sys/types.h>

#include <string>

namespace dotshift::files {

// What a file that is not a regular file is, for messages: "a FIFO", "a folder", ...
std::string FileKindName(mode_t mode);

// "not a regular file (a FIFO)"
std::string NotARegularFileReason(mode_t mode);

}  // namespace dotshift::files
