#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "files/FileSystem.h"

namespace dotshift::files {

enum class WriteStep { FindTarget, CreateTemporary, Write, Sync, Close, Replace };

// Why a file could not be written.
class FileWriteError : public std::runtime_error {
public:
    // A failed system call: `error` is its errno.
    FileWriteError(WriteStep step, std::string target, int error);
    // A refusal of our own, with its reason; `error` is the errno that comes closest.
    FileWriteError(WriteStep step, std::string target, int error, const std::string& reason);
    // The target exists and is no regular file: a FIFO, a device, a folder.
    FileWriteError(std::string target, mode_t kind);

    WriteStep Step() const noexcept { return step_; }
    // The errno of the failed call; 0 when the target is no regular file.
    int Error() const noexcept { return error_; }
    // The file that was to be written, symbolic links followed as far as they were.
    const std::string& Target() const noexcept { return target_; }
    // The system's words ("Permission denied"), or "not a regular file (a FIFO)".
    std::string Reason() const { return what(); }

private:
    WriteStep step_;
    std::string target_;
    int error_;
};

// Writes a file through a temporary file in the same folder, renamed over the target on Commit,
// so that a failure never leaves a half-written target: an existing one stays as it was.
// A symbolic link is followed to the file it names, which is replaced and keeps its permissions,
// its access ACL and user attributes (and its owner, where the system allows); the link stays.
// A link that another user left in a sticky folder open to everyone (/tmp) is not followed, as
// the kernel would not. A target that exists but is no regular file is refused: a FIFO or a
// device would be replaced by a plain file.
class AtomicFileWriter {
public:
    // Throws FileWriteError.
    explicit AtomicFileWriter(const std::string& path, FileSystem& fileSystem = SystemFileSystem());
    // Removes the temporary file unless committed.
    ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Both throw FileWriteError.
    void Write(std::string_view bytes);
    void Commit();

    // The file that will be replaced: the path with its symbolic links followed.
    const std::string& Target() const noexcept { return target_; }
    // The temporary file while there is one, empty after Commit.
    const std::string& TemporaryPath() const noexcept { return temp_; }

private:
    FileSystem& fs_;
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

// The folder part of a path, with its final slash ("a/b/" for "a/b/c.nc"), empty for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace dotshift::files
