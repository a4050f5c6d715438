#include "files/AtomicFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "files/FileKind.h"

namespace dotshift::files {

namespace {

// As the system's own path resolution: more links than this is a loop.
constexpr int kMaxLinks = 40;
// Room for ".NAME.dotshift-XXXXXX" within the 255 bytes a file name may have.
constexpr std::size_t kMaxNameInTemporary = 200;

struct ResolvedTarget {
    std::string path;
    std::optional<struct stat> existing;
};

ResolvedTarget FollowLinks(FileSystem& fs, const std::string& path)
{
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (fs.Lstat(current.c_str(), info) != 0) {
            if (errno == ENOENT) {
                return {current, std::nullopt};  // a new file
            }
            throw FileWriteError(WriteStep::FindTarget, current, errno);
        }
        if (S_ISREG(info.st_mode)) {
            return {current, info};
        }
        if (!S_ISLNK(info.st_mode)) {
            throw FileWriteError(current, info.st_mode);
        }
        if (links == kMaxLinks) {
            throw FileWriteError(WriteStep::FindTarget, path, ELOOP);
        }
        std::vector<char> buffer(PATH_MAX);
        const ssize_t size = fs.Readlink(current.c_str(), buffer.data(), buffer.size());
        if (size < 0 || static_cast<std::size_t>(size) >= buffer.size()) {
            throw FileWriteError(WriteStep::FindTarget, current, size < 0 ? errno : ENAMETOOLONG);
        }
        std::string next(buffer.data(), static_cast<std::size_t>(size));
        current = !next.empty() && next.front() == '/' ? next : FolderOf(current) + next;
    }
}

mode_t NewFileMode()
{
    // The mask can only be read by setting it: files written side by side must not see the 0
    // that another thread put there for a moment.
    static std::mutex maskMutex;
    const std::lock_guard lock(maskMutex);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileWriteError::FileWriteError(WriteStep step, std::string target, int error)
    : std::runtime_error(std::strerror(error)),
      step_(step),
      target_(std::move(target)),
      error_(error)
{
}

FileWriteError::FileWriteError(std::string target, mode_t kind)
    : std::runtime_error(NotARegularFileReason(kind)),
      step_(WriteStep::FindTarget),
      target_(std::move(target)),
      error_(0)
{
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, FileSystem& fileSystem)
    : fs_(fileSystem)
{
    ResolvedTarget target = FollowLinks(fs_, path);
    target_ = std::move(target.path);

    const std::string folder = FolderOf(target_);
    const std::string name = target_.substr(folder.size(), kMaxNameInTemporary);
    std::string pattern = folder + "." + name + ".dotshift-XXXXXX";
    fd_ = fs_.Mkstemp(pattern.data());
    if (fd_ < 0) {
        throw FileWriteError(WriteStep::CreateTemporary, target_, errno);
    }
    temp_ = std::move(pattern);

    // The result keeps the owner and permissions of the file it replaces, or gets the usual ones.
    // Best effort: some file systems (a USB stick's) refuse both and still take the file.
    if (target.existing) {
        const struct stat& old = *target.existing;
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            fs_.Fchown(fd_, old.st_uid, old.st_gid);
        }
        fs_.Fchmod(fd_, old.st_mode & 07777);
    } else {
        fs_.Fchmod(fd_, NewFileMode());
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) {
        fs_.Close(fd_);
    }
    if (!temp_.empty()) {
        fs_.Unlink(temp_.c_str());
    }
}

void AtomicFileWriter::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t done = fs_.Write(fd_, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileWriteError(WriteStep::Write, target_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

void AtomicFileWriter::Commit()
{
    if (fs_.Fsync(fd_) != 0) {
        throw FileWriteError(WriteStep::Sync, target_, errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (fs_.Close(fd) != 0) {
        throw FileWriteError(WriteStep::Close, target_, errno);
    }
    if (fs_.Rename(temp_.c_str(), target_.c_str()) != 0) {
        throw FileWriteError(WriteStep::Replace, target_, errno);
    }
    temp_.clear();
}

}  // namespace dotshift::files
