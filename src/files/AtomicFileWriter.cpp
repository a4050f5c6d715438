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

// In a sticky folder that everyone may write to (/tmp), anyone can leave a link under a name that
// another user is about to write, pointing at that user's files. The kernel refuses to follow
// such a link for anyone but its owner unless the folder's owner made it (protected_symlinks);
// following links ourselves would get around that, so the same rule holds here.
void RefuseLinkPlantedByAnother(FileSystem& fs, const std::string& link, const struct stat& info)
{
    std::string folder = FolderOf(link);
    if (folder.empty()) {
        folder = ".";
    }
    struct stat folderInfo {};
    if (fs.Stat(folder.c_str(), folderInfo) != 0) {
        throw FileWriteError(WriteStep::FindTarget, link, errno);
    }
    const bool sharedSticky =
        (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
    if (sharedSticky && info.st_uid != folderInfo.st_uid && info.st_uid != ::geteuid()) {
        throw FileWriteError(WriteStep::FindTarget, link, EACCES,
                             "refused: a symbolic link of another user in a folder that "
                             "everyone may write to (it could point at any of your files)");
    }
}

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
        RefuseLinkPlantedByAnother(fs, current, info);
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

constexpr const char* kAccessAcl = "system.posix_acl_access";

// The permissions that a file's access ACL gives its owning group (the ACL_GROUP_OBJ entry), as
// group bits of a mode; nothing when the ACL cannot be read. With an ACL, the mode's group bits
// hold the ACL's mask instead, which may be wider.
std::optional<mode_t> AclOwningGroupBits(const std::vector<char>& acl)
{
    // Linux's xattr form: a 4-byte version 2, then entries of tag (2), permissions (2), id (4),
    // all little-endian.
    constexpr std::size_t kHeader = 4;
    constexpr std::size_t kEntry = 8;
    constexpr unsigned kGroupObject = 0x04;
    auto le16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(acl[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(acl[at + 1])) << 8;
    };
    if (acl.size() < kHeader || (acl.size() - kHeader) % kEntry != 0 || le16(0) != 2) {
        return std::nullopt;
    }
    for (std::size_t at = kHeader; at < acl.size(); at += kEntry) {
        if (le16(at) == kGroupObject) {
            return static_cast<mode_t>((le16(at + 2) & 07) << 3);
        }
    }
    return std::nullopt;
}

// One attribute's value, or nothing when it cannot be read.
std::optional<std::vector<char>> AttributeValue(FileSystem& fs, const std::string& path,
                                                const char* name)
{
    for (int tries = 0; tries < 4; ++tries) {  // it may grow between asking its size and reading
        const ssize_t size = fs.Getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = fs.Getxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Carries the old file's access ACL and user attributes (a desktop's tags, a backup tool's
// marks) over to the file that replaces it. Best effort, as the owner is: a file system without
// them still takes the file. But a copy may never give more access than the old file gave: when
// its ACL does not come over, the group bits, which held the ACL's mask, are narrowed to what
// the owning group had.
void CopyAttributes(FileSystem& fs, int fd, const std::string& from, mode_t oldMode)
{
    std::vector<char> names(1024);
    ssize_t size = -1;
    for (int tries = 0; tries < 4; ++tries) {
        size = fs.Listxattr(from.c_str(), names.data(), names.size());
        if (size >= 0 || errno != ERANGE) {
            break;
        }
        const ssize_t needed = fs.Listxattr(from.c_str(), nullptr, 0);
        if (needed < 0) {
            break;
        }
        names.resize(static_cast<std::size_t>(needed) + 256);
    }
    if (size <= 0) {
        return;
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        const bool acl = name == kAccessAcl;
        if (!acl && name.rfind("user.", 0) != 0) {
            continue;  // security labels and trusted attributes belong to the system
        }
        const auto value = AttributeValue(fs, from, name.c_str());
        const bool copied =
            value && fs.Fsetxattr(fd, name.c_str(), value->data(), value->size()) == 0;
        if (acl && !copied) {
            const mode_t group = value ? AclOwningGroupBits(*value).value_or(0) : 0;
            fs.Fchmod(fd, (oldMode & 07777 & ~S_IRWXG) | (oldMode & group));
        }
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

FileWriteError::FileWriteError(WriteStep step, std::string target, int error,
                               const std::string& reason)
    : std::runtime_error(reason), step_(step), target_(std::move(target)), error_(error)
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
        CopyAttributes(fs_, fd_, target_, old.st_mode);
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
