#include "cli/EncodingScan.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cli/ReadError.h"
#include "engine/EncodingSniffer.h"

namespace dotshift::cli {

TextEncoding ScanEncoding(int fd)
{
    off_t offset = ::lseek(fd, 0, SEEK_CUR);
    if (offset < 0) {
        offset = 0;
    }
    EncodingSniffer sniffer;
    std::vector<char> buffer(1 << 20);
    while (!sniffer.Decided()) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ReadError(errno);
        }
        if (got == 0) {
            break;
        }
        sniffer.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        offset += got;
    }
    return sniffer.Encoding();
}

}  // namespace dotshift::cli
