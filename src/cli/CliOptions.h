#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "engine/ConversionOptions.h"
#include "engine/WarningKind.h"
#include "engine/TextEncoding.h"
#include "cli/StreamConverter.h"

namespace dotshift::cli {

struct CliOptions {
    ConversionOptions conversion;
    EolMode eol = EolMode::CrLf;
    std::optional<TextEncoding> encoding;  // nothing: each file decides its own
    std::vector<std::string> inputs;       // empty: standard input
    std::string outputFile;                // -o; empty: standard output
    std::string outputDir;                 // --out-dir
    bool inPlace = false;
    bool noWarnings = false;  // the review's warnings are not printed (the proof still runs)
    // --warnings: the kinds printed (all by default); --report still lists every warning.
    std::bitset<kWarningKindCount> shownKinds = std::bitset<kWarningKindCount>().set();
    bool check = false;      // convert and review, write nothing
    std::string reportFile;  // --report: JSON Lines of changed words and warnings; "-" stdout
    unsigned jobs = 1;       // files converted at once
    // --verify SOURCE RESULT: prove that RESULT commands SOURCE's values; converts nothing.
    bool verify = false;
    std::string verifySource;
    std::string verifyResult;
};

// The outcome of reading the command line: options to run with, or an exit status to end with
// at once (help, version: 0; usage error: 2) after the text has been printed.
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    int exitStatus = 0;
};

ParsedCommandLine ParseCommandLine(int argc, char** argv);

// The number of files converted at once when --jobs is not given: one per processor.
unsigned DefaultJobs();

// The most files converted at once: each takes two file descriptors and a few megabytes.
inline constexpr unsigned kMostJobs = 256;

}  // namespace dotshift::cli
