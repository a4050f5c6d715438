#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/InOrderOutput.h"
#include "cli/OutputFile.h"

namespace dotshift::cli {

// One input of a batch, and where its result goes.
struct FileJob {
    std::string input;    // a path, or "-" for standard input
    std::string name;     // as messages name it ("<stdin>" for standard input)
    std::string output;   // empty: standard output
    std::string refusal;  // why it is not converted at all; empty when it is
    // Earlier jobs that write a file this one reads or writes, or read a file it writes: run one
    // after the other, they would see each other's results, so this job waits for them.
    std::vector<std::size_t> waitsFor;
};

// An output file converted in whole, still to be made durable and renamed into place.
struct PendingOutput {
    std::unique_ptr<OutputFile> file;
    std::string name;         // the input, as messages name it
    std::string shownOutput;  // the output, printable
};

struct FileJobOutcome {
    bool failed = false;
    std::size_t warnings = 0;
    std::shared_ptr<PendingOutput> pending;  // with a deferred commit
};

// Converts one input as the options say and writes its result. Failures and warnings go to
// `out` as the job `index`, in the form "FILE:LINE: ..."; so do report lines when the options
// ask for a report. Never throws for a failure of the file. With `deferCommit`, an output file
// is left pending in the outcome, for CommitPendingOutput.
FileJobOutcome RunFileJob(const CliOptions& options, const FileJob& job, std::size_t index,
                          InOrderOutput& out, bool deferCommit = false);

// Makes a pending output durable and puts it in place; a failure goes to `out` as the job's.
// True when it is in place.
bool CommitPendingOutput(PendingOutput& pending, std::size_t index, InOrderOutput& out);

}  // namespace dotshift::cli
