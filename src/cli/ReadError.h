#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace dotshift::cli {

// Reading a program failed.
class ReadError : public std::system_error {
public:
    explicit ReadError(int error) : std::system_error(error, std::generic_category(), "read") {}
};

// The next bytes of a file into `buffer`: from the descriptor's offset, or from `at` without
// moving it. Empty at the end. An interrupted read is tried again; a failed one throws ReadError.
inline std::string_view ReadSome(int fd, std::vector<char>& buffer, std::optional<off_t> at = {})
{
    for (;;) {
        const ssize_t got = at ? ::pread(fd, buffer.data(), buffer.size(), *at)
                               : ::read(fd, buffer.data(), buffer.size());
        if (got >= 0) {
            return {buffer.data(), static_cast<std::size_t>(got)};
        }
        if (errno != EINTR) {
            throw ReadError(errno);
        }
    }
}

}  // namespace dotshift::cli
