#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "cli/BatchRun.h"
#include "cli/CliOptions.h"
#include "cli/VerifyRun.h"

namespace {

// A descriptor 0, 1 or 2 that was closed when the program started would be the next file
// opened, and messages meant for standard error would land in the report or an output.
void KeepStandardDescriptorsOccupied()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (null != fd && null >= 0) {
                ::close(null);  // not the lowest free number: nothing to fill
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    KeepStandardDescriptorsOccupied();
    // A reader that went away (SIGPIPE) or a size limit reached (SIGXFSZ) would end the program
    // in whichever thread wrote, where no one removes the temporary files: as errors of the
    // write, they are reported and cleaned up as any other.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);

    // Each file's buffers and review records (up to some megabytes) are kept for the next file
    // instead of being handed back to the system and faulted in again: on a batch of small files
    // that cost more than the conversion itself. The peak stays what one file needs.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);

    const auto parsed = dotshift::cli::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    if (parsed.options->verify) {
        return dotshift::cli::RunVerify(*parsed.options, stdout, stderr);
    }
    return dotshift::cli::RunBatch(*parsed.options, stderr);
}
