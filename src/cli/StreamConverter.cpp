/*
 * Pumps a descriptor through a ConversionStream in blocks of at most kReadSize bytes, so the input
 * is never held whole. Each Run builds its own stream, and only the options and line break mode
 * are shared between runs.
 */
#include "cli/StreamConverter.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace dotshift::cli {

namespace {

// What is read at once.
constexpr std::size_t kReadSize = 1 << 18;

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
    ConversionStream stream(options_, eol_, encoding, write, review);
    std::vector<char> buffer(kReadSize);
    std::size_t total = 0;
    for (;;) {
        const std::string_view chunk = ReadSome(inputFd, buffer);
        if (chunk.empty()) {
            break;
        }
        total += chunk.size();
        if (progress) {
            // Called before the chunk is converted: the count is of bytes read, not of bytes
            // written.
            progress(total);
        }
        if (!stream.Feed(chunk)) {
            break;  // the program failed: what follows changes nothing
        }
    }
    // Reached after a failed Feed as well as at the end of input; Finish supplies the result in
    // both cases.
    return stream.Finish();
}

}  // namespace dotshift::cli
