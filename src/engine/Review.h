#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ConversionOptions.h"
#include "engine/NumberProof.h"
#include "engine/LineContext.h"
#include "engine/NotationHazards.h"
#include "engine/WarningKind.h"
#include "engine/WarningList.h"
#include "engine/WordRoles.h"

namespace dotshift {

class ConversionRecord;
class LineConverter;

struct ChangedWord {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string before;  // "X1.5"
    std::string after;   // "X1500"
};

// Where each converted word stands in the converted text and what it was, kept compactly: a
// million-line program has millions of them.
class ChangeMarks {
public:
    ChangeMarks() = default;
    ChangeMarks(const ChangeMarks&) = default;
    ChangeMarks(ChangeMarks&&) noexcept = default;
    ChangeMarks& operator=(const ChangeMarks&) = default;
    // The marks held before go, room and all (a std::string keeps its room when a short one is
    // moved over it).
    ChangeMarks& operator=(ChangeMarks&& other) noexcept;

    struct Mark {
        std::uint32_t line;    // from 0
        std::uint32_t column;  // byte offset of the address letter in the converted line
        std::uint32_t length;  // bytes of the converted word, letter included
    };

    // `before` is the word as it was: its letter and its number.
    void Add(std::size_t line, std::size_t column, std::size_t length, char letter,
             std::string_view number);
    // Room for a program of that many bytes, so that growing never copies (untouched room
    // costs no memory).
    void ReserveFor(std::size_t programBytes);
    // Calls visit(begin, bytes) for each block of that room, for a caller that advises the
    // system on memory it has not touched yet.
    template <class Visit>
    void VisitReservedBlocks(Visit&& visit)
    {
        visit(static_cast<void*>(marks_.data()), marks_.capacity() * sizeof(Mark));
        visit(static_cast<void*>(beforeEnds_.data()),
              beforeEnds_.capacity() * sizeof(std::uint32_t));
        visit(static_cast<void*>(before_.data()), before_.capacity());
    }
    std::size_t Count() const noexcept { return marks_.size(); }
    const Mark& At(std::size_t i) const noexcept { return marks_[i]; }
    std::string_view BeforeAt(std::size_t i) const noexcept;
    // The marks of the lines first..last-1, as an index range; marks are added in line order.
    std::pair<std::size_t, std::size_t> OnLines(std::size_t first, std::size_t last) const;

private:
    std::vector<Mark> marks_;
    std::vector<std::uint32_t> beforeEnds_;
    std::string before_;
};

// A converted word whose value did not survive, other than by the rounding the notation needs:
// an internal error, never to be saved.
struct ProofFailure {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string before;
    std::string after;
};

// What the review carries from one line to the next: the feed modes and whether the lines are
// parameter input (between G10 L50 and G11).
struct ReviewModes {
    FeedModes feed;
    bool parameterInput = false;

    bool operator==(const ReviewModes&) const = default;
};

// Follows a conversion line by line: proves every converted number by converting it back
// exactly, and collects warnings (and, when asked, every changed word). What a word is on its
// line comes from the word roles of the options' machine kind.
class Reviewer {
public:
    explicit Reviewer(const ConversionOptions& options, bool keepChanges = false);

    // Also note where each converted word stands in the converted text (for display).
    void SetKeepMarks(bool on, std::size_t programBytes = 0)
    {
        keepMarks_ = on;
        marks_.ReserveFor(programBytes);
        // A word takes at least two bytes and a blank or letter after it; its text at most its
        // own bytes and the shortened details of the few kinds that have them.
        warnings_.Reserve(programBytes / 3, programBytes + programBytes / 4);
    }
    ChangeMarks TakeMarks() { return std::exchange(marks_, {}); }
    // The room SetKeepMarks reserved, block by block (ChangeMarks::VisitReservedBlocks).
    template <class Visit>
    void VisitMarkBlocks(Visit&& visit)
    {
        marks_.VisitReservedBlocks(std::forward<Visit>(visit));
    }

    // After `converter` converted `line` (the text it was given) without an error. The converter
    // must note kept words (LineConverter::SetNoteKeptWords) for the "mixed" warning.
    void ReviewLine(std::size_t lineNumber, std::string_view line, const LineConverter& converter);
    // The same for recorded lines, in order; stops at the first line whose proof fails.
    void ReviewRecord(const ConversionRecord& record);
    // A line converted piece by piece (LineConverter::PiecesOf): BeginPieces with the whole line,
    // then ReviewPiece after each piece was converted, in order, with where the piece's
    // converted text begins in the converted line. The same findings as ReviewLine. `encoding`
    // is the converter's.
    void BeginPieces(std::string_view line, TextEncoding encoding);
    void ReviewPiece(std::size_t lineNumber, std::string_view line, std::size_t pieceBegin,
                     std::size_t convertedBegin, const LineConverter& converter);
    // Forgets what the pieces reviewed since BeginPieces found, a failed proof included: for a
    // line whose later piece turned out not to convert, as if it was never reviewed.
    void ForgetPieces(std::size_t lineNumber);

    // After the last line: the file-wide warnings ("mixed").
    void Finish();

    const WarningList& Warnings() const noexcept { return warnings_; }
    // Taken and cleared, for callers that stream them out line by line.
    WarningList TakeWarnings();
    std::vector<ChangedWord> TakeChanges();
    const std::vector<ChangedWord>& Changes() const noexcept { return changes_; }
    std::size_t ChangedWordCount() const noexcept { return changedCount_; }
    std::size_t WarningCount() const noexcept { return warningCount_; }
    const std::optional<ProofFailure>& Failure() const noexcept { return failure_; }

    // The modes after the lines reviewed so far; set, to review a program from its middle as if
    // the lines before had been reviewed.
    const ReviewModes& Modes() const noexcept { return modes_; }
    void SetModes(const ReviewModes& modes) { modes_ = modes; }

private:
    // Inlined into the loop over a record's lines: a call per line costs more than its work on
    // most lines.
    template <class Words>
    [[gnu::always_inline]] inline void ReviewWords(std::size_t lineNumber, std::string_view line,
                                                   const Words& converter);
    // Notes where the warnings from `from` on stand in the converted line of a line reviewed whole,
    // when the words are kept for display (SetKeepMarks).
    template <class Words>
    [[gnu::noinline]] void PlaceInConvertedLine(WarningList& list, std::size_t from,
                                                std::string_view line, TextEncoding encoding,
                                                const Words& converter);
    // The words of one piece of `line` (all of it for a line reviewed whole), examined as
    // `context`.
    template <class Words>
    void ReviewWordsOf(std::size_t lineNumber, std::string_view line, std::size_t pieceBegin,
                       std::size_t convertedBegin, const LineContext& context,
                       const Words& converter);
    // A converted word: its letter, where that stood in the line, and the number as written.
    struct WrittenWord {
        char letter;
        std::size_t letterAt;
        std::string_view written;  // untrimmed
    };
    // What a word needs beyond the commonest proof and its mark: changes, the other proofs,
    // warnings.
    void ReviewWord(std::size_t lineNumber, const WrittenWord& converted,
                    std::string_view oldNumber, std::string_view newNumber,
                    const LineContext& context, bool proven, bool quiet);
    // The role warning of a converted word, if any: one kind per word, the most specific.
    void WarnRole(std::size_t lineNumber, std::size_t column, char letter,
                  std::string_view oldNumber, std::string_view newNumber,
                  const LineContext& context);
    struct Detail;
    void Warn(std::size_t line, std::size_t column, std::string_view word, WarningKind kind,
              const Detail& detail);
    void Warn(std::size_t line, std::size_t column, std::string_view word, WarningKind kind);
    // What a line says for the lines after it and for its own words' roles.
    void ReadLine(const LineContext& context, std::string_view line, TextEncoding encoding)
    {
        if (context.codes != 0 || context.feedMode != 0 || context.comment || lineRoles_.Any() ||
            !comments_.empty()) {
            ReadLineCodes(context, line, encoding);
        }
    }
    void ReadLineCodes(const LineContext& context, std::string_view line, TextEncoding encoding);
    // The words kept before the file's first change become "mixed" warnings.
    void WarnKeptWords();
    void ReviewNotation(std::size_t lineNumber, std::string_view line, TextEncoding encoding);
    // Whether the byte at `at` of the line being reviewed is inside a "( )" comment.
    bool InComment(std::size_t at) const;
    const WordRole* RoleOf(char letter, const LineContext& context) const;
    // `letter` and `number` written into `buffer`, which keeps its room from word to word: a
    // warning's texts are copied into the list, so none needs a string of its own.
    static std::string_view WordText(std::string& buffer, char letter, std::string_view number);

    ConversionOptions options_;
    int places_;
    bool keepChanges_;
    bool keepMarks_ = false;
    ChangeMarks marks_;
    ReviewModes modes_;
    LineRoles lineRoles_;  // of the line being reviewed
    // The "( )" comments of the line being reviewed, as byte ranges, when it has any.
    std::vector<std::pair<std::size_t, std::size_t>> comments_;
    std::vector<NotationHazard> hazards_;
    std::string wordText_;   // WordText's room for a warning's word
    std::string afterText_;  // and for the word as converted
    WarningList warnings_;
    std::vector<ChangedWord> changes_;
    WarningList kept_;  // words already in the target notation: "mixed" once others changed
    std::size_t changedCount_ = 0;
    std::size_t warningCount_ = 0;
    std::optional<ProofFailure> failure_;
    LineBytes lineBytes_;  // the kinds of the bytes of the line being examined
    // The line reviewed piece by piece: as examined, and the counts before it.
    LineContext piecesContext_;
    std::size_t changedCountBeforePieces_ = 0;
    std::size_t warningCountBeforePieces_ = 0;
};

}  // namespace dotshift
