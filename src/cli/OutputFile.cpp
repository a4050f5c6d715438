#include "cli/OutputFile.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace dotshift::cli {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only touch what is safe in a signal: a fixed buffer and a flag.
char g_temporaryPath[PATH_MAX];
volatile sig_atomic_t g_haveTemporaryPath = 0;

extern "C" void RemoveTemporaryFileAndEnd(int signal)
{
    if (g_haveTemporaryPath) {
        ::unlink(g_temporaryPath);
    }
    // End as the signal would have, so that the caller sees it (a shell stops a script on ^C).
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

sigset_t TerminationSignalSet()
{
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : kTerminationSignals) {
        ::sigaddset(&set, signal);
    }
    return set;
}

// Holds the termination signals back for its lifetime: creating the temporary file and telling
// the handler its name must be one step, or a signal between them would leave the file behind.
class TerminationSignalsHeld {
public:
    TerminationSignalsHeld()
    {
        const sigset_t set = TerminationSignalSet();
        ::sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~TerminationSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
    TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace

void RemoveTemporaryFileOnTermination()
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFileAndEnd;
    action.sa_mask = TerminationSignalSet();
    for (const int signal : kTerminationSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
}

OutputFile::OutputFile(const std::string& path)
{
    TerminationSignalsHeld held;
    writer_.emplace(path);
    const std::string& temporary = writer_->TemporaryPath();
    // A longer path cannot have been created; never hand the handler a cut one.
    if (temporary.size() < sizeof g_temporaryPath) {
        std::memcpy(g_temporaryPath, temporary.c_str(), temporary.size() + 1);
        g_haveTemporaryPath = 1;
    }
}

OutputFile::~OutputFile()
{
    writer_.reset();  // removes the temporary file unless committed
    g_haveTemporaryPath = 0;
}

void OutputFile::Commit()
{
    writer_->Commit();
    // Between the rename and this line the handler would remove a name that no longer exists.
    g_haveTemporaryPath = 0;
}

}  // namespace dotshift::cli
