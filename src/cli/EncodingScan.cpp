/*
 * Feeds the file to a sniffer one buffer at a time until the sniffer has decided or a read comes
 * back empty, then returns its verdict.
 */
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
    // lseek gives -1 when it fails; counting then starts at zero.
    if (offset < 0) {
        offset = 0;
    }
    EncodingSniffer sniffer;
    std::vector<char> buffer(1 << 20);
    while (!sniffer.Decided()) {
        const std::string_view chunk = ReadSome(fd, buffer, offset);
        if (chunk.empty()) {
            break;
        }
        sniffer.Feed(chunk);
        offset += static_cast<off_t>(chunk.size());
    }
    return sniffer.Encoding();
}

}  // namespace dotshift::cli
