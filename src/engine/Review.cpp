#include "engine/Review.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "engine/ConversionRecord.h"
#include "engine/Cp932Chars.h"
#include "engine/LineContext.h"
#include "engine/LineConverter.h"
#include "engine/NumberError.h"
#include "engine/NumberProof.h"
#include "engine/QuickProof.h"
#include "engine/WarningMessages.h"

namespace dotshift {

using namespace proof;

ChangeMarks& ChangeMarks::operator=(ChangeMarks&& other) noexcept
{
    if (this != &other) {
        std::string().swap(before_);
        marks_ = std::move(other.marks_);
        beforeEnds_ = std::move(other.beforeEnds_);
        before_ = std::move(other.before_);
    }
    return *this;
}

void ChangeMarks::Add(std::size_t line, std::size_t column, std::size_t length, char letter,
                      std::string_view number)
{
    marks_.push_back({static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(column),
                      static_cast<std::uint32_t>(length)});
    before_.push_back(letter);
    before_.append(number);
    beforeEnds_.push_back(static_cast<std::uint32_t>(before_.size()));
}

void ChangeMarks::ReserveFor(std::size_t programBytes)
{
    // A word takes at least two bytes and a blank or letter after it.
    marks_.reserve(programBytes / 3);
    beforeEnds_.reserve(programBytes / 3);
    before_.reserve(programBytes);
}

std::string_view ChangeMarks::BeforeAt(std::size_t i) const noexcept
{
    const std::uint32_t begin = i == 0 ? 0 : beforeEnds_[i - 1];
    return std::string_view(before_).substr(begin, beforeEnds_[i] - begin);
}

std::pair<std::size_t, std::size_t> ChangeMarks::OnLines(std::size_t first, std::size_t last) const
{
    auto byLine = [](const Mark& mark, std::size_t line) { return mark.line < line; };
    const auto begin = std::lower_bound(marks_.begin(), marks_.end(), first, byLine);
    const auto end = std::lower_bound(begin, marks_.end(), last, byLine);
    return {static_cast<std::size_t>(begin - marks_.begin()),
            static_cast<std::size_t>(end - marks_.begin())};
}

Reviewer::Reviewer(const ConversionOptions& options, bool keepChanges)
    : options_(options), places_(DecimalPlaces(options.increment)), keepChanges_(keepChanges)
{
}

struct Reviewer::Detail : WarningDetail {};

namespace {

// Whether words of this role are never lengths, and so right without a point.
bool NeverALength(const WordRole* role)
{
    if (role == nullptr) {
        return false;
    }
    switch (role->kind) {
        case WarningKind::Count:
        case WarningKind::Sequence:
        case WarningKind::IncrementsOnly:
        case WarningKind::Parameter:
            return true;
        default:
            break;
    }
    return false;
}

}  // namespace

void Reviewer::Warn(std::size_t line, std::size_t column, std::string_view word, WarningKind kind)
{
    Warn(line, column, word, kind, Detail{});
}

void Reviewer::Warn(std::size_t line, std::size_t column, std::string_view word, WarningKind kind,
                    const Detail& detail)
{
    // Kept as a few numbers and short texts; the messages are made when shown.
    warnings_.Add(line, column, word, kind, detail);
    ++warningCount_;
}

void Reviewer::ReviewLine(std::size_t lineNumber, std::string_view line,
                          const LineConverter& converter)
{
    ReviewWords(lineNumber, line, converter);
}

void Reviewer::ReviewRecord(const ConversionRecord& record)
{
    const std::size_t count = record.LineCount();
    for (std::size_t i = 0; i < count; ++i) {
        const ConversionRecord::Line line = record.LineAt(i);
        ReviewWords(line.Number(), line.Text(), line);
        if (failure_) {
            return;
        }
    }
}

void Reviewer::ReviewWord(std::size_t lineNumber, const WrittenWord& converted,
                          std::string_view oldNumber, std::string_view newNumber,
                          const LineContext& context, bool proven, bool quiet)
{
    const char letter = converted.letter;
    const std::size_t column = converted.letterAt + 1;
    // Texts are built only when something is kept or said.
    auto before = [&] { return letter + std::string(oldNumber); };
    auto after = [&] { return letter + std::string(newNumber); };
    if (keepChanges_) {
        changes_.push_back({lineNumber, column, before(), letter + std::string(converted.written)});
    }

    // The proof: the written number, read back, is the old value moved by the increment. The
    // general one also says what rounding changed.
    const bool intoPoint = options_.direction == ConversionDirection::WithPoint;
    const std::string_view pointed = intoPoint ? newNumber : oldNumber;
    const std::string_view plain = intoPoint ? oldNumber : newNumber;
    std::optional<std::string> roundedBy;
    if (!proven && !ProvenByDigits(pointed, plain, places_)) {
        NumberProof proof = ProveConvertedNumber(oldNumber, newNumber, options_);
        if (!proof.proven && !failure_) {
            failure_ = ProofFailure{lineNumber, column, before(), after()};
        }
        roundedBy = std::move(proof.roundedBy);
    }
    if (quiet) {
        return;  // a word in a comment: nothing a control reads
    }
    if (roundedBy) {
        Detail detail;
        detail.ja = detail.en = *roundedBy;
        Warn(lineNumber, column, before(), WarningKind::Rounded, detail);
    }
    // A zero is the same value in both notations: only where a point itself is refused (counts,
    // sequence numbers, values in increments, parameters) does its conversion matter.
    const bool zero = oldNumber.find_first_of("123456789") == std::string_view::npos;
    if (!zero || NeverALength(RoleOf(letter, context))) {
        WarnRole(lineNumber, column, letter, oldNumber, newNumber, context);
    }
    if (newNumber.size() > 8 && DigitCount(newNumber) > 8) {
        const std::string written = after();
        Detail detail;
        detail.ja = detail.en = written;
        Warn(lineNumber, column, before(), WarningKind::Digits, detail);
    }
}

std::string_view Reviewer::WordText(std::string& buffer, char letter, std::string_view number)
{
    buffer.assign(1, letter);
    buffer.append(number);
    return buffer;
}

const WordRole* Reviewer::RoleOf(char letter, const LineContext& context) const
{
    if (modes_.parameterInput && (context.codes & codes::kG10) == 0) {
        return &ParameterInputRole();
    }
    return lineRoles_.Of(letter);
}

void Reviewer::WarnRole(std::size_t lineNumber, std::size_t column, char letter,
                        std::string_view oldNumber, std::string_view newNumber,
                        const LineContext& context)
{
    const auto before = [&] { return WordText(wordText_, letter, oldNumber); };
    const bool dwell = context.dwell && (letter == 'P' || letter == 'X' || letter == 'U');
    const WordRole* role = RoleOf(letter, context);
    if (role != nullptr && (role->kind == WarningKind::Parameter || !dwell)) {
        Detail detail;
        detail.role = role;
        Warn(lineNumber, column, before(), role->kind, detail);
    } else if (dwell) {
        Warn(lineNumber, column, before(), WarningKind::Dwell);
    } else if (letter == 'F') {
        Detail detail;
        if (const FeedModeReading* mode = modes_.feed.NotPerMinute(options_.machine)) {
            detail.ja = mode->readingJa;
            detail.en = mode->readingEn;
            Warn(lineNumber, column, before(), WarningKind::FeedMode, detail);
        } else {
            detail.after = WordText(afterText_, letter, newNumber);
            detail.intoPoint = options_.direction == ConversionDirection::WithPoint;
            Warn(lineNumber, column, before(), WarningKind::Feed, detail);
        }
    } else if (context.macro) {
        Warn(lineNumber, column, before(), WarningKind::Macro);
    }
}

void Reviewer::ReadLineCodes(const LineContext& context, std::string_view line,
                             TextEncoding encoding)
{
    lineRoles_.Clear();
    if (!comments_.empty()) {
        comments_.clear();
    }
    if (context.codes == 0 && context.feedMode == 0 && !context.comment) {
        return;  // most lines: nothing that roles, modes or comments rest on
    }
    modes_.feed.Read(context);
    if ((context.codes & codes::kG11) != 0) {
        modes_.parameterInput = false;
    }
    if ((context.codes & codes::kG10) != 0 && StartsParameterInput(FirstLCode(line, encoding))) {
        modes_.parameterInput = true;
    }
    lineRoles_.Read(options_.machine, context, line, encoding);
    if (context.comment) {
        // "(" to the next ")" on the line, as the converter pairs brackets; one without its ")"
        // is no comment to it.
        for (std::size_t open = line.find('('); open != std::string_view::npos;) {
            const std::size_t close = line.find(')', open + 1);
            if (close == std::string_view::npos) {
                break;
            }
            comments_.emplace_back(open, close);
            open = line.find('(', close + 1);
        }
    }
}

bool Reviewer::InComment(std::size_t at) const
{
    for (const auto& [open, close] : comments_) {
        if (at > open && at < close) {
            return true;
        }
    }
    return false;
}

void Reviewer::ReviewNotation(std::size_t lineNumber, std::string_view line, TextEncoding encoding)
{
    hazards_.clear();
    FindNotationHazards(line, encoding, hazards_);
    for (auto& hazard : hazards_) {
        Detail detail;
        detail.ja = hazard.whatJa;
        detail.en = hazard.whatEn;
        detail.column = hazard.column;
        Warn(lineNumber, hazard.column, std::move(hazard.character), hazard.kind, detail);
    }
}

void Reviewer::BeginPieces(std::string_view line, TextEncoding encoding)
{
    WarnKeptWords();  // before the line's own findings, which its pieces may forget
    // A line reviewed whole is examined when it has a word or a G; a feed mode needs a G.
    piecesContext_ = ExamineLine(line, encoding, lineBytes_);
    changedCountBeforePieces_ = changedCount_;
    warningCountBeforePieces_ = warningCount_;
    ReadLine(piecesContext_, line, encoding);
}

void Reviewer::ReviewPiece(std::size_t lineNumber, std::string_view line, std::size_t pieceBegin,
                           std::size_t convertedBegin, const LineConverter& converter)
{
    if (pieceBegin == 0 && MayHoldNotationHazard(line)) {
        ReviewNotation(lineNumber, line, converter.Options().encoding);
    }
    ReviewWordsOf(lineNumber, line, pieceBegin, convertedBegin, piecesContext_, converter);
}

void Reviewer::ForgetPieces(std::size_t lineNumber)
{
    const auto onLine = [lineNumber](const auto& finding) { return finding.line == lineNumber; };
    std::erase_if(changes_, onLine);
    warnings_.EraseLine(lineNumber);
    kept_.EraseLine(lineNumber);
    changedCount_ = changedCountBeforePieces_;
    warningCount_ = warningCountBeforePieces_;
    if (failure_ && failure_->line == lineNumber) {
        failure_.reset();
    }
}

namespace {

TextEncoding EncodingOf(const LineConverter& converter)
{
    return converter.Options().encoding;
}

TextEncoding EncodingOf(const ConversionRecord::Line& line)
{
    return line.Encoding();
}

}  // namespace

template <class Words>
void Reviewer::ReviewWords(std::size_t lineNumber, std::string_view line, const Words& converter)
{
    const std::size_t count = converter.ConvertedWordCount();
    const std::size_t keptCount = converter.KeptWordLetters().size();
    // Read in the encoding the line was converted in: a program's encoding may be decided only
    // after its first lines.
    const TextEncoding encoding = EncodingOf(converter);
    if (!kept_.empty() && changedCount_ > 0) {
        WarnKeptWords();  // the file's first change was on the line before
    }
    const std::size_t warningsBefore = warnings_.size();
    // A line with words is examined anyway: one reading of its bytes also tells whether it may
    // hold a hazard. One without (a comment, maybe long) is examined only when it has a G.
    const bool words = count != 0 || keptCount != 0;
    bool mayHoldHazard = false;
    LineContext context;
    if (words) {
        context = ExamineLine(line, encoding, lineBytes_, mayHoldHazard);
    } else {
        mayHoldHazard = MayHoldNotationHazard(line);
    }
    if (mayHoldHazard) {
        ReviewNotation(lineNumber, line, encoding);
    }
    const std::size_t hazardsEnd = warnings_.size();
    if (!words) {
        if (line.find('G') == std::string_view::npos) {
            if (keepMarks_ && warnings_.size() != warningsBefore) {
                PlaceInConvertedLine(warnings_, warningsBefore, line, encoding, converter);
            }
            return;
        }
        context = ExamineLine(line, encoding, lineBytes_);
    }
    const std::size_t keptBefore = kept_.size();
    ReadLine(context, line, encoding);
    ReviewWordsOf(lineNumber, line, 0, 0, context, converter);
    if (hazardsEnd != warningsBefore && hazardsEnd != warnings_.size()) {
        // Both in reading order: merged into one.
        warnings_.MergeByColumn(warningsBefore, hazardsEnd);
    }
    if (keepMarks_) {
        // Only a display goes to the words.
        PlaceInConvertedLine(warnings_, warningsBefore, line, encoding, converter);
        PlaceInConvertedLine(kept_, keptBefore, line, encoding, converter);
    }
}

namespace {

// The bytes of the character at `at`, as the line's encoding reads it.
std::size_t CharacterBytes(std::string_view line, std::size_t at, TextEncoding encoding)
{
    const auto lead = static_cast<unsigned char>(line[at]);
    if (lead < 0x80) {
        return 1;
    }
    if (encoding == TextEncoding::Cp932) {
        return at + 1 < line.size() && IsCp932LeadByte(lead) &&
                       IsCp932TrailByte(static_cast<unsigned char>(line[at + 1]))
                   ? 2
                   : 1;
    }
    std::size_t size = 1;
    while (at + size < line.size() && size < 4 &&
           (static_cast<unsigned char>(line[at + size]) & 0xC0) == 0x80) {
        ++size;
    }
    return size;
}

bool IsNotationKind(WarningKind kind)
{
    return kind == WarningKind::FullWidth || kind == WarningKind::CommaPoint ||
           kind == WarningKind::Lowercase;
}

}  // namespace

template <class Words>
void Reviewer::PlaceInConvertedLine(WarningList& list, std::size_t from, std::string_view line,
                                    TextEncoding encoding, const Words& converter)
{
    if (from == list.size()) {
        return;  // most lines have no warning
    }
    // The warnings from `from` on and the converted words, both in reading order, walked
    // together: a word before a warning moves it by what its number grew or shrank.
    std::size_t next = converter.ConvertedWordCount();  // the converter lists from the line's end
    LineConverter::ConvertedWord word{};
    const auto take = [&] {
        if (next > 0) {
            word = converter.ConvertedWordAt(next - 1);
        }
    };
    take();
    std::ptrdiff_t shift = 0;
    for (std::size_t i = from; i < list.size(); ++i) {
        const std::size_t at = list.ColumnOf(i) - 1;
        while (next > 0 && word.end <= at) {
            shift += static_cast<std::ptrdiff_t>(word.newNumber.size()) -
                     static_cast<std::ptrdiff_t>(word.end - word.letter - 1);
            --next;
            take();
        }
        if (next > 0 && word.letter == at) {
            list.SetConvertedPlace(i, word.newAt, 1 + word.newNumber.size());
            continue;
        }
        const std::size_t length = IsNotationKind(list.KindOf(i))
                                       ? CharacterBytes(line, at, encoding)
                                       : list.WordSizeOf(i);
        list.SetConvertedPlace(
            i, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + shift) + 1, length);
    }
}

template <class Words>
void Reviewer::ReviewWordsOf(std::size_t lineNumber, std::string_view line, std::size_t pieceBegin,
                             std::size_t convertedBegin, const LineContext& context,
                             const Words& converter)
{
    const std::size_t count = converter.ConvertedWordCount();
    const std::size_t keptCount = converter.KeptWordLetters().size();
    changedCount_ += count;
    const std::size_t wordWarningsFrom = warnings_.size();
    // Most words need nothing but the commonest proof (and their mark); the others go the long way.
    const bool plainLine = !keepChanges_ && !context.macro && !context.dwell &&
                           !modes_.parameterInput && !lineRoles_.Any() && !context.comment;
    const bool intoPoint = options_.direction == ConversionDirection::WithPoint;
    // Held in registers: a member would be read again after every store the loop makes.
    const bool keepMarks = keepMarks_;
    const int places = places_;
    // The converter lists words from the line's end; warnings go in reading order.
    for (std::size_t n = count; n-- > 0;) {
        LineConverter::ConvertedWord converted = converter.ConvertedWordAt(n);
        converted.letter += pieceBegin;
        converted.end += pieceBegin;
        converted.newAt += convertedBegin;
        const char letter = line[converted.letter];
        // Untrimmed but for one blank after the old number: a text with any other blank is not
        // proven here, and the long way trims it. Pointers and sizes apart: a whole view copied
        // through the stack waits for the two halves just stored.
        const char* const oldText = line.data() + converted.letter + 1;
        std::size_t oldSize = converted.end - converted.letter - 1;
        oldSize -= oldSize != 0 && oldText[oldSize - 1] == ' ' ? 1 : 0;
        const char* const newText = converted.newNumber.data();
        const std::size_t newSize = converted.newNumber.size();
        const bool proven = ProvenByPointInserted(
            std::string_view(intoPoint ? newText : oldText, intoPoint ? newSize : oldSize),
            std::string_view(intoPoint ? oldText : newText, intoPoint ? oldSize : newSize), places);
        if (keepMarks) {
            marks_.Add(lineNumber - 1, converted.newAt - 1, 1 + newSize, letter,
                       Trimmed(std::string_view(oldText, oldSize)));
        }
        if (proven && plainLine && letter != 'F' && newSize <= 8) {
            continue;
        }
        const std::string_view oldNumber(oldText, oldSize);
        const std::string_view newNumber(newText, newSize);
        ReviewWord(lineNumber, {letter, converted.letter, converted.newNumber}, Trimmed(oldNumber),
                   Trimmed(newNumber), context, proven, InComment(converted.letter));
    }

    const std::size_t mixedFrom = warnings_.size();
    for (std::size_t n = keptCount; n-- > 0;) {
        const std::size_t letter = pieceBegin + converter.KeptWordLetters()[n];
        std::size_t end = letter + 1;
        while (end < line.size() &&
               (kByteKinds[static_cast<unsigned char>(line[end])] & kNumberBytes) != 0) {
            ++end;
        }
        const std::string_view number = Trimmed(line.substr(letter + 1, end - letter - 1));
        // Blanks or a lone sign are no word; a zero reads alike in both notations; a word in a
        // comment is nothing a control reads; a count or a code is right without a point.
        if (number.find_first_of("123456789") == std::string_view::npos || InComment(letter) ||
            (!intoPoint && NeverALength(RoleOf(line[letter], context)))) {
            continue;
        }
        // Once a word of the file changed, a word kept is "mixed" at once: only those before
        // the first change wait, so that a long program's memory does not grow with them.
        const std::string word = line[letter] + std::string(number);
        if (changedCount_ > 0) {
            warnings_.Add(lineNumber, letter + 1, word, WarningKind::Mixed);
            ++warningCount_;
        } else {
            kept_.Add(lineNumber, letter + 1, word, WarningKind::Mixed);
        }
    }
    if (mixedFrom != warnings_.size() && mixedFrom != wordWarningsFrom) {
        // The words' warnings in reading order, the "mixed" ones among the others.
        warnings_.MergeByColumn(wordWarningsFrom, mixedFrom);
    }
}

void Reviewer::WarnKeptWords()
{
    // Every word kept so far is "mixed" once a word of the file changed.
    if (changedCount_ == 0 || kept_.empty()) {
        return;
    }
    const std::size_t before = warnings_.size();
    warnings_.Append(kept_);
    warningCount_ += kept_.size();
    kept_.clear();
    warnings_.SortByPlace(before);
}

void Reviewer::Finish()
{
    WarnKeptWords();
    kept_.clear();
}

WarningList Reviewer::TakeWarnings()
{
    return std::exchange(warnings_, {});
}

std::vector<ChangedWord> Reviewer::TakeChanges()
{
    return std::exchange(changes_, {});
}

}  // namespace dotshift
