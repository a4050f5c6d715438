#include "engine/ProgramVerifier.h"

#include <algorithm>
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
    return "differs";
}

namespace {

// Whether two numbers are the same value, the first read in units of 10^-fromScale, the second
// of 10^-toScale.
bool SameValue(const CommandedItem& from, int fromScale, const CommandedItem& to, int toScale)
{
    if (from.significant.empty() || to.significant.empty()) {
        return from.significant.empty() && to.significant.empty();
    }
    if (from.negative != to.negative || from.lastPower - fromScale != to.lastPower - toScale) {
        return false;
    }
    const std::string_view a = from.significant;
    const std::string_view b = to.significant;
    if (a.size() == b.size() && a == b) {
        return true;  // the same digits, the point (if any) at the same place among them
    }
    // The point stands elsewhere among the digits: compare them without it.
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        i += i < a.size() && a[i] == '.' ? 1 : 0;
        j += j < b.size() && b[j] == '.' ? 1 : 0;
        if (i == a.size() || j == b.size()) {
            return i == a.size() && j == b.size();
        }
        if (a[i++] != b[j++]) {
            return false;
        }
    }
}

}  // namespace

// One file's lines that command something, read ahead as far as the pairing asks.
class ProgramVerifier::Side {
public:
    Side(const Reader& reader, TextEncoding encoding) : reader_(reader), encoding_(encoding)
    {
        buffer_.resize(kChunkBytes);
    }

    // The k-th line ahead, or null past the end.
    const CommandedLine* Ahead(std::size_t k)
    {
        while (ahead_.size() <= k) {
            std::unique_ptr<CommandedLine> line = TakeFree();
            if (!ReadCommanded(*line)) {
                free_.push_back(std::move(line));
                return nullptr;
            }
            ahead_.push_back(std::move(line));
        }
        return ahead_[k].get();
    }

    void Drop()
    {
        free_.push_back(std::move(ahead_.front()));
        ahead_.pop_front();
    }

    std::size_t LinesRead() const noexcept { return linesRead_; }
    std::size_t Commanding() const noexcept { return commanding_; }

private:
    static constexpr std::size_t kChunkBytes = 1 << 20;

    std::unique_ptr<CommandedLine> TakeFree()
    {
        if (free_.empty()) {
            return std::make_unique<CommandedLine>();
        }
        std::unique_ptr<CommandedLine> line = std::move(free_.back());
        free_.pop_back();
        return line;
    }

    bool ReadCommanded(CommandedLine& line)
    {
        while (ReadLine(line.bytes)) {
            line.number = ++linesRead_;
            if (linesRead_ == 1 && line.bytes.starts_with(kUtf8Bom)) {
                line.bytes.erase(0, kUtf8Bom.size());
            }
            ReadCommandedLine(line, encoding_);
            if (line.CommandsNothing()) {
                continue;
            }
            if (line.bytes.capacity() > kKeptLineBytes && line.bytes.size() < kKeptLineBytes) {
                line.bytes.shrink_to_fit();  // a long line's room is not kept for short ones
            }
            ++commanding_;
            return true;
        }
        return false;
    }

    // The next line without its break (CR LF, LF or a lone CR); false at the end.
    bool ReadLine(std::string& into)
    {
        for (;;) {
            const char* begin = buffer_.data() + pos_;
            const char* end = buffer_.data() + end_;
            const char* brk = FindLineBreak(begin, end);
            if (brk != nullptr && !(*brk == '\r' && brk + 1 == end && !atEnd_)) {
                into.assign(begin, brk);
                pos_ = static_cast<std::size_t>(brk - buffer_.data()) + 1;
                if (*brk == '\r' && pos_ < end_ && buffer_[pos_] == '\n') {
                    ++pos_;
                }
                return true;
            }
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
            if (end_ == buffer_.size()) {
                buffer_.resize(buffer_.size() * 2);
            } else if (end_ < kChunkBytes && buffer_.size() > kChunkBytes) {
                buffer_.resize(kChunkBytes);
                buffer_.shrink_to_fit();
            }
            const std::size_t got = reader_(buffer_.data() + end_, buffer_.size() - end_);
            if (got == 0) {
                atEnd_ = true;
            }
            end_ += got;
        }
    }

    static constexpr std::size_t kKeptLineBytes = 1 << 16;

    const Reader& reader_;
    TextEncoding encoding_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    std::size_t linesRead_ = 0;
    std::size_t commanding_ = 0;
    std::deque<std::unique_ptr<CommandedLine>> ahead_;
    std::vector<std::unique_ptr<CommandedLine>> free_;
};

ProgramVerifier::ProgramVerifier(const ConversionOptions& options) : options_(options)
{
    if (auto problem = ValidateOptions(options)) {
        throw std::invalid_argument(*problem);
    }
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
    if (!sourceWord.isNumber || !resultWord.isNumber) {
        return from == to ? WordMatch::Same : WordMatch::Differs;
    }
    const bool fromKept = Kept(sourceWord.letter, sourceLine);
    const bool toKept = Kept(resultWord.letter, resultLine);
    if (from == to && fromKept == toKept) {
        return WordMatch::Same;
    }
    const int places = DecimalPlaces(options_.increment);
    const int fromScale = fromKept || sourceWord.hasPoint ? 0 : places;
    const int toScale = toKept || resultWord.hasPoint ? 0 : places;
    if (SameValue(sourceWord, fromScale, resultWord, toScale)) {
        return WordMatch::Same;
    }
    // Into increments, a number with more decimals than an increment has is rounded: the value
    // that rounding gives, proven as the conversion proves its own, is what converting writes.
    if (options_.direction == ConversionDirection::WithoutPoint && !fromKept && !toKept &&
        sourceWord.hasPoint && !resultWord.hasPoint) {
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
    if (source.items.size() != result.items.size()) {
        return false;
    }
    for (std::size_t k = 0; k < source.items.size(); ++k) {
        const WordMatch match = CompareWords(source, source.items[k], result, result.items[k]);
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
        if (finding == VerifyFinding::Rounded) {
            ++outcome.rounded;
        } else {
            ++outcome.differences;
        }
        sink(difference);
    };
    // Items that would pair: the same letter, or the same other bytes.
    const auto samePlace = [](const CommandedItem& a, const CommandedItem& b) {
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
        const bool sourceNextPairs = i + 1 < from.size() && samePlace(from[i + 1], to[j]);
        const bool resultNextPairs = j + 1 < to.size() && samePlace(from[i], to[j + 1]);
        if (sourceNextPairs && !resultNextPairs && !samePlace(from[i], to[j])) {
            report(VerifyFinding::MissingWord, &from[i++], nullptr);
        } else if (resultNextPairs && !sourceNextPairs && !samePlace(from[i], to[j])) {
            report(VerifyFinding::ExtraWord, nullptr, &to[j++]);
        } else {
            report(VerifyFinding::Differs, &from[i++], &to[j++]);
        }
    }
}

VerifyOutcome ProgramVerifier::Verify(const Reader& sourceReader, TextEncoding sourceEncoding,
                                      const Reader& resultReader, TextEncoding resultEncoding,
                                      const Sink& sink)
{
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
                ComparePairedLines(*from, *to, outcome, sink);  // reports what was rounded
            }
            lastResultLine = to->number;
            source.Drop();
            result.Drop();
            continue;
        }
        // A line changed in place when the next lines pair again.
        const CommandedLine* fromNext = source.Ahead(1);
        const CommandedLine* toNext = result.Ahead(1);
        const bool changedInPlace =
            (fromNext == nullptr && toNext == nullptr) ||
            (fromNext != nullptr && toNext != nullptr && LinesMatch(*fromNext, *toNext));
        std::size_t extra = 0;
        std::size_t missing = 0;
        if (!changedInPlace) {
            for (std::size_t k = 1; k <= kWindowLines && extra == 0 && missing == 0; ++k) {
                if (pairsAgain(0, k)) {
                    extra = k;
                } else if (pairsAgain(k, 0)) {
                    missing = k;
                }
            }
        }
        if (extra > 0) {
            for (std::size_t k = 0; k < extra; ++k) {
                lineFinding(VerifyFinding::ExtraLine, *result.Ahead(0));
                result.Drop();
            }
        } else if (missing > 0) {
            for (std::size_t k = 0; k < missing; ++k) {
                lineFinding(VerifyFinding::MissingLine, *source.Ahead(0));
                source.Drop();
            }
        } else {
            ComparePairedLines(*from, *to, outcome, sink);
            lastResultLine = to->number;
            source.Drop();
            result.Drop();
        }
    }
    outcome.sourceLines = source.Commanding();
    outcome.resultLines = result.Commanding();
    return outcome;
}

}  // namespace dotshift
