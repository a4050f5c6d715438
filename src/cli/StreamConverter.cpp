#include "cli/StreamConverter.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <future>
#include <utility>
#include <vector>

#include "cli/EncodingSniffer.h"
#include "cli/Messages.h"
#include "engine/ConversionRecord.h"
#include "engine/LineConverter.h"
#include "engine/LineSplitter.h"
#include "engine/NumberError.h"
#include "engine/Review.h"
#include "engine/TextEncoding.h"

namespace dotshift::cli {

namespace {

// What is read at once, and about how much converted text a batch holds. A quarter of a megabyte:
// a batch and its record come to several times that, and memory is paid for page by page when it
// is first touched, which for megabyte batches cost more than their fewer hand-overs saved.
constexpr std::size_t kChunkSize = 1 << 18;
// A line longer than a batch is converted in pieces of about this size: what the converter and
// the review note per word of a piece comes to several times its size.
constexpr std::size_t kLinePieceSize = 1 << 16;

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


// A number that did not read back as its value: a fault of the converter, never written.
ConversionFailure ProofFailureMessage(const ProofFailure& proof)
{
    return ConversionFailure{proof.line, "internal error: " + proof.before + " became " +
                                             proof.after +
                                             ", which does not read back as the same value; "
                                             "nothing written"};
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
    // The review thread writes to the reviewer and to its batch on every line, this thread to the
    // converter and to the other batch: each on cache lines of its own (64 bytes here), or each
    // thread's writes would hold up the other.
    struct alignas(64) OwnLines {
        Reviewer reviewer;
    } reviewerLines{Reviewer(options_, static_cast<bool>(review.change))};
    Reviewer& reviewer = reviewerLines.reviewer;
    auto start = [&](TextEncoding decided) {
        if (converter && converter->Options().encoding == decided) {
            return;
        }
        // A converter that read the ASCII lines before hands on its comment state.
        const bool inComment = converter && converter->InComment();
        ConversionOptions options = options_;
        options.encoding = decided;
        converter.emplace(options);
        converter->SetNoteKeptWords(true);
        converter->SetInComment(inComment);
    };
    // Hands on what the reviewer found on lines before `untilLine`, line by line: the changed
    // words of a line, then its warnings.
    auto passReview = [&](std::size_t untilLine) {
        if (reviewer.Warnings().empty() && reviewer.Changes().empty()) {
            return;
        }
        const std::vector<ChangedWord> changes = reviewer.TakeChanges();
        const std::vector<ReviewWarning> warnings = reviewer.TakeWarnings();
        std::size_t c = 0;
        std::size_t w = 0;
        while (c < changes.size() || w < warnings.size()) {
            const std::size_t line = std::min(c < changes.size() ? changes[c].line : SIZE_MAX,
                                              w < warnings.size() ? warnings[w].line : SIZE_MAX);
            if (line >= untilLine) {
                break;
            }
            for (; c < changes.size() && changes[c].line == line; ++c) {
                review.change(changes[c]);
            }
            for (; w < warnings.size() && warnings[w].line == line; ++w) {
                if (review.warning) {
                    review.warning(warnings[w]);
                }
            }
        }
    };
    // Without an encoding, ASCII lines are converted as they come: both encodings read them
    // alike. From the line of the first byte that is not ASCII, the input is held until its bytes
    // decide.
    start(encoding.value_or(TextEncoding::Cp932));
    bool decided = encoding.has_value();
    bool holding = false;
    EncodingSniffer sniffer;
    std::string held;  // read after the first byte that is not ASCII, before the encoding was known

    LineSplitter splitter;
    std::size_t lineNumber = 0;
    std::optional<ConversionFailure> failure;

    // Lines are converted in batches of about kChunkSize bytes. While one batch is reviewed on a
    // second thread, the next is converted; a batch is written once its review has passed.
    struct alignas(64) Batch {
        ConversionRecord record;
        std::string output;
    };
    std::array<Batch, 2> batches;
    Batch* filling = &batches[0];
    Batch* inReview = nullptr;
    filling->output.reserve(kChunkSize + 4096);
    std::future<void> reviewing;  // after the batches: it is waited for before they go

    // Waits for the batch in review, then hands on its findings and writes it (unless the run
    // stopped after it), or stops the run at a number that failed its proof.
    auto finishReview = [&](bool writeOutput) {
        if (inReview == nullptr) {
            return;
        }
        if (reviewing.valid()) {
            reviewing.get();
        }
        Batch* done = std::exchange(inReview, nullptr);
        if (const auto& proof = reviewer.Failure()) {
            passReview(proof->line);
            failure = ProofFailureMessage(*proof);
            return;
        }
        passReview(SIZE_MAX);
        if (writeOutput && !done->output.empty()) {
            write(done->output);
        }
    };
    // Sends the filled batch to review: on the second thread when more lines follow, here when
    // it is the last.
    auto handOver = [&](bool last) {
        finishReview(true);
        if (failure) {
            return;
        }
        inReview = filling;
        filling = inReview == &batches[0] ? &batches[1] : &batches[0];
        filling->record.Clear();
        filling->output.clear();
        if (last) {
            reviewer.ReviewRecord(inReview->record);
        } else {
            reviewing = std::async(std::launch::async, [&reviewer, batch = inReview] {
                reviewer.ReviewRecord(batch->record);
            });
        }
    };

    auto unreadable = [&](const NumberError& error) {
        return ConversionFailure{lineNumber, "'" + Shortened(error.Word()) + "': " +
                                                 NotANumberMessage(Shortened(error.Text()))};
    };
    // A line longer than a batch is converted and reviewed piece by piece, here: of it, only its
    // text and its converted text are held whole, not what the converter and the review note
    // about each of its words. Findings, output and failures come as for a line taken whole.
    auto convertLongLine = [&](std::string_view line, LineBreak lineBreak) {
        // The lines before it are reviewed first, their findings passed on; they are written
        // with it, as a batch is not written when a line of it fails.
        Batch* before = filling;
        handOver(true);
        finishReview(false);
        if (failure) {
            return;
        }
        ++lineNumber;
        const LineConverter::LinePieces pieces = converter->PiecesOf(line, kLinePieceSize);
        // The report gets the changed words of a piece as it passes, so they are kept only once
        // the whole line is known to convert: a word that cannot be read fails the line before
        // any of it is reported.
        const bool passChanges = static_cast<bool>(review.change);
        std::optional<ConversionFailure> notANumber;
        if (passChanges) {
            for (const LineConverter::LinePiece& piece : pieces.pieces) {
                try {
                    converter->ConvertPiece(line, piece);
                } catch (const NumberError& error) {
                    notANumber = unreadable(error);
                }
            }
        }
        std::string converted;
        const bool reviewed = !notANumber;
        if (reviewed) {
            converted.reserve(line.size() + line.size() / 2);  // room not touched costs nothing
            reviewer.BeginPieces(line, converter->Options().encoding);
        }
        for (const LineConverter::LinePiece& piece : pieces.pieces) {
            if (passChanges && notANumber) {
                break;
            }
            try {
                converter->ConvertPiece(line, piece);
            } catch (const NumberError& error) {
                // The last word that cannot be read is named, as for a line taken whole.
                notANumber = unreadable(error);
                continue;
            }
            if (notANumber || reviewer.Failure()) {
                continue;  // only a word that cannot be read after it is still looked for
            }
            const std::size_t convertedBegin = converted.size();
            converted += converter->ConvertedLine();
            reviewer.ReviewPiece(lineNumber, line, piece.begin, convertedBegin, *converter);
            if (passChanges && !reviewer.Failure()) {
                for (const ChangedWord& change : reviewer.TakeChanges()) {
                    review.change(change);
                }
            }
        }
        converter->SetInComment(pieces.inCommentAtStart);
        if (notANumber) {
            if (reviewed) {
                reviewer.ForgetPieces(lineNumber);  // as for a line taken whole: not reviewed
            }
            failure = notANumber;
            return;
        }
        if (const auto& proof = reviewer.Failure()) {
            passReview(proof->line);
            failure = ProofFailureMessage(*proof);
            return;
        }
        passReview(SIZE_MAX);  // its changed words, then its warnings
        converted += BreakFor(eol_, lineBreak);
        if (!before->output.empty()) {
            write(before->output);
        }
        write(converted);
    };

    auto sink = [&](std::string_view line, LineBreak lineBreak) {
        if (failure) {
            return;
        }
        if (line.size() > kChunkSize) {
            convertLongLine(line, lineBreak);
            return;
        }
        ++lineNumber;
        try {
            converter->AppendConvertedLine(line, filling->output);
        } catch (const NumberError& error) {
            failure = unreadable(error);
            return;
        }
        filling->output += BreakFor(eol_, lineBreak);
        filling->record.AddLine(lineNumber, line, *converter);
        if (filling->output.size() >= kChunkSize) {
            handOver(false);
        }
    };
    auto startHeld = [&](TextEncoding decidedEncoding) {
        start(decidedEncoding);
        decided = true;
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
            if (!decided) {
                startHeld(sniffer.Encoding());
            }
            splitter.Finish(sink);
            break;
        }
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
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
        if (decided) {
            splitter.Feed(chunk, sink);
            continue;
        }
        sniffer.Feed(chunk);  // every byte from the first: a byte-order mark counts only there
        if (!holding) {
            const std::size_t ascii = AsciiPrefixLength(chunk);
            splitter.Feed(chunk.substr(0, ascii), sink);
            if (ascii == chunk.size()) {
                continue;
            }
            // The splitter keeps the start of this byte's line.
            holding = true;
            chunk.remove_prefix(ascii);
        }
        held.append(chunk);
        if (sniffer.Decided()) {
            startHeld(sniffer.Encoding());
        }
    }
    if (failure) {
        // The lines before the one that failed are reviewed first: a proof that fails there is
        // the first fault of the file.
        const auto unconverted = std::move(failure);
        failure.reset();
        handOver(true);
        finishReview(false);
        return failure ? failure : unconverted;
    }
    handOver(true);
    finishReview(true);
    if (failure) {
        return failure;
    }
    reviewer.Finish();
    passReview(SIZE_MAX);
    return std::nullopt;
}

}  // namespace dotshift::cli
