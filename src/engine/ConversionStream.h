#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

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
    // For a caller whose bytes fed stay where they are, unchanged, until the stream is gone (a
    // program held whole in memory): the review reads the lines there instead of a copy.
    void SetInputStays(bool on) noexcept { inputStays_ = on; }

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
        // Set by the review thread, read once `reviewed` is seen under the lock: what the review
        // of this batch found, for the hooks (not kept in the reviewer, which goes on with the
        // next batch), and the number whose proof failed in it.
        bool reviewed = false;
        std::exception_ptr error;
        std::optional<ProofFailure> failedProof;
        std::vector<ChangedWord> changes;
        WarningList warnings;
    };
    // Batches that may be converted, queued and reviewed at once: one filling, the others waiting
    // for their review or in it. Three were no faster (the review keeps up with the conversion),
    // and with two a file refused part-way reports what it did before.
    static constexpr std::size_t kBatches = 2;

    void StartConverter(TextEncoding encoding);
    // Reviews a batch on the thread that calls it, its findings taken into it as the review
    // thread takes them.
    void ReviewBatch(Batch& batch);
    void ReviewThread();
    void Submit(Batch& batch);
    void WaitForReview(Batch& batch);
    void StopReviewThread() noexcept;
    // The hooks get what the reviewer found on lines before `untilLine`, line by line; the rest
    // is dropped.
    void PassReview(std::size_t untilLine);
    void PassFindings(std::vector<ChangedWord> changes, const WarningList& warnings,
                      std::size_t untilLine);
    // Waits for the oldest batch in review, passes its findings on and writes it (unless
    // !writeOutput), or stops the run at a number that failed its proof.
    void FinishOldest(bool writeOutput);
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
    bool inputStays_ = false;
    std::string_view feeding_;  // the caller's bytes being split, while they are

    std::array<Batch, kBatches> batches_;
    std::size_t oldest_ = 0;    // the oldest batch handed over and not yet written
    std::size_t inFlight_ = 0;  // batches handed over and not yet written
    Batch* filling_ = &batches_[0];

    // The review thread, started with the first batch that has another after it. It reviews the
    // queued batches in order; the reviewer is touched by this thread only while no batch is in
    // flight.
    std::mutex reviewMutex_;
    std::condition_variable reviewWake_;  // a batch queued, or the thread told to stop
    std::condition_variable reviewDone_;  // a batch reviewed
    std::deque<Batch*> reviewQueue_;
    bool stopReview_ = false;
    std::thread reviewThread_;  // last: joined before the batches and the reviewer go
};

}  // namespace dotshift
