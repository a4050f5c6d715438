/*
 * Collects the output in a temporary file beside the target and renames it into place. Write may
 * be called repeatedly before Commit, which ends the writing. The descriptor and the temporary
 * name tell the destructor what is left to close and remove, so leaving without a Commit discards
 * the output.
 */
#include "cli/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace dotshift::cli {

namespace {

// Call it right after the failed step, before another call changes errno.
[[noreturn]] void Fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

mode_t NewFileMode()
{
    // The mask can be read only by setting it, so it is put back at once; 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target))
{
    const auto slash = target_.rfind('/');
    // The same folder means the same file system, which rename needs.
    const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string pattern = dir + "." + name + ".dotshift-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = ::mkstemp(buffer.data());
    if (fd_ < 0) {
        Fail("cannot create a temporary file");
    }
    temp_.assign(buffer.data());

    // The result keeps the permissions of the file it replaces, or gets the usual ones.
    struct stat existing {};
    // mkstemp creates the file for its owner alone, so the mode must be set.
    const mode_t mode = ::stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777)
                                                                : NewFileMode();
    ::fchmod(fd_, mode);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
    }
}

void AtomicFileWriter::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("write");
        }
        // A write may take only part of the bytes; the rest goes round again.
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

void AtomicFileWriter::Commit()
{
    // The data must reach the disk before the target's name points to it.
    if (::fsync(fd_) != 0) {
        Fail("write");
    }
    const int fd = fd_;
    // Given up before closing, so that the destructor does not close it again if this fails.
    fd_ = -1;
    if (::close(fd) != 0) {
        Fail("write");
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        Fail("cannot replace the file");
    }
    temp_.clear();
}

}  // namespace dotshift::cli
