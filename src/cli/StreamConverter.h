#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/ReadError.h"
#include "engine/ConversionOptions.h"
#include "engine/Review.h"
#include "engine/TextEncoding.h"

namespace dotshift::cli {

enum class EolMode { CrLf, Lf, Keep };

// What stopped the conversion of a file: a word that is not a number, or binary data.
struct ConversionFailure {
    std::size_t line = 0;  // counted from 1; 0 when the failure is not about one line
    std::string message;   // "'X1 2': '1 2' は浮動小数点数ではありません"
};

// Where the review of a run goes, word by word and warning by warning, as the lines pass.
struct ReviewHooks {
    std::function<void(const ReviewWarning&)> warning;
    std::function<void(const ChangedWord&)> change;  // empty: changed words are not kept
};

// Converts a whole program from a file descriptor, streaming: memory stays flat however large the
// input (a single line is held whole). Lines are written with the chosen breaks; the last line
// gets one exactly when it had one in the source.
class StreamConverter {
public:
    using Writer = std::function<void(std::string_view bytes)>;
    using Progress = std::function<void(std::size_t bytesRead)>;

    // options.encoding is not used: each run is told its encoding.
    StreamConverter(const ConversionOptions& options, EolMode eol);

    // Converts in `encoding`. Without one, the input decides it as a whole (EncodingSniffer):
    // ASCII lines stream as they come, since both encodings read them alike; from the line of
    // the first byte that is not ASCII, the input is held until its bytes settle the question,
    // which takes the rest of the input unless a byte-order mark begins it or a byte that is not
    // UTF-8 comes. Throws ReadError
    // when reading fails; whatever `write` throws passes through.
    // Every converted number is proven (read back exactly); a number that fails its proof stops
    // the file as a failure. Warnings and changed words go to `review`.
    std::optional<ConversionFailure> Run(int inputFd, std::optional<TextEncoding> encoding,
                                         const Writer& write, const Progress& progress = {},
                                         const ReviewHooks& review = {});

private:
    ConversionOptions options_;
    EolMode eol_;
};

}  // namespace dotshift::cli
