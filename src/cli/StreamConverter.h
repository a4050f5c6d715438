#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/ReadError.h"
#include "engine/ConversionOptions.h"
#include "engine/ConversionStream.h"
#include "engine/TextEncoding.h"

namespace dotshift::cli {

using dotshift::ConversionFailure;
using dotshift::EolMode;
using dotshift::ReviewHooks;

// Converts a whole program from a file descriptor through the engine's ConversionStream:
// memory stays flat however large the input. Lines are written with the chosen breaks; the
// last line gets one exactly when it had one in the source.
class StreamConverter {
public:
    using Writer = std::function<void(std::string_view bytes)>;
    using Progress = std::function<void(std::size_t bytesRead)>;

    // options.encoding is not used: each run is told its encoding.
    StreamConverter(const ConversionOptions& options, EolMode eol);

    // Converts in `encoding`, or, without one, in the encoding the input decides (see
    // ConversionStream). Throws ReadError when reading fails; whatever `write` throws passes
    // through. Every converted number is proven; a number that fails its proof stops the file as
    // a failure. Warnings and changed words go to `review`.
    std::optional<ConversionFailure> Run(int inputFd, std::optional<TextEncoding> encoding,
                                         const Writer& write, const Progress& progress = {},
                                         const ReviewHooks& review = {});

private:
    ConversionOptions options_;
    EolMode eol_;
};

}  // namespace dotshift::cli
