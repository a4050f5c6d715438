#include "cli/SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/FileKind.h"

namespace dotshift::cli {

FileDescriptor::~FileDescriptor()
{
    if (fd_ > 2) {
        ::close(fd_);
    }
}

// Opens a source for reading, or says why it cannot be read. Only a regular file is a source:
// opening a FIFO would wait for a writer, and a device may never end. The file is looked at
// before it is opened, and once more after, in case it was swapped in between.
int OpenSource(const std::string& path, std::string& problem)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        problem = std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = files::NotARegularFileReason(info.st_mode);
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = files::NotARegularFileReason(info.st_mode);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace dotshift::cli
