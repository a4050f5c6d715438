#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "files/FileSystem.h"

namespace dotshift::platform {

// Why a file could not be written.
struct FileWriteProblem {
    std::string message;  // "<full path> に書き込めません"
    std::string reason;   // the system's words: "Permission denied", "No such file or directory"
};

// Writes the bytes to the file through a temporary file in the same folder that replaces it only
// once everything is written (files::AtomicFileWriter): a failure leaves the old file whole and
// no temporary file. A symbolic link is followed to its file; a FIFO, a device or a folder is
// refused. Returns nothing on success.
std::optional<FileWriteProblem> WriteFileAtomically(
    const QString& path, std::string_view bytes,
    files::FileSystem& fileSystem = files::SystemFileSystem());

}  // namespace dotshift::platform
