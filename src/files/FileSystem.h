#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace dotshift::files {

// The system calls that writing a file makes, one method each, with the system's contract: -1 and
// errno on failure. The program uses SystemFileSystem(); tests put in one that fails on demand, to
// prove that every failure leaves the old file whole and no temporary file behind.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int Lstat(const char* path, struct stat& info) = 0;
    virtual int Stat(const char* path, struct stat& info) = 0;
    virtual ssize_t Readlink(const char* path, char* buffer, std::size_t size) = 0;
    // mkostemp with O_CLOEXEC: fills in the pattern's XXXXXX, returns the open descriptor.
    virtual int Mkstemp(char* pattern) = 0;
    virtual int Fchown(int fd, uid_t owner, gid_t group) = 0;
    virtual int Fchmod(int fd, mode_t mode) = 0;
    virtual ssize_t Write(int fd, const void* bytes, std::size_t size) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const char* from, const char* to) = 0;
    virtual int Unlink(const char* path) = 0;
    // Extended attributes (ACLs among them) of a path, its last link not followed (llistxattr,
    // lgetxattr), and set on an open file (fsetxattr).
    virtual ssize_t Listxattr(const char* path, char* names, std::size_t size) = 0;
    virtual ssize_t Getxattr(const char* path, const char* name, void* value, std::size_t size) = 0;
    virtual int Fsetxattr(int fd, const char* name, const void* value, std::size_t size) = 0;
};

// The operating system itself.
FileSystem& SystemFileSystem();

}  // namespace dotshift::files
