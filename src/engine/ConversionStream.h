#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ConversionOptions.h"
#include "engine/ConversionRecord.h"
#include "engine/EncodingSniffer.h"
#include "engine/LineConverter.h"
#include "engine/LineSplitter.h"
#include "engine/Review.h"
#include "engine/TextEncoding.h"

namespace dotshift {

class NumberError;

enum class EolMode { CrLf, Lf, Keep };

// What stopped the conversion of a program: a word that is not a number, binary data, or a
// number that did not read back as its value.
struct ConversionFailure {
    std::size_t line = 0;  // counted from 1; 0 when the failure is not about one line
    std::string message;   // "'X1 2': '1 2' は浮動小数点数ではありません"
    // For a word that is not a number: the word ("X1 2") and why ("'1 2' は浮動小数点数では
    // ありません"), each shortened as messages show them.
    std::string word;
    std::string reason;
    std::optional<ProofFailure> proof;  // for a number that did not read back as its value
};

// Where the review of a run goes, word by word and warning by warning, as the lines pass.
struct ReviewHooks {
    std::function<void(const ReviewWarning&)> warning;
    std::function<void(const ChangedWord&)> change;  // empty: changed words are not kept
};

// Converts a whole program handed over in chunks of any size (read from a file, a pipe, or
// memory), with flat memory however large it is: lines are converted in batches, each reviewed
// on a second thread while the next is converted, and written once its review has passed. A line
// longer than a batch is converted and reviewed in pieces, holding only its text and its
// converted text whole. Lines are written with the chosen breaks; the last line gets one exactly
// when it had one in the input.
//
// Every converted number is proven (read back exactly); a number that fails its proof stops the
// program as a failure, and nothing of its batch is written. Warnings and changed words go to
// the hooks, line by line, before the line's bytes are written.
class ConversionStream {
public:
    using Writer = std::function<void(std::string_view bytes)>;

    // options.encoding is not used. With an encoding, the program is read in it. Without one,
    // the input decides as a whole (EncodingSniffer): ASCII lines are converted as they come,
    // since both encodings read them alike; from the line of the first byte beyond ASCII the
    // input is held until its bytes settle the question (a byte-order mark at the start, a byte
    // that is not UTF-8, or the end). Whatever `write` or a hook throws passes through.
    ConversionStream(const ConversionOptions& options, EolMode eol,
                     std::optional<TextEncoding> encoding, Writer write, ReviewHooks review = {});
    ~ConversionStream();

    ConversionStream(const ConversionStream&) = delete;
    ConversionStream& operator=(const ConversionStream&) = delete;

    // For a caller that shows the whole program's review at its end rather than as it passes:
    // warnings and change marks (room reserved for a program of that many bytes) stay in the
    // reviewer, which Findings() gives. Before the first Feed.
    void KeepFindings(std::size_t programBytes);
    Reviewer& Findings() noexcept { return reviewerLines_.reviewer; }
    // On a word that cannot be read, the lines before its line are still written once their
    // review has passed, for a view of how far the program got. Not for output that is used.
    void SetWriteUpToFailure(bool on) noexcept { writeUpToFailure_ = on; }

    // Called after each line is converted, with its number (from 1); false stops the program
    // after that line: nothing more is converted, and Finish reviews and writes what was, as for
    // a whole program (without the findings that need the whole file). Before the first Feed.
    void SetAfterLine(std::function<bool(std::size_t line)> afterLine)
    {
        afterLine_ = std::move(afterLine);
    }

    // The next bytes of the program. False once it has failed or was stopped: feeding more
    // changes nothing.
    bool Feed(std::string_view chunk);

    // The input has ended: converts and writes the rest. The failure, if the program failed.
    std::optional<ConversionFailure> Finish();

private:
    struct alignas(64) Batch {
        ConversionRecord record;
        std::string output;
    };

    void StartConverter(TextEncoding encoding);
    void PassReview(std::size_t untilLine);
    void FinishReview(bool writeOutput);
    void HandOver(bool last);
    void ConvertLine(std::string_view line, LineBreak lineBreak);
    void ConvertLongLine(std::string_view line, LineBreak lineBreak);
    void DecideEncoding(TextEncoding encoding);
    ConversionFailure Unreadable(const NumberError& error) const;

    ConversionOptions options_;
    EolMode eol_;
    Writer write_;
    ReviewHooks review_;

    // The review thread writes to the reviewer and to its batch on every line, the converting
    // thread to the converter and to the other batch: each on cache lines of its own, or each
    // thread's writes would hold up the other.
    struct alignas(64) OwnLines {
        Reviewer reviewer;
    } reviewerLines_;
    std::optional<LineConverter> converter_;

    bool decided_ = false;
    bool holding_ = false;
    EncodingSniffer sniffer_;
    std::string held_;  // read after the first byte beyond ASCII, before the encoding was known

    LineSplitter splitter_;
    std::size_t lineNumber_ = 0;
    std::size_t bytesFed_ = 0;
    std::optional<ConversionFailure> failure_;
    bool failedOnInput_ = false;  // binary data: the program is refused as it stands
    bool keepFindings_ = false;
    std::function<bool(std::size_t)> afterLine_;
    bool stopped_ = false;
    bool writeUpToFailure_ = false;

    std::array<Batch, 2> batches_;
    Batch* filling_ = &batches_[0];
    Batch* inReview_ = nullptr;
    std::future<void> reviewing_;  // after the batches: it is waited for before they go
};

}  // namespace dotshift
