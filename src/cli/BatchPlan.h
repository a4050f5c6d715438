#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/FileJob.h"

namespace dotshift::cli {

struct BatchPlan {
    std::vector<FileJob> jobs;     // in input order
    std::uint64_t totalBytes = 0;  // of the regular files among the inputs, for the progress bar
};

// Decides where each input's result goes and which inputs touch the same file. Looks at the
// files (stat), changes nothing.
BatchPlan PlanBatch(const CliOptions& options);

// Why the report file may not be written: it is one of the inputs or outputs, by any path or
// link, and writing it would replace that program. Nothing when it is another file.
std::optional<std::string> ReportCollision(const CliOptions& options, const BatchPlan& plan);

}  // namespace dotshift::cli
