#include "engine/Review.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/ConversionRecord.h"
#include "engine/LineContext.h"
#include "engine/LineConverter.h"
#include "engine/NumberError.h"
#include "engine/NumberProof.h"
#include "engine/QuickProof.h"

namespace dotshift {

using namespace proof;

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

std::string_view WarningKindName(WarningKind kind)
{
    switch (kind) {
        case WarningKind::Rounded:
            return "rounded";
        case WarningKind::Macro:
            return "macro";
        case WarningKind::Dwell:
            return "dwell";
        case WarningKind::FeedMode:
            return "feed-mode";
        case WarningKind::Mixed:
            return "mixed";
        case WarningKind::Digits:
            break;
    }
    return "digits";
}

Reviewer::Reviewer(const ConversionOptions& options, bool keepChanges)
    : options_(options), places_(DecimalPlaces(options.increment)), keepChanges_(keepChanges)
{
}

namespace {

// Pieces joined into one string with a single allocation: a file may hold a warning for nearly
// every word.
std::string Joined(std::initializer_list<std::string_view> pieces)
{
    std::size_t size = 0;
    for (const auto piece : pieces) {
        size += piece.size();
    }
    std::string text;
    text.reserve(size);
    for (const auto piece : pieces) {
        text.append(piece);
    }
    return text;
}

}  // namespace

void Reviewer::Warn(std::size_t line, std::size_t column, std::string word, WarningKind kind,
                    std::string detailJa, std::string detailEn)
{
    ReviewWarning warning{line, column, {}, kind, {}, {}};
    // Up to 80 bytes of a word: a word of a million digits would make a message of a megabyte.
    word = Shortened(word);
    detailJa = Shortened(detailJa);
    detailEn = Shortened(detailEn);
    switch (kind) {
        case WarningKind::Rounded:
            warning.messageJa = Joined({word, " は丸めで値が ", detailJa, " 変わりました"});
            warning.messageEn = Joined({word, " was rounded: its value changed by ", detailEn});
            break;
        case WarningKind::Macro:
            warning.messageJa = Joined({"マクロ文の行で ", word, " を変換しました"});
            warning.messageEn = Joined({word, " converted on a line with macro syntax"});
            break;
        case WarningKind::Dwell:
            warning.messageJa = Joined({"G04 (ドウェル) の行で ", word, " を変換しました"});
            warning.messageEn = Joined({word, " converted on a G04 (dwell) line"});
            break;
        case WarningKind::FeedMode:
            warning.messageJa = Joined({detailJa, " が有効な間に ", word, " を変換しました"});
            warning.messageEn = Joined({word, " converted while ", detailEn, " is in effect"});
            break;
        case WarningKind::Mixed:
            warning.messageJa = Joined({word, " はすでに変換後の表記のため、そのまま残しました"});
            warning.messageEn =
                Joined({word, " was already in the target notation and was left as it was"});
            break;
        case WarningKind::Digits:
            warning.messageJa = Joined({"変換後の ", detailJa, " は 8 桁を超えています"});
            warning.messageEn = Joined({"converted word ", detailEn, " has more than 8 digits"});
            break;
    }
    warning.word = std::move(word);
    warnings_.push_back(std::move(warning));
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
                          const LineContext& context, bool proven)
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
    if (!proven && !ProvenByDigits(pointed, plain, places_)) {
        const NumberProof proof = ProveConvertedNumber(oldNumber, newNumber, options_);
        if (!proof.proven && !failure_) {
            failure_ = ProofFailure{lineNumber, column, before(), after()};
        }
        if (proof.roundedBy) {
            Warn(lineNumber, column, before(), WarningKind::Rounded, *proof.roundedBy,
                 *proof.roundedBy);
        }
    }

    if (context.macro) {
        Warn(lineNumber, column, before(), WarningKind::Macro);
    }
    if (context.dwell && (letter == 'P' || letter == 'X' || letter == 'U')) {
        Warn(lineNumber, column, before(), WarningKind::Dwell);
    }
    if (letter == 'F' && feedMode_ != 94) {
        const std::string mode = "G" + std::to_string(feedMode_);
        Warn(lineNumber, column, before(), WarningKind::FeedMode, mode, mode);
    }
    if (newNumber.size() > 8 && DigitCount(newNumber) > 8) {
        Warn(lineNumber, column, before(), WarningKind::Digits, after(), after());
    }
}

void Reviewer::BeginPieces(std::string_view line, TextEncoding encoding)
{
    // A line reviewed whole is examined when it has a word or a G; a feed mode needs a G.
    piecesContext_ = ExamineLine(line, encoding, lineBytes_);
    changedCountBeforePieces_ = changedCount_;
    warningCountBeforePieces_ = warningCount_;
    if (piecesContext_.feedMode != 0) {
        feedMode_ = piecesContext_.feedMode;
    }
}

void Reviewer::ReviewPiece(std::size_t lineNumber, std::string_view line, std::size_t pieceBegin,
                           std::size_t convertedBegin, const LineConverter& converter)
{
    ReviewWordsOf(lineNumber, line, pieceBegin, convertedBegin, piecesContext_, converter);
}

void Reviewer::ForgetPieces(std::size_t lineNumber)
{
    const auto onLine = [lineNumber](const auto& finding) { return finding.line == lineNumber; };
    std::erase_if(changes_, onLine);
    std::erase_if(warnings_, onLine);
    std::erase_if(kept_, onLine);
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
    if (count == 0 && keptCount == 0 && line.find('G') == std::string_view::npos) {
        return;
    }
    // Read in the encoding the line was converted in: a program's encoding may be decided only
    // after its first lines.
    const LineContext context = ExamineLine(line, EncodingOf(converter), lineBytes_);
    if (context.feedMode != 0) {
        feedMode_ = context.feedMode;
    }
    ReviewWordsOf(lineNumber, line, 0, 0, context, converter);
}

template <class Words>
void Reviewer::ReviewWordsOf(std::size_t lineNumber, std::string_view line, std::size_t pieceBegin,
                             std::size_t convertedBegin, const LineContext& context,
                             const Words& converter)
{
    const std::size_t count = converter.ConvertedWordCount();
    const std::size_t keptCount = converter.KeptWordLetters().size();
    changedCount_ += count;
    // Most words need nothing but the commonest proof (and their mark); the others go the long way.
    const bool plainLine = !keepChanges_ && !context.macro && !context.dwell;
    const bool intoPoint = options_.direction == ConversionDirection::WithPoint;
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
            std::string_view(intoPoint ? oldText : newText, intoPoint ? oldSize : newSize),
            places_);
        if (keepMarks_) {
            marks_.Add(lineNumber - 1, converted.newAt - 1, 1 + newSize, letter,
                       Trimmed(std::string_view(oldText, oldSize)));
        }
        if (proven && plainLine && letter != 'F' && newSize <= 8) {
            continue;
        }
        const std::string_view oldNumber(oldText, oldSize);
        const std::string_view newNumber(newText, newSize);
        ReviewWord(lineNumber, {letter, converted.letter, converted.newNumber}, Trimmed(oldNumber),
                   Trimmed(newNumber), context, proven);
    }

    for (std::size_t n = keptCount; n-- > 0;) {
        const std::size_t letter = pieceBegin + converter.KeptWordLetters()[n];
        std::size_t end = letter + 1;
        while (end < line.size() &&
               (kByteKinds[static_cast<unsigned char>(line[end])] & kNumberBytes) != 0) {
            ++end;
        }
        const std::string_view number = Trimmed(line.substr(letter + 1, end - letter - 1));
        if (DigitCount(number) == 0 && number.find('.') == std::string_view::npos) {
            continue;  // blanks or a lone sign: no word at all
        }
        kept_.push_back({lineNumber, letter + 1, line[letter] + std::string(number)});
    }
}

void Reviewer::Finish()
{
    // Both the warnings so far and the words kept are in reading order: merged, not sorted.
    const auto byPlace = [](const ReviewWarning& a, const ReviewWarning& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    const auto before = static_cast<std::ptrdiff_t>(warnings_.size());
    if (changedCount_ > 0) {
        warnings_.reserve(warnings_.size() + kept_.size());
        for (auto& word : kept_) {
            Warn(word.line, word.column, std::move(word.word), WarningKind::Mixed);
        }
    }
    kept_.clear();
    const auto middle = warnings_.begin() + before;
    if (std::is_sorted(warnings_.begin(), middle, byPlace) &&
        std::is_sorted(middle, warnings_.end(), byPlace)) {
        std::inplace_merge(warnings_.begin(), middle, warnings_.end(), byPlace);
    } else {
        std::stable_sort(warnings_.begin(), warnings_.end(), byPlace);
    }
}

std::vector<ReviewWarning> Reviewer::TakeWarnings()
{
    return std::exchange(warnings_, {});
}

std::vector<ChangedWord> Reviewer::TakeChanges()
{
    return std::exchange(changes_, {});
}

}  // namespace dotshift
