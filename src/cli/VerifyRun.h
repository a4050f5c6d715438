#pragma once

#include <cstdio>

#include "cli/CliOptions.h"

namespace dotshift::cli {

// Exit statuses of a verification.
inline constexpr int kVerifiedSame = 0;
inline constexpr int kVerifyFailed = 1;
inline constexpr int kVerifiedDifferent = 4;

// Proves that options.verifyResult commands the values options.verifySource does under the
// options: every finding as "RESULT:LINE:COLUMN: ..." and a last line on `out`, errors on
// `errors`, the findings as JSON Lines to --report. Returns the exit status.
int RunVerify(const CliOptions& options, std::FILE* out, std::FILE* errors);

}  // namespace dotshift::cli
