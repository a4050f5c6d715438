#include <cstdio>

#include "cli/BatchRun.h"
#include "cli/CliOptions.h"

int main(int argc, char** argv)
{
    const auto parsed = dotshift::cli::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    return dotshift::cli::RunBatch(*parsed.options, stderr);
}
