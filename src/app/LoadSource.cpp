#include "app/LoadSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "app/HugePages.h"
#include "app/MainView.h"
#include "app/PathRules.h"
#include "app/ProgramText.h"
#include "engine/TextEncoding.h"

namespace dotshift {

namespace {

constexpr std::size_t kPieceBytes = 499;

const std::string kNotTextQuestion =
    "ファイル形式が違います。\nそのまま読み込みは可能ですが、データの一部読み込めない可能性が有り"
    "ます。\n読み込み開始は「はい(Y)」";

class InputFile {
public:
    // Non-blocking: opening a FIFO must not wait for a writer. Anything but a regular file is
    // refused before it is read.
    explicit InputFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
    {
        struct stat info {};
        if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~InputFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    // The whole file; nothing when a read fails or the work is cancelled.
    std::optional<std::string> ReadAll(BackgroundWork* work = nullptr) const
    {
        constexpr std::size_t kChunk = 4 << 20;
        // Room for the size the file has now and one byte more, so that its end shows as a read
        // of nothing without the buffer ever being copied; a file that grows meanwhile still
        // reads whole. The room is taken a piece at a time, so that a cancel answers soon.
        std::string bytes;
        if (struct stat info{}; ::fstat(fd_, &info) == 0 && info.st_size > 0) {
            bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
            AdviseHugePages(bytes.data(), bytes.capacity());
        }
        std::size_t size = 0;
        for (;;) {
            const std::size_t room =
                bytes.capacity() > size ? std::min(kChunk, bytes.capacity() - size) : kChunk;
            bytes.resize(size + room);
            const ssize_t got = ::read(fd_, bytes.data() + size, room);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return std::nullopt;
            }
            size += static_cast<std::size_t>(got);
            if (got == 0) {
                bytes.resize(size);
                return bytes;
            }
            if (work != nullptr) {
                work->Progress(size);
                if (work->Cancelled()) {
                    return std::nullopt;
                }
            }
        }
    }

private:
    int fd_;
};

std::string WithThousands(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    for (std::size_t i = digits.size(); i > 3; i -= 3) {
        digits.insert(i - 3, ",");
    }
    return digits;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, BackgroundWork* work)
{
    const InputFile file(path);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    return file.ReadAll(work);
}

std::optional<std::string> SourceProblem(const std::string& path)
{
    const std::string cannotOpen = "ファイル " + EscapedForMessage(path) + " は開けません";
    // A FIFO, a device or a folder would block the window or never end: only regular files.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return cannotOpen;
    }
    InputFile file(path);
    if (!file.IsOpen()) {
        return cannotOpen;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kMaxSourceBytes) {
        return "ファイル " + path + " は大きすぎます (" + WithThousands(size) +
               " バイト、読み込めるのは " + WithThousands(kMaxSourceBytes) + " バイトまで)";
    }
    return std::nullopt;
}

ProgramText ReadLinesAsText(std::string_view bytes)
{
    ProgramText text;
    std::string piece;
    auto takePiece = [&] {
        std::string_view part = piece;
        part = part.substr(0, part.find('\0'));
        if (!part.empty() && part.back() == '\n') {
            part.remove_suffix(1);
        }
        // A lone CR still separates lines, as it does everywhere else in a document.
        const ProgramText split = ProgramText::FromBytes(std::string(part));
        for (std::size_t i = 0; i < split.LineCount(); ++i) {
            if (!split.Line(i).empty()) {
                text.AppendLine(split.Line(i));
            }
        }
        piece.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;  // text mode: CR LF reads as LF
        }
        piece.push_back(c);
        if (c == '\n' || piece.size() == kPieceBytes) {
            takePiece();
        }
    }
    if (!piece.empty()) {
        takePiece();
    }
    text.SetEndsWithBreak(!bytes.empty() && bytes.back() == '\n');
    return text;
}

void LoadSource(MainView& window, const std::string& path, std::function<void()> then)
{
    // Reading, splitting and the encoding test of a large file take long: off the window's thread.
    auto loaded = std::make_shared<std::optional<ProgramText>>();
    std::uint64_t size = 0;
    if (struct stat info{}; ::stat(path.c_str(), &info) == 0) {
        size = static_cast<std::uint64_t>(info.st_size);
    }
    auto read = [path, loaded](BackgroundWork& work) {
        InputFile file(path);
        std::optional<std::string> bytes = file.IsOpen() ? file.ReadAll(&work) : std::nullopt;
        if (!bytes || work.Cancelled()) {
            return;
        }
        const std::size_t zero = bytes->find('\0');
        if (zero != std::string::npos) {
            bytes->resize(zero);
        }
        const TextEncoding encoding = DetectEncoding(*bytes);
        ProgramText text =
            ProgramText::FromBytes(std::move(*bytes), [&work] { return !work.Cancelled(); });
        if (!work.Cancelled()) {
            text.SetEncoding(encoding);
            *loaded = std::move(text);
        }
    };
    auto take = [&window, path, loaded, then = std::move(then)] {
        if (window.AbortRequested() || window.Closing()) {
            then();  // the run reports the abort; nothing is asked
            return;
        }
        RunDocument& document = window.SourceDocument();
        if (*loaded) {
            document.Load(std::move(**loaded));
            loaded->reset();
            window.DocumentReplaced();
        }
        if (document.LineCount() > 0) {
            then();
            return;
        }
        const Answer answer =
            window.AskYesNo(kNotTextQuestion, window.WindowLeft() + 50, window.WindowTop() + 50);
        if (answer == Answer::Yes) {
            InputFile file(path);
            if (file.IsOpen()) {
                if (auto all = file.ReadAll()) {
                    ProgramText text = ReadLinesAsText(*all);
                    text.SetEncoding(DetectEncoding(*all));
                    document.Load(std::move(text));
                    window.DocumentReplaced();
                }
            }
        }
        window.ShowDocumentStart();
        then();
    };
    window.RunInBackground(size, std::move(read), std::move(take));
}

}  // namespace dotshift
