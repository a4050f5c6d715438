#pragma once

#include <cstdio>

#include "cli/CliOptions.h"

namespace dotshift::cli {

// Converts every input as the options say, reporting failures on `errors` as "FILE:LINE: ..." and
// going on with the next file. Returns the exit status: 0 all converted, 1 any failed.
int RunBatch(const CliOptions& options, std::FILE* errors);

}  // namespace dotshift::cli
