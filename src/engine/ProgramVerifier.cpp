/*
 * Compares two programs and hands each finding to a sink. Each file has a `Side` whose thread
 * reads bytes, splits them into lines and passes on the commanding ones in batches; the calling
 * thread takes them through `Ahead` and `Drop`. `Verify` pairs the front lines of both sides, and
 * when a pair does not match it looks ahead for an offset at which they match again. Word
 * comparison brings both numbers to one scale and compares digits, so no floating point is
 * involved. A line may be used until it is dropped, because its storage then goes back to the
 * reading thread.
 */
#include "engine/ProgramVerifier.h"

#include <algorithm>
#include <deque>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/DecimalNumber.h"
#include "engine/LineSplitter.h"
#include "engine/NumberProof.h"

namespace dotshift {

std::string_view VerifyFindingName(VerifyFinding finding)
{
    switch (finding) {
        case VerifyFinding::Rounded:
            return "rounded";
        case VerifyFinding::Differs:
            return "differs";
        case VerifyFinding::MissingWord:
            return "missing-word";
        case VerifyFinding::ExtraWord:
            return "extra-word";
        case VerifyFinding::MissingLine:
            return "missing-line";
        case VerifyFinding::ExtraLine:
            return "extra-line";
    }
    // Reached by a value outside the enumerators alone, since the switch returns for each of them.
    return "differs";
}

namespace {

// Whether two numbers are the same value, the first read in units of 10^-fromScale, the second
// of 10^-toScale.
bool SameValue(const CommandedItem& from, int fromScale, const CommandedItem& to, int toScale)
{
    // Zero has no significant digits, so it equals zero whatever its sign, point or scale, and is
    // settled before sign and power are looked at.
    if (from.significant.empty() || to.significant.empty()) {
        return from.significant.empty() && to.significant.empty();
    }
    // Subtracting the scale gives the absolute power of the last digit. "12.5" in units ends at
    // power -1; "12500" at scale 3 has the digits 125 ending at power 2, and 2 - 3 is also -1, so
    // the digits decide.
    if (from.negative != to.negative || from.lastPower - fromScale != to.lastPower - toScale) {
        return false;
    }
    // The same digits, the point (if among them) left out.
    const std::string_view a = from.significant;
    const std::string_view b = to.significant;
    const std::size_t aPoint = from.pointInSignificant;
    const std::size_t bPoint = to.pointInSignificant;
    const std::size_t count = a.size() - (aPoint != std::string_view::npos ? 1 : 0);
    if (count != b.size() - (bPoint != std::string_view::npos ? 1 : 0)) {
        return false;
    }
    // With the point at the same index, or in neither, the texts line up byte for byte and need no
    // skipping.
    if (aPoint == bPoint) {
        return a == b;
    }
    // The k-th digit, the point skipped.
    const auto digit = [](std::string_view digits, std::size_t point, std::size_t k) {
        // For "12.5" the point is at 2, so k = 2 reads index 3, the '5'. Without a point the index
        // is npos, which k never reaches, and nothing is skipped.
        return digits[k + (k >= point ? 1 : 0)];
    };
    for (std::size_t k = 0; k < count; ++k) {
        if (digit(a, aPoint, k) != digit(b, bPoint, k)) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// A file's lines that command something, read in turn.
class CommandedLineSource {
public:
    // Holds the reader by reference, so the reader must outlive this object.
    CommandedLineSource(const ProgramVerifier::Reader& reader, TextEncoding encoding)
        : reader_(reader), encoding_(encoding)
    {
        buffer_.resize(kChunkBytes);
    }

    // The next line that commands something into `line`; false at the end.
    bool ReadCommanded(CommandedLine& line)
    {
        // Every line is counted, also those passed over, so that `number` is the line's place in
        // the file and not its place among the commanding lines.
        while (ReadLine(line.bytes)) {
            line.number = ++linesRead_;
            // The mark is taken off before the words are read, or it would count as part of the
            // first one.
            if (linesRead_ == 1 && line.bytes.starts_with(kUtf8Bom)) {
                line.bytes.erase(0, kUtf8Bom.size());
            }
            ReadCommandedLine(line, encoding_);
            if (line.CommandsNothing()) {
                continue;
            }
            // Line objects are reused for the whole file, so without this one huge line after
            // another would leave many of them holding large buffers.
            if (line.bytes.capacity() > kKeptLineBytes && line.bytes.size() < kKeptLineBytes) {
                line.bytes.shrink_to_fit();  // a long line's room is not kept for short ones
            }
            ++commanding_;
            return true;
        }
        return false;
    }

    std::size_t Commanding() const noexcept { return commanding_; }

private:
    static constexpr std::size_t kChunkBytes = 1 << 20;
    static constexpr std::size_t kKeptLineBytes = 1 << 16;

    // The next line without its break (CR LF, LF or a lone CR); false at the end.
    bool ReadLine(std::string& into)
    {
        // The unread bytes are those from `pos_` to `end_`. Each turn either cuts a line from them
        // or reads more; the pointers are taken anew each time because resizing may move the
        // buffer.
        for (;;) {
            const char* begin = buffer_.data() + pos_;
            const char* end = buffer_.data() + end_;
            const char* brk = FindLineBreak(begin, end);
            // A CR as the last byte held is not yet taken for a break: its LF may come with the
            // next read, and would then count as an empty line of its own and shift the later line
            // numbers. At the end of the file nothing can follow, so it is a break.
            if (brk != nullptr && !(*brk == '\r' && brk + 1 == end && !atEnd_)) {
                into.assign(begin, brk);
                pos_ = static_cast<std::size_t>(brk - buffer_.data()) + 1;
                if (*brk == '\r' && pos_ < end_ && buffer_[pos_] == '\n') {
                    ++pos_;
                }
                return true;
            }
            // A last line without a break is still returned; a file that ends in a break yields no
            // empty line after it.
            if (atEnd_) {
                if (pos_ == end_) {
                    return false;
                }
                into.assign(begin, end);
                pos_ = end_;
                return true;
            }
            // Keep the unfinished line, make room and read on.
            std::memmove(buffer_.data(), begin, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
            // A full buffer holds one unfinished line and must grow, as a read with no room would
            // return 0 and pass for the end of the file. A line of 3 MiB takes it from 1 to 2 to 4
            // MiB.
            if (end_ == buffer_.size()) {
                buffer_.resize(buffer_.size() * 2);
            } else if (end_ < kChunkBytes && buffer_.size() > kChunkBytes) {
                // Gives back the room a long line needed. The unread bytes number fewer than a
                // chunk here, so the cut loses none of them.
                buffer_.resize(kChunkBytes);
                buffer_.shrink_to_fit();
            }
            // A short read is fine, as the loop asks again; 0 alone means the end, after which one
            // more turn hands out what is left.
            const std::size_t got = reader_(buffer_.data() + end_, buffer_.size() - end_);
            if (got == 0) {
                atEnd_ = true;
            }
            end_ += got;
        }
    }

    const ProgramVerifier::Reader& reader_;
    TextEncoding encoding_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    std::size_t linesRead_ = 0;
    std::size_t commanding_ = 0;
};

using LinePointer = std::unique_ptr<CommandedLine>;

}  // namespace

// One file's lines that command something, read ahead as far as the pairing asks. A thread of
// its own reads and splits them into words, batches ahead, while the pairing compares: reading
// two files is most of a verification's work.
class ProgramVerifier::Side {
public:
    Side(const Reader& reader, TextEncoding encoding) : source_(reader, encoding)
    {
        worker_ = std::thread([this] { Produce(); });
    }

    // Stops the thread even when the file was not read to its end, as when a sink throws. The flag
    // is set under the mutex so that a thread about to wait cannot miss it. A batch already begun
    // is finished first, because `stop_` is looked at between batches.
    ~Side()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;

    // The k-th line ahead, or null past the end. Rethrows what reading the file threw.
    const CommandedLine* Ahead(std::size_t k)
    {
        // Lines are held by pointer, so reading further ahead does not move those already
        // returned. Asking past the end again gives null again.
        while (ahead_.size() <= k) {
            LinePointer line = Next();
            if (!line) {
                return nullptr;
            }
            ahead_.push_back(std::move(line));
        }
        return ahead_[k].get();
    }

    // Needs a line at the front, so `Ahead(0)` must have returned one. Pointers to that line must
    // not be used afterwards: the next batch change hands it over to be overwritten.
    void Drop()
    {
        freed_.push_back(std::move(ahead_.front()));
        ahead_.pop_front();
    }

    // Once the end was seen.
    std::size_t Commanding()
    {
        // The reading thread sets `ended_` under this mutex after its last use of `source_`, so
        // once the end was seen the lock makes its final count visible here. Earlier, the count
        // would still be changing without a lock.
        const std::lock_guard lock(mutex_);
        return source_.Commanding();
    }

private:
    static constexpr std::size_t kBatchLines = 1024;
    // At most 4 * 1024 = 4096 lines wait in `ready_`, which bounds memory when reading outruns
    // comparing.
    static constexpr std::size_t kBatchesAhead = 4;

    LinePointer Next()
    {
        // The current batch belongs to the pairing thread, so the mutex is needed once a batch and
        // not once a line.
        if (taken_ < current_.size()) {
            return std::move(current_[taken_++]);
        }
        std::unique_lock lock(mutex_);
        // The lines let go of go back to the reading thread, to be read into again.
        std::move(freed_.begin(), freed_.end(), std::back_inserter(spare_));
        // Moving left null pointers behind; if they stayed, they would be handed over next time
        // and the reading thread would read into null.
        freed_.clear();
        changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
        // Batches come before the failure, so lines read ahead of an error are still compared
        // before it is thrown.
        if (ready_.empty()) {
            if (failure_) {
                std::rethrow_exception(failure_);
            }
            return nullptr;
        }
        current_ = std::move(ready_.front());
        ready_.pop_front();
        taken_ = 0;
        // Unlocked first, so that the woken thread can take the mutex at once. It may be waiting
        // for the room this batch left in `ready_`.
        lock.unlock();
        changed_.notify_all();
        // An empty batch is never queued, so there is a first line to take.
        return std::move(current_[taken_++]);
    }

    void Produce()
    {
        // Lines to read into, the thread's own and so used without the lock. Reusing them keeps
        // their string and item storage from being allocated again for each line.
        std::vector<LinePointer> pool;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return ready_.size() < kBatchesAhead || stop_; });
                if (stop_) {
                    return;
                }
                std::move(spare_.begin(), spare_.end(), std::back_inserter(pool));
                spare_.clear();
            }
            std::vector<LinePointer> batch;
            batch.reserve(kBatchLines);
            bool atEnd = false;
            std::exception_ptr failure;
            try {
                while (batch.size() < kBatchLines) {
                    LinePointer line;
                    if (pool.empty()) {
                        line = std::make_unique<CommandedLine>();
                    } else {
                        line = std::move(pool.back());
                        pool.pop_back();
                    }
                    if (!source_.ReadCommanded(*line)) {
                        // The line was not filled, so it must not enter the batch.
                        pool.push_back(std::move(line));
                        atEnd = true;
                        break;
                    }
                    batch.push_back(std::move(line));
                }
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is kept
                // for `Next` to rethrow on the pairing thread. Lines already in the batch are
                // still delivered.
                failure = std::current_exception();
                atEnd = true;
            }
            {
                const std::lock_guard lock(mutex_);
                // The last batch, the failure and the end are published under one lock; otherwise
                // the pairing could see the end while lines were still to come.
                if (!batch.empty()) {
                    ready_.push_back(std::move(batch));
                }
                failure_ = failure;
                ended_ = atEnd;
            }
            changed_.notify_all();
            if (atEnd) {
                return;
            }
        }
    }

    CommandedLineSource source_;  // the reading thread's alone until it has ended
    // Lines taken from batches and not yet dropped; the front is the one being paired.
    std::deque<LinePointer> ahead_;
    std::vector<LinePointer> current_;  // the batch being taken
    std::size_t taken_ = 0;
    // Dropped lines, gathered without the lock by the pairing thread until `Next` moves them to
    // `spare_`.
    std::vector<LinePointer> freed_;

    // Guards `ready_`, `spare_`, `ended_`, `stop_` and `failure_`.
    std::mutex mutex_;
    // Serves both waits, for a batch and for room.
    std::condition_variable changed_;
    std::deque<std::vector<LinePointer>> ready_;
    std::vector<LinePointer> spare_;
    bool ended_ = false;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread worker_;  // last: it starts once everything it uses is there
};

ProgramVerifier::Reader ReaderOfBytes(std::string_view bytes, std::size_t piece)
{
    // The position lives in the closure, so a copy of the reader goes on from its own place. Ten
    // bytes with `piece` 4 come as 4, 4, 2 and then 0. A `piece` of 0 would read as an empty file.
    return [bytes, piece, at = std::size_t{0}](char* into, std::size_t room) mutable {
        const std::size_t n = std::min({room, piece, bytes.size() - at});
        std::memcpy(into, bytes.data() + at, n);
        at += n;
        return n;
    };
}

ProgramVerifier::ProgramVerifier(const ConversionOptions& options) : options_(options)
{
    if (auto problem = ValidateOptions(options)) {
        throw std::invalid_argument(*problem);
    }
    // Both cases of a letter set the same flag, 'g' and 'G' both index 6; characters that are not
    // letters are ignored.
    for (char c : options_.keepLetters) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c >= 'A' && c <= 'Z') {
            keep_[c - 'A'] = true;
        }
    }
}

bool ProgramVerifier::Kept(char letter, const CommandedLine& line) const noexcept
{
    // `letter` must be 'A' to 'Z', as it indexes the table directly.
    return line.namesProgram || keep_[letter - 'A'];
}

ProgramVerifier::WordMatch ProgramVerifier::CompareWords(const CommandedLine& sourceLine,
                                                         const CommandedItem& sourceWord,
                                                         const CommandedLine& resultLine,
                                                         const CommandedItem& resultWord) const
{
    if (sourceWord.kind != resultWord.kind) {
        return WordMatch::Differs;
    }
    if (sourceWord.kind == CommandedItem::Kind::Other) {
        return sourceWord.text == resultWord.text ? WordMatch::Same : WordMatch::Differs;
    }
    if (sourceWord.letter != resultWord.letter) {
        return WordMatch::Differs;
    }
    const std::string_view from = sourceWord.text;
    const std::string_view to = resultWord.text;
    // Without a number on both sides there is no value to compare, so the bytes must agree.
    if (!sourceWord.isNumber || !resultWord.isNumber) {
        return from == to ? WordMatch::Same : WordMatch::Differs;
    }
    const bool fromKept = Kept(sourceWord.letter, sourceLine);
    const bool toKept = Kept(resultWord.letter, resultLine);
    const int places = DecimalPlaces(options_.increment);
    // A kept number or one with a point is taken as it stands, any other in increments. At three
    // places "X1.5" gets scale 0 and "X1500" scale 3, and both are 1.5. Each side is judged by its
    // own line and text, so the direction of the conversion plays no part here.
    const int fromScale = fromKept || sourceWord.hasPoint ? 0 : places;
    const int toScale = toKept || resultWord.hasPoint ? 0 : places;
    if (SameValue(sourceWord, fromScale, resultWord, toScale)) {
        return WordMatch::Same;
    }
    // Into increments, a number with more decimals than an increment has is rounded: the value
    // that rounding gives, proven as the conversion proves its own, is what converting writes.
    if (options_.direction == ConversionDirection::WithoutPoint && !fromKept && !toKept &&
        sourceWord.hasPoint && !resultWord.hasPoint) {
        // At three places "1.2345" is 1234.5 increments, which rounds away from zero to 1235:
        // "X1235" is Rounded, while "X1234" Differs.
        const NumberProof proof = ProveConvertedNumber(from, to, options_);
        if (proof.proven && proof.roundedBy) {
            return WordMatch::Rounded;
        }
    }
    return WordMatch::Differs;
}

// Whether the lines command the same: a pairing found again needs lines that match.
bool ProgramVerifier::LinesMatch(const CommandedLine& source, const CommandedLine& result,
                                 bool* rounded) const
{
    // Words are matched by position, so unequal counts can never match.
    if (source.items.size() != result.items.size()) {
        return false;
    }
    for (std::size_t k = 0; k < source.items.size(); ++k) {
        const WordMatch match = CompareWords(source, source.items[k], result, result.items[k]);
        // `rounded` may already be set when this returns false, so it means something only after a
        // true result. It is never cleared here; the caller starts it at false.
        if (match == WordMatch::Differs) {
            return false;
        }
        if (match == WordMatch::Rounded && rounded != nullptr) {
            *rounded = true;
        }
    }
    return true;
}

void ProgramVerifier::ComparePairedLines(const CommandedLine& source, const CommandedLine& result,
                                         VerifyOutcome& outcome, const Sink& sink) const
{
    const auto& from = source.items;
    const auto& to = result.items;
    // `i` and `j` are the next items to compare. Each turn moves at least one of them, so the loop
    // ends.
    std::size_t i = 0;
    std::size_t j = 0;
    const auto report = [&](VerifyFinding finding, const CommandedItem* sourceItem,
                            const CommandedItem* resultItem) {
        VerifyDifference difference;
        difference.finding = finding;
        difference.sourceLine = source.number;
        difference.resultLine = result.number;
        if (sourceItem != nullptr) {
            difference.sourceColumn = sourceItem->column;
            difference.sourceText = source.Written(*sourceItem);
        }
        if (resultItem != nullptr) {
            difference.resultColumn = resultItem->column;
            difference.resultLength = resultItem->length;
            difference.resultText = result.Written(*resultItem);
        } else {
            // Where the missing word would stand: at the result's next item, or after its end.
            difference.resultColumn = j < to.size() ? to[j].column : result.bytes.size() + 1;
        }
        // Rounded is counted apart, so an outcome with nothing but rounding still counts as the
        // same.
        if (finding == VerifyFinding::Rounded) {
            ++outcome.rounded;
        } else {
            ++outcome.differences;
        }
        sink(difference);
    };
    // Items that would pair: the same letter, or the same other bytes.
    const auto samePlace = [](const CommandedItem& a, const CommandedItem& b) {
        // Values are left out on purpose: a word whose number changed must still be seen as the
        // same word.
        return a.kind == b.kind &&
               (a.kind == CommandedItem::Kind::Word ? a.letter == b.letter : a.text == b.text);
    };
    while (i < from.size() || j < to.size()) {
        if (j == to.size()) {
            report(VerifyFinding::MissingWord, &from[i++], nullptr);
            continue;
        }
        if (i == from.size()) {
            report(VerifyFinding::ExtraWord, nullptr, &to[j++]);
            continue;
        }
        const WordMatch match = CompareWords(source, from[i], result, to[j]);
        if (match != WordMatch::Differs) {
            if (match == WordMatch::Rounded) {
                report(VerifyFinding::Rounded, &from[i], &to[j]);
            }
            ++i;
            ++j;
            continue;
        }
        // For source "G1 X10 Y5" and result "G1 Y5", X10 meets Y5: the source's next word pairs
        // with Y5 and the result has no next, so X10 is missing and Y5 then matches.
        const bool sourceNextPairs = i + 1 < from.size() && samePlace(from[i + 1], to[j]);
        const bool resultNextPairs = j + 1 < to.size() && samePlace(from[i], to[j + 1]);
        if (sourceNextPairs && !resultNextPairs && !samePlace(from[i], to[j])) {
            report(VerifyFinding::MissingWord, &from[i++], nullptr);
        } else if (resultNextPairs && !sourceNextPairs && !samePlace(from[i], to[j])) {
            report(VerifyFinding::ExtraWord, nullptr, &to[j++]);
        } else {
            // Also taken when both sides could skip: "X1 Y2" against "Y2 X1" gives two Differs, as
            // neither word is plainly missing or extra.
            report(VerifyFinding::Differs, &from[i++], &to[j++]);
        }
    }
}

VerifyOutcome ProgramVerifier::Verify(const Reader& sourceReader, TextEncoding sourceEncoding,
                                      const Reader& resultReader, TextEncoding resultEncoding,
                                      const Sink& sink)
{
    // From here on both files are read at once, each reader on its side's thread, so the two must
    // not share unguarded state. The sink is called on the calling thread.
    Side source(sourceReader, sourceEncoding);
    Side result(resultReader, resultEncoding);
    VerifyOutcome outcome;
    std::size_t lastResultLine = 0;
    const auto lineFinding = [&](VerifyFinding finding, const CommandedLine& line) {
        VerifyDifference difference;
        difference.finding = finding;
        if (finding == VerifyFinding::ExtraLine) {
            difference.resultLine = line.number;
            difference.resultColumn = 1;
            difference.resultLength = line.bytes.size();
            difference.resultText = line.bytes;
            lastResultLine = line.number;
        } else {
            // Placed where the line would have stood: on the result's last line before it.
            difference.resultLine = std::max<std::size_t>(lastResultLine, 1);
            difference.resultColumn = 1;
            difference.sourceLine = line.number;
            difference.sourceColumn = 1;
            // A view into the line, whose storage is reused after the drop: a sink that keeps the
            // text must copy it.
            difference.sourceText = line.bytes;
        }
        ++outcome.differences;
        sink(difference);
    };
    // Whether source line s and result line r pair again: they match, and so do the lines after
    // them (or the source has none left).
    const auto pairsAgain = [&](std::size_t s, std::size_t r) {
        const CommandedLine* from = source.Ahead(s);
        const CommandedLine* to = result.Ahead(r);
        if (from == nullptr || to == nullptr || !LinesMatch(*from, *to)) {
            return false;
        }
        const CommandedLine* fromNext = source.Ahead(s + 1);
        const CommandedLine* toNext = result.Ahead(r + 1);
        // Two matches in a row are asked for, because a single common line can match by chance. If
        // the source goes on while the result ends, the offset is refused.
        return fromNext == nullptr || (toNext != nullptr && LinesMatch(*fromNext, *toNext));
    };
    for (;;) {
        const CommandedLine* from = source.Ahead(0);
        const CommandedLine* to = result.Ahead(0);
        if (from == nullptr && to == nullptr) {
            break;
        }
        if (from == nullptr) {
            lineFinding(VerifyFinding::ExtraLine, *to);
            result.Drop();
            continue;
        }
        if (to == nullptr) {
            lineFinding(VerifyFinding::MissingLine, *from);
            source.Drop();
            continue;
        }
        bool rounded = false;
        if (LinesMatch(*from, *to, &rounded)) {
            if (rounded) {
                // Matching lines are walked a second time only when something was rounded, so the
                // common case costs one pass.
                ComparePairedLines(*from, *to, outcome, sink);  // reports what was rounded
            }
            lastResultLine = to->number;
            source.Drop();
            result.Drop();
            continue;
        }
        // One line dropped or added, when the lines after it pair again that way; otherwise a
        // line changed in place, when the next lines pair again; otherwise a look further ahead.
        std::size_t extra = pairsAgain(0, 1) ? 1 : 0;
        // Tried only if no extra line was found, so at most one of the two is ever above zero.
        std::size_t missing = extra == 0 && pairsAgain(1, 0) ? 1 : 0;
        const CommandedLine* fromNext = source.Ahead(1);
        const CommandedLine* toNext = result.Ahead(1);
        const bool changedInPlace =
            extra == 0 && missing == 0 &&
            ((fromNext == nullptr && toNext == nullptr) ||
             (fromNext != nullptr && toNext != nullptr && LinesMatch(*fromNext, *toNext)));
        if (extra == 0 && missing == 0 && !changedInPlace) {
            for (std::size_t k = 2; k <= kWindowLines && extra == 0 && missing == 0; ++k) {
                if (pairsAgain(0, k)) {
                    extra = k;
                } else if (pairsAgain(k, 0)) {
                    missing = k;
                }
            }
        }
        if (extra > 0) {
            for (std::size_t k = 0; k < extra; ++k) {
                // The front is fetched again each time, since every drop brings up the next line.
                // The source line stays and meets its match on the next turn.
                lineFinding(VerifyFinding::ExtraLine, *result.Ahead(0));
                result.Drop();
            }
        } else if (missing > 0) {
            for (std::size_t k = 0; k < missing; ++k) {
                lineFinding(VerifyFinding::MissingLine, *source.Ahead(0));
                source.Drop();
            }
        } else {
            // Either changed in place or not found within the window: the two lines are compared
            // word by word and both let go, so a lost pairing is searched for again from the next
            // pair.
            ComparePairedLines(*from, *to, outcome, sink);
            lastResultLine = to->number;
            source.Drop();
            result.Drop();
        }
    }
    // The loop ends when both sides returned null, which is what `Commanding` needs before it may
    // be asked.
    outcome.sourceLines = source.Commanding();
    outcome.resultLines = result.Commanding();
    return outcome;
}

}  // namespace dotshift
