#include "cli/OutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>

#include "cli/Messages.h"

namespace dotshift::cli {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary files that exist now. Never destroyed: a signal may come while the program
// ends, after static objects are gone.
struct TemporaryFiles {
    std::mutex mutex;
    std::set<std::string> paths;
};

TemporaryFiles& Temporaries()
{
    static auto* temporaries = new TemporaryFiles;
    return *temporaries;
}

// Waits for the termination signals, which every other thread holds back, so that the files can
// be removed under the same lock that creating them takes: no signal falls between creating a
// file and noting its name, and no name is read half written.
void* RemoveTemporaryFilesOnSignal(void* waitedFor)
{
    const sigset_t set = *static_cast<const sigset_t*>(waitedFor);
    int signal = 0;
    while (::sigwait(&set, &signal) != 0) {
    }
    auto& temporaries = Temporaries();
    temporaries.mutex.lock();  // held until the end: no new file after this
    for (const auto& path : temporaries.paths) {
        ::unlink(path.c_str());
    }
    // End as the signal would have, so that the caller sees it (a shell stops a script on ^C).
    ::signal(signal, SIG_DFL);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    return nullptr;
}

}  // namespace

void RemoveTemporaryFileOnTermination()
{
    static sigset_t waited;
    ::sigemptyset(&waited);
    for (const int signal : kTerminationSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaddset(&waited, signal);
    }
    if (::sigisemptyset(&waited)) {
        return;
    }
    sigset_t previousMask;
    ::pthread_sigmask(SIG_BLOCK, &waited, &previousMask);
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, 64 * 1024);  // it only removes files
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t waiter;
    if (::pthread_create(&waiter, &attributes, RemoveTemporaryFilesOnSignal, &waited) != 0) {
        // Without the waiter the signals end the program as usual; only the cleanup is lost.
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    }
    ::pthread_attr_destroy(&attributes);
}

OutputFile::OutputFile(const std::string& path)
{
    auto& temporaries = Temporaries();
    const std::lock_guard lock(temporaries.mutex);
    writer_.emplace(path);
    temporaryPath_ = writer_->TemporaryPath();
    temporaries.paths.insert(temporaryPath_);
}

OutputFile::~OutputFile()
{
    auto& temporaries = Temporaries();
    const std::lock_guard lock(temporaries.mutex);
    writer_.reset();  // removes the temporary file unless committed
    temporaries.paths.erase(temporaryPath_);
}

void OutputFile::Commit()
{
    // Not under the lock: the fsync may take long, and other files are being written meanwhile.
    // A signal between the rename and the erase removes a name that no longer exists.
    writer_->Commit();
    auto& temporaries = Temporaries();
    const std::lock_guard lock(temporaries.mutex);
    temporaries.paths.erase(temporaryPath_);
}

ReportTarget::ReportTarget(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw std::system_error(errno, std::generic_category(), "open");
        }
        return;
    }
    file_.emplace(path);
}

ReportTarget::~ReportTarget()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void ReportTarget::Write(std::string_view bytes)
{
    if (file_) {
        file_->Write(bytes);
    } else {
        WriteAll(fd_, bytes);
    }
}

void ReportTarget::Commit()
{
    if (file_) {
        file_->Commit();
    }
}

std::string WriteProblem(const files::FileWriteError& error)
{
    if (error.Step() == files::WriteStep::CreateTemporary && error.Error() == ENOENT) {
        std::string folder = files::FolderOf(error.Target());
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        return "there is no folder " + PrintableName(folder);
    }
    return error.Reason();
}

void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

}  // namespace dotshift::cli
