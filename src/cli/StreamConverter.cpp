#include "cli/StreamConverter.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "engine/LineConverter.h"
#include "engine/LineSplitter.h"
#include "engine/NumberError.h"

namespace dotshift::cli {

namespace {

constexpr std::size_t kChunkSize = 1 << 20;

std::string_view BreakFor(EolMode eol, LineBreak source)
{
    if (source == LineBreak::None) {
        return {};
    }
    switch (eol) {
    case EolMode::CrLf:
        return "\r\n";
    case EolMode::Lf:
        return "\n";
    case EolMode::Keep:
        break;
    }
    return LineBreakBytes(source);
}

}  // namespace

StreamConverter::StreamConverter(const ConversionOptions& options, EolMode eol)
    : options_(options), eol_(eol)
{
}

std::optional<ConversionFailure> StreamConverter::Run(int inputFd, const Writer& write,
                                                      const Progress& progress)
{
    LineConverter converter(options_);
    LineSplitter splitter;
    std::string converted;
    std::string pending;
    pending.reserve(kChunkSize + 4096);
    std::size_t lineNumber = 0;
    std::optional<ConversionFailure> failure;

    auto sink = [&](std::string_view line, LineBreak lineBreak) {
        if (failure) {
            return;
        }
        ++lineNumber;
        try {
            converter.ConvertLine(line, converted);
        } catch (const NumberError& error) {
            failure = ConversionFailure{lineNumber, error.Word(), error.what()};
            return;
        }
        pending += converted;
        pending += BreakFor(eol_, lineBreak);
        if (pending.size() >= kChunkSize) {
            write(pending);
            pending.clear();
        }
    };

    std::vector<char> buffer(kChunkSize);
    std::size_t total = 0;
    while (!failure) {
        const ssize_t got = ::read(inputFd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "read");
        }
        if (got == 0) {
            splitter.Finish(sink);
            break;
        }
        splitter.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)), sink);
        total += static_cast<std::size_t>(got);
        if (progress) {
            progress(total);
        }
    }
    if (failure) {
        return failure;
    }
    if (!pending.empty()) {
        write(pending);
    }
    return std::nullopt;
}

}  // namespace dotshift::cli
