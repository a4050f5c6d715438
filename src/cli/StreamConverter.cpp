#include "cli/StreamConverter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/EncodingSniffer.h"
#include "cli/Messages.h"
#include "engine/LineConverter.h"
#include "engine/LineSplitter.h"
#include "engine/NumberError.h"
#include "engine/Review.h"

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

std::optional<ConversionFailure> StreamConverter::Run(int inputFd,
                                                      std::optional<TextEncoding> encoding,
                                                      const Writer& write, const Progress& progress,
                                                      const ReviewHooks& review)
{
    std::optional<LineConverter> converter;
    Reviewer reviewer(options_, static_cast<bool>(review.change));
    auto start = [&](TextEncoding decided) {
        ConversionOptions options = options_;
        options.encoding = decided;
        converter.emplace(options);
        converter->SetNoteKeptWords(true);
    };
    auto passReview = [&] {
        if (reviewer.Warnings().empty() && reviewer.Changes().empty()) {
            return;
        }
        for (const auto& change : reviewer.TakeChanges()) {
            review.change(change);
        }
        for (const auto& warning : reviewer.TakeWarnings()) {
            if (review.warning) {
                review.warning(warning);
            }
        }
    };
    if (encoding) {
        start(*encoding);
    }
    EncodingSniffer sniffer;
    std::string held;  // what was read before the encoding was known

    LineSplitter splitter;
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
            converter->AppendConvertedLine(line, pending);
        } catch (const NumberError& error) {
            failure = ConversionFailure{lineNumber, "'" + Shortened(error.Word()) + "': " +
                                                        NotANumberMessage(Shortened(error.Text()))};
            return;
        }
        reviewer.ReviewLine(lineNumber, line, *converter);
        if (const auto& proof = reviewer.Failure()) {
            failure = ConversionFailure{
                lineNumber, "internal error: " + proof->before + " became " + proof->after +
                                ", which does not read back as the same value; nothing written"};
            return;
        }
        passReview();
        pending += BreakFor(eol_, lineBreak);
        if (pending.size() >= kChunkSize) {
            write(pending);
            pending.clear();
        }
    };
    auto startHeld = [&](TextEncoding decided) {
        start(decided);
        splitter.Feed(held, sink);
        std::string().swap(held);
    };

    std::vector<char> buffer(kChunkSize);
    std::size_t total = 0;
    while (!failure) {
        const ssize_t got = ::read(inputFd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ReadError(errno);
        }
        if (got == 0) {
            if (!converter) {
                startHeld(sniffer.Encoding());
            }
            splitter.Finish(sink);
            break;
        }
        const std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
        if (const void* nul = std::memchr(chunk.data(), '\0', chunk.size())) {
            const auto offset =
                total + static_cast<std::size_t>(static_cast<const char*>(nul) - chunk.data());
            return ConversionFailure{
                0, "not a text file (NUL byte at offset " + std::to_string(offset) + ")"};
        }
        total += chunk.size();
        if (progress) {
            progress(total);
        }
        if (converter) {
            splitter.Feed(chunk, sink);
            continue;
        }
        held.append(chunk);
        sniffer.Feed(chunk);
        if (sniffer.Decided()) {
            startHeld(sniffer.Encoding());
        }
    }
    if (failure) {
        return failure;
    }
    reviewer.Finish();
    passReview();
    if (!pending.empty()) {
        write(pending);
    }
    return std::nullopt;
}

}  // namespace dotshift::cli
