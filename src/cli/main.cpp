#include <malloc.h>

#include <cstdio>

#include "cli/BatchRun.h"
#include "cli/CliOptions.h"

int main(int argc, char** argv)
{
    // Each file's buffers and review records (up to some megabytes) are kept for the next file
    // instead of being handed back to the system and faulted in again: on a batch of small files
    // that cost more than the conversion itself. The peak stays what one file needs.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);

    const auto parsed = dotshift::cli::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    return dotshift::cli::RunBatch(*parsed.options, stderr);
}
