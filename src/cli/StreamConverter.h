#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ConversionOptions.h"

namespace dotshift::cli {

enum class EolMode { CrLf, Lf, Keep };

// A word that stopped the conversion of a file.
struct ConversionFailure {
    std::size_t line = 0;  // counted from 1
    std::string word;
    std::string message;
};

// Converts a whole program from a file descriptor, streaming: memory stays flat however large the
// input (a single line is held whole). Lines are written with the chosen breaks; the last line
// gets one exactly when it had one in the source.
class StreamConverter {
public:
    using Writer = std::function<void(std::string_view bytes)>;
    using Progress = std::function<void(std::size_t bytesRead)>;

    StreamConverter(const ConversionOptions& options, EolMode eol);

    // Throws std::system_error when reading fails; whatever `write` throws passes through.
    std::optional<ConversionFailure> Run(int inputFd, const Writer& write,
                                         const Progress& progress = {});

private:
    ConversionOptions options_;
    EolMode eol_;
};

}  // namespace dotshift::cli
