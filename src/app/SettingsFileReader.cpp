/*
 * Loads the whole settings file into memory or gives a message saying why it is not used. The path
 * is checked with stat, then the open descriptor with fstat, since the path may name another file
 * by then. Every early return leaves the bytes empty, and only an absent file leaves the refusal
 * unset too, so a caller must test the refusal before taking empty bytes for a new or empty file.
 */
#include "app/SettingsFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/PathRules.h"

namespace dotshift {

namespace {

std::string KindName(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "フォルダ";
    }
    if (S_ISFIFO(mode)) {
        return "FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "デバイス";
    }
    if (S_ISSOCK(mode)) {
        return "ソケット";
    }
    return "特殊ファイル";
}

std::string WithThousands(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // Works from the right, so an insertion never moves the places still to come: 1048576 becomes
    // 1048,576 and then 1,048,576.
    for (std::size_t i = digits.size(); i > 3; i -= 3) {
        digits.insert(i - 3, ",");
    }
    return digits;
}

// Closes the file on each way out of ReadSettingsFile; a copy would close the same descriptor
// twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

SettingsFileContents ReadSettingsFile(const std::string& path)
{
    const std::string named = "設定ファイル " + EscapedForMessage(path);
    // The error number is passed in, so errno is read before the strings are built, which could
    // change it.
    auto cannotRead = [&named](int error) {
        return SettingsFileContents{
            {}, named + " は読み込めません (" + std::string(std::strerror(error)) + ")"};
    };
    auto notAFile = [&named](mode_t mode) {
        return SettingsFileContents{
            {}, named + " は通常のファイルではありません (" + KindName(mode) + ")"};
    };
    auto tooLarge = [&named](std::uint64_t size) {
        return SettingsFileContents{{},
                                    named + " は大きすぎます (" + WithThousands(size) +
                                        " バイト、設定ファイルは " +
                                        WithThousands(kMaxSettingsBytes) + " バイトまで)"};
    };
    // Looked at before it is opened: a device is never opened at all.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return {};
        }
        return cannotRead(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return notAFile(info.st_mode);
    }
    // Non-blocking: should a FIFO take the file's place meanwhile, opening it must not wait.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) {
        return errno == ENOENT ? SettingsFileContents{} : cannotRead(errno);
    }
    if (::fstat(file.Get(), &info) != 0) {
        return cannotRead(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return notAFile(info.st_mode);
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxSettingsBytes) {
        return tooLarge(static_cast<std::uint64_t>(info.st_size));
    }
    // One byte more than allowed is asked for, so that a file that grew meanwhile is seen.
    std::string bytes(kMaxSettingsBytes + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(file.Get(), bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return cannotRead(errno);
        }
        // The end may come before st_size bytes when the file has shrunk; what was read then
        // counts.
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    // Reading stops when the buffer is full, so the size told here is 1,048,577 however far the
    // file has grown.
    if (size > kMaxSettingsBytes) {
        return tooLarge(size);
    }
    bytes.resize(size);
    return {std::move(bytes), std::nullopt};
}

}  // namespace dotshift
