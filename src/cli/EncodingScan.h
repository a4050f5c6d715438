#pragma once

#include "engine/TextEncoding.h"

namespace dotshift::cli {

// Reads a regular file from its current offset to the end, or until its encoding is certain,
// and decides it; the offset is left where it was. Throws ReadError.
TextEncoding ScanEncoding(int fd);

}  // namespace dotshift::cli
