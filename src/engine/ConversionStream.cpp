#include "engine/ConversionStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/NumberError.h"

namespace dotshift {

namespace {

// About how much converted text a batch holds. A quarter of a megabyte: a batch and its record
// come to several times that, and memory is paid for page by page when it is first touched,
// which for megabyte batches cost more than their fewer hand-overs saved.
constexpr std::size_t kBatchSize = 1 << 18;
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
    ConversionFailure failure;
    failure.line = proof.line;
    failure.message = "internal error: " + proof.before + " became " + proof.after +
                      ", which does not read back as the same value; nothing written";
    failure.proof = proof;
    return failure;
}

}  // namespace

ConversionStream::ConversionStream(const ConversionOptions& options, EolMode eol,
                                   std::optional<TextEncoding> encoding, Writer write,
                                   ReviewHooks review)
    : options_(options),
      eol_(eol),
      write_(std::move(write)),
      review_(std::move(review)),
      reviewerLines_{Reviewer(options_, static_cast<bool>(review_.change))}
{
    // Without an encoding, ASCII lines are converted as they come: both encodings read them
    // alike.
    StartConverter(encoding.value_or(TextEncoding::Cp932));
    decided_ = encoding.has_value();
    filling_->output.reserve(kBatchSize + 4096);
    for (Batch& batch : batches_) {
        batch.record.ConvertedLinesIn(batch.output);
    }
}

void ConversionStream::KeepFindings(std::size_t programBytes)
{
    keepFindings_ = true;
    reviewerLines_.reviewer.SetKeepMarks(true, programBytes);
}

ConversionStream::~ConversionStream()
{
    StopReviewThread();  // it reads the batches and writes the reviewer of this object
}

void ConversionStream::StopReviewThread() noexcept
{
    if (!reviewThread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(reviewMutex_);
        stopReview_ = true;
    }
    reviewWake_.notify_one();
    reviewThread_.join();
}

void ConversionStream::StartConverter(TextEncoding encoding)
{
    if (converter_ && converter_->Options().encoding == encoding) {
        return;
    }
    // A converter that read the ASCII lines before hands on its comment state.
    const bool inComment = converter_ && converter_->InComment();
    ConversionOptions options = options_;
    options.encoding = encoding;
    converter_.emplace(options);
    converter_->SetNoteKeptWords(true);
    converter_->SetInComment(inComment);
}

void ConversionStream::ReviewBatch(Batch& batch)
{
    Reviewer& reviewer = reviewerLines_.reviewer;
    // After a number whose proof failed, nothing more is reviewed or written.
    if (!reviewer.Failure()) {
        reviewer.ReviewRecord(batch.record);
    }
    batch.failedProof = reviewer.Failure();
    if (!keepFindings_) {
        batch.changes = reviewer.TakeChanges();
        batch.warnings = reviewer.TakeWarnings();
    }
}

void ConversionStream::ReviewThread()
{
    std::unique_lock lock(reviewMutex_);
    for (;;) {
        reviewWake_.wait(lock, [this] { return stopReview_ || !reviewQueue_.empty(); });
        if (stopReview_) {
            return;  // the batches queued are not wanted any more
        }
        Batch& batch = *reviewQueue_.front();
        reviewQueue_.pop_front();
        lock.unlock();
        try {
            ReviewBatch(batch);
        } catch (...) {
            batch.error = std::current_exception();
        }
        lock.lock();
        batch.reviewed = true;
        reviewDone_.notify_one();
    }
}

void ConversionStream::Submit(Batch& batch)
{
    if (!reviewThread_.joinable()) {
        reviewThread_ = std::thread([this] { ReviewThread(); });
    }
    {
        const std::lock_guard lock(reviewMutex_);
        batch.reviewed = false;
        reviewQueue_.push_back(&batch);
    }
    reviewWake_.notify_one();
}

void ConversionStream::WaitForReview(Batch& batch)
{
    std::unique_lock lock(reviewMutex_);
    reviewDone_.wait(lock, [&batch] { return batch.reviewed; });
    if (batch.error) {
        std::rethrow_exception(std::exchange(batch.error, nullptr));
    }
}

void ConversionStream::PassFindings(std::vector<ChangedWord> changes, const WarningList& warnings,
                                    std::size_t untilLine)
{
    // The changed words of a line, then its warnings.
    std::size_t c = 0;
    std::size_t w = 0;
    while (c < changes.size() || w < warnings.size()) {
        const std::size_t line = std::min(c < changes.size() ? changes[c].line : SIZE_MAX,
                                          w < warnings.size() ? warnings.LineOf(w) : SIZE_MAX);
        if (line >= untilLine) {
            break;
        }
        for (; c < changes.size() && changes[c].line == line; ++c) {
            review_.change(changes[c]);
        }
        for (; w < warnings.size() && warnings.LineOf(w) == line; ++w) {
            if (review_.warning) {
                review_.warning(warnings[w]);
            }
        }
    }
}

void ConversionStream::PassReview(std::size_t untilLine)
{
    // Only while no batch is in review: the reviewer is this thread's then.
    Reviewer& reviewer = reviewerLines_.reviewer;
    if (keepFindings_ || (reviewer.Warnings().empty() && reviewer.Changes().empty())) {
        return;
    }
    std::vector<ChangedWord> changes = reviewer.TakeChanges();
    const WarningList warnings = reviewer.TakeWarnings();
    PassFindings(std::move(changes), warnings, untilLine);
}

void ConversionStream::FinishOldest(bool writeOutput)
{
    Batch& done = batches_[oldest_];
    WaitForReview(done);
    oldest_ = (oldest_ + 1) % kBatches;
    --inFlight_;
    std::vector<ChangedWord> changes = std::exchange(done.changes, {});
    const WarningList warnings = std::exchange(done.warnings, {});
    if (failure_) {
        return;  // after a batch whose proof failed: neither passed on nor written
    }
    if (const auto& proof = done.failedProof) {
        PassFindings(std::move(changes), warnings, proof->line);
        failure_ = ProofFailureMessage(*proof);
        return;
    }
    PassFindings(std::move(changes), warnings, SIZE_MAX);
    if (writeOutput && !done.output.empty()) {
        write_(done.output);
    }
}

void ConversionStream::FinishReview(bool writeOutput)
{
    // Every batch handed over, in order; those after one whose proof failed only waited for.
    while (inFlight_ > 0) {
        FinishOldest(writeOutput);
    }
}

void ConversionStream::HandOver(bool last)
{
    // The filled batch goes to review: on the review thread when more lines follow, here when it
    // is the last (once the batches before it are done, as the reviewer is then this thread's).
    if (last) {
        FinishReview(true);
    } else if (inFlight_ == kBatches - 1) {
        FinishOldest(true);  // the batch to fill next
    }
    if (failure_) {
        FinishReview(false);
        return;
    }
    Batch& handed = *filling_;
    ++inFlight_;
    filling_ = &batches_[(oldest_ + inFlight_) % kBatches];
    filling_->record.Clear();
    filling_->output.clear();
    if (filling_->output.capacity() < kBatchSize + 4096) {
        filling_->output.reserve(kBatchSize + 4096);
    }
    if (last) {
        ReviewBatch(handed);
        const std::lock_guard lock(reviewMutex_);  // as the review thread marks a batch
        handed.reviewed = true;
    } else {
        Submit(handed);
    }
}

ConversionFailure ConversionStream::Unreadable(const NumberError& error) const
{
    ConversionFailure failure;
    failure.line = lineNumber_;
    failure.word = Shortened(error.Word());
    failure.reason = NotANumberMessage(Shortened(error.Text()));
    failure.message = "'" + failure.word + "': " + failure.reason;
    return failure;
}

void ConversionStream::ConvertLongLine(std::string_view line, LineBreak lineBreak)
{
    // Of a line longer than a batch, only its text and its converted text are held whole, not
    // what the converter and the review note about each of its words. Findings, output and
    // failures come as for a line taken whole. The lines before it are reviewed first, their
    // findings passed on; they are written with it, as a batch is not written when a line of it
    // fails.
    Reviewer& reviewer = reviewerLines_.reviewer;
    Batch* before = filling_;
    HandOver(true);
    FinishReview(false);
    if (failure_) {
        return;
    }
    ++lineNumber_;
    const LineConverter::LinePieces pieces = converter_->PiecesOf(line, kLinePieceSize);
    // The report gets the changed words of a piece as it passes, so they are kept only once the
    // whole line is known to convert: a word that cannot be read fails the line before any of it
    // is reported.
    const bool passChanges = static_cast<bool>(review_.change);
    std::optional<ConversionFailure> notANumber;
    if (passChanges) {
        for (const LineConverter::LinePiece& piece : pieces.pieces) {
            try {
                converter_->ConvertPiece(line, piece);
            } catch (const NumberError& error) {
                notANumber = Unreadable(error);
            }
        }
    }
    std::string converted;
    const bool reviewed = !notANumber;
    if (reviewed) {
        converted.reserve(line.size() + line.size() / 2);  // room not touched costs nothing
        reviewer.BeginPieces(line, converter_->Options().encoding);
    }
    for (const LineConverter::LinePiece& piece : pieces.pieces) {
        if (passChanges && notANumber) {
            break;
        }
        try {
            converter_->ConvertPiece(line, piece);
        } catch (const NumberError& error) {
            // The last word that cannot be read is named, as for a line taken whole.
            notANumber = Unreadable(error);
            continue;
        }
        if (notANumber || reviewer.Failure()) {
            continue;  // only a word that cannot be read after it is still looked for
        }
        const std::size_t convertedBegin = converted.size();
        converted += converter_->ConvertedLine();
        reviewer.ReviewPiece(lineNumber_, line, piece.begin, convertedBegin, *converter_);
        if (passChanges && !reviewer.Failure()) {
            for (const ChangedWord& change : reviewer.TakeChanges()) {
                review_.change(change);
            }
        }
    }
    converter_->SetInComment(pieces.inCommentAtStart);
    if (notANumber) {
        if (reviewed) {
            reviewer.ForgetPieces(lineNumber_);  // as for a line taken whole: not reviewed
        }
        failure_ = notANumber;
        if (writeUpToFailure_ && !before->output.empty()) {
            write_(before->output);
        }
        return;
    }
    if (const auto& proof = reviewer.Failure()) {
        PassReview(proof->line);
        failure_ = ProofFailureMessage(*proof);
        return;
    }
    PassReview(SIZE_MAX);  // its changed words, then its warnings
    converted += BreakFor(eol_, lineBreak);
    if (!before->output.empty()) {
        write_(before->output);
    }
    write_(converted);
}

void ConversionStream::ConvertLine(std::string_view line, LineBreak lineBreak)
{
    if (failure_ || stopped_) {
        return;
    }
    if (line.size() > kBatchSize) {
        ConvertLongLine(line, lineBreak);
    } else {
        ++lineNumber_;
        const std::size_t convertedAt = filling_->output.size();
        try {
            converter_->AppendConvertedLine(line, filling_->output);
        } catch (const NumberError& error) {
            failure_ = Unreadable(error);
            return;
        }
        filling_->output += BreakFor(eol_, lineBreak);
        // A line the splitter had to join (or held back) is in its own buffer, which changes.
        const std::less<const char*> before;
        const bool lineStays =
            inputStays_ && !before(line.data(), feeding_.data()) &&
            !before(feeding_.data() + feeding_.size(), line.data() + line.size());
        filling_->record.AddLine(lineNumber_, line, *converter_, convertedAt, lineStays);
        if (filling_->output.size() >= kBatchSize) {
            HandOver(false);
        }
    }
    if (afterLine_ && !failure_ && !afterLine_(lineNumber_)) {
        stopped_ = true;
    }
}

void ConversionStream::DecideEncoding(TextEncoding encoding)
{
    StartConverter(encoding);
    decided_ = true;
    splitter_.Feed(held_, [this](std::string_view line, LineBreak lineBreak) {
        ConvertLine(line, lineBreak);
    });
    std::string().swap(held_);
}

bool ConversionStream::Feed(std::string_view chunk)
{
    if (failure_ || stopped_) {
        return false;
    }
    auto convert = [this](std::string_view line, LineBreak lineBreak) {
        ConvertLine(line, lineBreak);
    };
    if (const void* nul = std::memchr(chunk.data(), '\0', chunk.size())) {
        const auto offset =
            bytesFed_ + static_cast<std::size_t>(static_cast<const char*>(nul) - chunk.data());
        failure_.emplace();
        failure_->message = "not a text file (NUL byte at offset " + std::to_string(offset) + ")";
        failedOnInput_ = true;
        return false;
    }
    bytesFed_ += chunk.size();
    if (decided_) {
        feeding_ = chunk;
        splitter_.Feed(chunk, convert);
        feeding_ = {};
        return !failure_ && !stopped_;
    }
    sniffer_.Feed(chunk);  // every byte from the first: a byte-order mark counts only there
    if (!holding_) {
        const std::size_t ascii = AsciiPrefixLength(chunk);
        feeding_ = chunk;
        splitter_.Feed(chunk.substr(0, ascii), convert);
        feeding_ = {};
        if (ascii == chunk.size()) {
            return !failure_ && !stopped_;
        }
        // The splitter keeps the start of this byte's line.
        holding_ = true;
        chunk.remove_prefix(ascii);
    }
    held_.append(chunk);
    if (sniffer_.Decided()) {
        DecideEncoding(sniffer_.Encoding());
    }
    return !failure_ && !stopped_;
}

std::optional<ConversionFailure> ConversionStream::Finish()
{
    if (failedOnInput_) {
        return failure_;  // not a text: nothing of it is reviewed or written
    }
    if (!failure_ && !stopped_) {
        if (!decided_) {
            DecideEncoding(sniffer_.Encoding());
        }
        splitter_.Finish(
            [this](std::string_view line, LineBreak lineBreak) { ConvertLine(line, lineBreak); });
    }
    if (failure_) {
        // The lines before the one that failed are reviewed first: a proof that fails there is
        // the first fault of the program.
        const auto unconverted = std::move(failure_);
        failure_.reset();
        HandOver(true);
        FinishReview(writeUpToFailure_);
        return failure_ ? failure_ : unconverted;
    }
    HandOver(true);
    FinishReview(true);
    if (failure_ || stopped_) {
        return failure_;  // a program stopped early has no file-wide findings
    }
    reviewerLines_.reviewer.Finish();
    PassReview(SIZE_MAX);
    return std::nullopt;
}

}  // namespace dotshift
