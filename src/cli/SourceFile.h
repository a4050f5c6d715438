#pragma once

#include <string>

namespace dotshift::cli {

// Closes the descriptor it holds (never 0, 1 or 2) when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens a source for reading, or says why it cannot be read (-1 and `problem`). Only a regular
// file is a source: opening a FIFO would wait for a writer, and a device may never end.
int OpenSource(const std::string& path, std::string& problem);

}  // namespace dotshift::cli
