/*
 * Hands each FileSystem call straight to the system or C library, with no retries and no errno
 * handling, so callers such as AtomicFileWriter deal with short writes, EINTR and ERANGE
 * themselves. One object without state serves all callers.
 */
#include "files/FileSystem.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace dotshift::files {

namespace {

class SystemCalls final : public FileSystem {
public:
    int Lstat(const char* path, struct stat& info) override { return ::lstat(path, &info); }
    int Stat(const char* path, struct stat& info) override { return ::stat(path, &info); }
    ssize_t Readlink(const char* path, char* buffer, std::size_t size) override
    {
        return ::readlink(path, buffer, size);
    }
    // O_CLOEXEC keeps the descriptor out of programs started by exec. The name is written into the
    // pattern itself, so that must be a writable buffer.
    int Mkstemp(char* pattern) override { return ::mkostemp(pattern, O_CLOEXEC); }
    int Fchown(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
    int Fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    ssize_t Write(int fd, const void* bytes, std::size_t size) override
    {
        return ::write(fd, bytes, size);
    }
    int Fsync(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Rename(const char* from, const char* to) override { return ::rename(from, to); }
    int Unlink(const char* path) override { return ::unlink(path); }
    ssize_t Listxattr(const char* path, char* names, std::size_t size) override
    {
        return ::llistxattr(path, names, size);
    }
    ssize_t Getxattr(const char* path, const char* name, void* value, std::size_t size) override
    {
        return ::lgetxattr(path, name, value, size);
    }
    int Fsetxattr(int fd, const char* name, const void* value, std::size_t size) override
    {
        // Flags of 0 create the attribute or replace one that is already there.
        return ::fsetxattr(fd, name, value, size, 0);
    }
};

}  // namespace

FileSystem& SystemFileSystem()
{
    // Built on the first call and kept until the program exits, so a writer may hold the
    // reference.
    static SystemCalls calls;
    return calls;
}

}  // namespace dotshift::files
