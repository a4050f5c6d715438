#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "files/FileSystem.h"

namespace dotshift::testing {

// The system's file calls, recorded by name, where the call numbered `failAt` (from 0) fails with
// `error` instead. Writes take at most a few bytes at a time, so that a failure can also come
// after part of the bytes are written. Unlink never fails: it is how a failure is cleaned up.
class FailingFileSystem : public files::FileSystem {
public:
    explicit FailingFileSystem(int failAt = -1, int error = EIO) : failAt_(failAt), error_(error) {}

    std::vector<std::string> calls;

    int Lstat(const char* path, struct stat& info) override
    {
        return Fails("Lstat") ? -1 : system_.Lstat(path, info);
    }
    int Stat(const char* path, struct stat& info) override
    {
        return Fails("Stat") ? -1 : system_.Stat(path, info);
    }
    ssize_t Readlink(const char* path, char* buffer, std::size_t size) override
    {
        return Fails("Readlink") ? -1 : system_.Readlink(path, buffer, size);
    }
    int Mkstemp(char* pattern) override { return Fails("Mkstemp") ? -1 : system_.Mkstemp(pattern); }
    int Fchown(int fd, uid_t owner, gid_t group) override
    {
        return Fails("Fchown") ? -1 : system_.Fchown(fd, owner, group);
    }
    int Fchmod(int fd, mode_t mode) override
    {
        return Fails("Fchmod") ? -1 : system_.Fchmod(fd, mode);
    }
    ssize_t Write(int fd, const void* bytes, std::size_t size) override
    {
        return Fails("Write") ? -1 : system_.Write(fd, bytes, size < 4 ? size : 4);
    }
    int Fsync(int fd) override { return Fails("Fsync") ? -1 : system_.Fsync(fd); }
    int Close(int fd) override
    {
        // A failed close still closes the descriptor, as on Linux.
        const bool fails = Fails("Close");
        const int result = system_.Close(fd);
        if (fails) {
            errno = error_;
            return -1;
        }
        return result;
    }
    int Rename(const char* from, const char* to) override
    {
        return Fails("Rename") ? -1 : system_.Rename(from, to);
    }
    int Unlink(const char* path) override
    {
        calls.emplace_back("Unlink");
        return system_.Unlink(path);
    }

    ssize_t Listxattr(const char* path, char* names, std::size_t size) override
    {
        return Fails("Listxattr") ? -1 : system_.Listxattr(path, names, size);
    }
    ssize_t Getxattr(const char* path, const char* name, void* value, std::size_t size) override
    {
        return Fails("Getxattr") ? -1 : system_.Getxattr(path, name, value, size);
    }
    int Fsetxattr(int fd, const char* name, const void* value, std::size_t size) override
    {
        return Fails("Fsetxattr") ? -1 : system_.Fsetxattr(fd, name, value, size);
    }

private:
    bool Fails(const char* name)
    {
        calls.emplace_back(name);
        if (static_cast<int>(calls.size()) - 1 == failAt_) {
            errno = error_;
            return true;
        }
        return false;
    }

    files::FileSystem& system_ = files::SystemFileSystem();
    int failAt_;
    int error_;
};

// Names in a folder, recursively, that look like temporary files of the writer.
inline std::string TemporaryFilesIn(const std::string& folder)
{
    std::string found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".dotshift-") != std::string::npos) {
            found += name + " ";
        }
    }
    return found;
}

}  // namespace dotshift::testing
