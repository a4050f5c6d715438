// A long line converted and reviewed piece by piece must come out as the whole line would.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/LineConverter.h"
#include "engine/NumberError.h"
#include "engine/Review.h"

using namespace dotshift;

namespace {

// What converting one line gave: text, words in reading order with places in the whole line.
struct Converted {
    // After an unreadable word this has to be empty, because InPieces then returns empty fields
    // and the two results are compared whole.
    std::string text;
    // All three numbers are offsets from the start of the whole line or its whole output, never
    // from a piece, so both ways of converting give equal strings.
    std::vector<std::string> words;  // "letter end newAt newNumber"
    std::vector<std::size_t> kept;
    // Set only when a NumberError was caught; it is the word taken from the last one caught.
    std::optional<std::string> unreadable;  // the word NumberError named
    bool inCommentAfter = false;

    // The defaulted comparison takes in every field, so a field added here is checked without
    // further code.
    bool operator==(const Converted&) const = default;
};

// Shifts the converter's offsets, which count from the start of what it last converted, by the
// place of that text: lineAt in the source line, convertedAt in the output. Whole passes 0 for
// both.
void NoteWords(const LineConverter& converter, std::size_t lineAt, std::size_t convertedAt,
               Converted& into)
{
    // The converter lists the last word first, so counting down restores reading order. The test
    // comes before the decrement, so the unsigned n ends the loop at 0 and an empty list is
    // skipped.
    for (std::size_t n = converter.ConvertedWordCount(); n-- > 0;) {
        const auto word = converter.ConvertedWordAt(n);
        into.words.push_back(
            std::to_string(lineAt + word.letter) + " " + std::to_string(lineAt + word.end) + " " +
            std::to_string(convertedAt + word.newAt) + " " + std::string(word.newNumber));
    }
    for (std::size_t n = converter.KeptWordLetters().size(); n-- > 0;) {
        into.kept.push_back(lineAt + converter.KeptWordLetters()[n]);
    }
}

// Gives the result that InPieces must match. The converter and reviewer are the caller's, as both
// carry state from one line to the next.
Converted Whole(LineConverter& converter, Reviewer& reviewer, std::size_t number,
                const std::string& line)
{
    Converted result;
    try {
        // A throw here skips ReviewLine, so the reviewer gets nothing of an unreadable line.
        converter.ConvertLine(line, result.text);
    } catch (const NumberError& error) {
        result.unreadable = error.Word();
        return result;
    }
    NoteWords(converter, 0, 0, result);
    reviewer.ReviewLine(number, line, converter);
    result.inCommentAfter = converter.InComment();
    return result;
}

// Takes the line through the piecewise calls in the order they need: PiecesOf, BeginPieces, then
// ConvertPiece and ReviewPiece for each piece, and at the end either ForgetPieces or SetInComment.
Converted InPieces(LineConverter& converter, Reviewer& reviewer, std::size_t number,
                   const std::string& line, std::size_t pieceBytes)
{
    Converted result;
    const LineConverter::LinePieces pieces = converter.PiecesOf(line, pieceBytes);
    std::size_t covered = 0;
    for (const auto& piece : pieces.pieces) {
        // The pieces must join without gap or overlap, none may be empty, and the last must end at
        // the line's end; otherwise text would be lost or converted twice.
        EXPECT_EQ(piece.begin, covered);
        EXPECT_GT(piece.end, piece.begin);
        covered = piece.end;
    }
    EXPECT_EQ(covered, line.size());
    reviewer.BeginPieces(line, converter.Options().encoding);
    for (const auto& piece : pieces.pieces) {
        try {
            // An unreadable piece does not stop the loop. Later pieces are still tried, so that a
            // later bad word replaces an earlier one in the result.
            converter.ConvertPiece(line, piece);
        } catch (const NumberError& error) {
            result.unreadable = error.Word();  // the last one is named
            continue;
        }
        // The size of the text so far is where this piece's output will begin. NoteWords and
        // ReviewPiece therefore run before the append below; after it, every output offset would
        // be too large by the piece's length.
        NoteWords(converter, piece.begin, result.text.size(), result);
        reviewer.ReviewPiece(number, line, piece.begin, result.text.size(), converter);
        result.text += converter.ConvertedLine();
    }
    if (result.unreadable) {
        // Readable pieces of this line may have been reviewed already, whereas Whole leaves before
        // its review. They have to be dropped for the reviewers' lists to agree at the end.
        reviewer.ForgetPieces(number);
        return Converted{{}, {}, {}, result.unreadable, false};
    }
    // The comment state handed to the next line is the one PiecesOf found for the line's start,
    // not what the last converted piece happened to leave.
    converter.SetInComment(pieces.inCommentAtStart);
    result.inCommentAfter = converter.InComment();
    return result;
}

// A count of zero or less gives an empty string.
std::string Repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Written as "line:column message", so that a failed comparison shows readable text.
std::vector<std::string> Texts(const WarningList& warnings)
{
    std::vector<std::string> texts;
    for (const auto& w : warnings) {
        texts.push_back(std::to_string(w.line) + ":" + std::to_string(w.column) + " " +
                        w.MessageEn());
    }
    return texts;
}

std::vector<std::string> Texts(const std::vector<ChangedWord>& changes)
{
    std::vector<std::string> texts;
    for (const auto& c : changes) {
        texts.push_back(std::to_string(c.line) + ":" + std::to_string(c.column) + " " + c.before +
                        " " + c.after);
    }
    return texts;
}

// Runs 7 programs under 4 option sets and 4 piece sizes, 112 runs in all. Line results are
// compared at once, the reviewers' lists only after the last line.
TEST(LinePieces, ConvertAndReviewAsTheWholeLine)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string kanaUtf8 = "\xE3\x83\x88";  // 0x88 would take the next byte in CP932
    struct Program {
        const char* name;
        std::vector<std::string> lines;
    };
    const std::vector<Program> programs = {
        {"plain words", {Repeated("G01X1250Y-500Z33 ", 20), Repeated("X1.25Y-0.5Z0.033;", 20)}},
        {"comments carried across lines and pieces",
         {"X1.5)", Repeated("X1.5)Y2.5(Z3.5 ", 9), Repeated("Y2.5]X1.5[", 7) + "X1", "X2.5(Y1",
          Repeated("X1.5Y2.5", 8) + ")", Repeated("X1.5Y2.5", 8)}},
        {"CP932 second bytes that are letters or brackets",
         {Repeated("X1.5\x81X1.5\x83]Y2.5(", 9), Repeated("\x88XY12\x81[Z1.5]", 9) + "\x81"}},
        {"UTF-8 characters before letters", {Repeated(kanaUtf8 + "X100Y1.5(" + kanaUtf8 + ")", 9)}},
        {"lines left alone and a byte-order mark",
         {bom + "O123" + Repeated("X1.5)Y100", 9), Repeated("X1.5Y100", 9),
          ":" + Repeated("X1.5(Y100", 9), "O" + Repeated("X1.5O2Y3.5O", 9)}},
        {"review context: feed modes, dwell, macros, rounding, digits, mixed words",
         {Repeated("G93F1.5X1.25Y100", 6) + "G95F2.5",
          Repeated("G04P1.5X1.23456F100#1=2Y123456789012", 6), Repeated("F1.5G94F2.5X100", 6)}},
        {"words that cannot be read: the last is named",
         {"X1.5", Repeated("X1.5", 8) + "X1.2.3" + Repeated("Y2.5", 8) + "Z-" + "X1.5"}},
    };
    // Both directions with both encodings; digits are aligned only when points are written.
    const std::vector<ConversionOptions> optionSets = [] {
        std::vector<ConversionOptions> sets;
        for (const auto direction :
             {ConversionDirection::WithPoint, ConversionDirection::WithoutPoint}) {
            for (const auto encoding : {TextEncoding::Cp932, TextEncoding::Utf8}) {
                ConversionOptions options;
                options.direction = direction;
                options.encoding = encoding;
                options.alignDigits = direction == ConversionDirection::WithPoint ? 3 : 0;
                sets.push_back(options);
            }
        }
        return sets;
    }();
    for (const Program& program : programs) {
        for (const ConversionOptions& options : optionSets) {
            // With 1 the line is cut wherever a cut is allowed, while 1000 exceeds the longest
            // line here, which has 340 bytes.
            for (const std::size_t pieceBytes : {1u, 5u, 16u, 1000u}) {
                SCOPED_TRACE(
                    std::string(program.name) + ", pieces of " + std::to_string(pieceBytes) +
                    (options.direction == ConversionDirection::WithPoint ? ", into point"
                                                                         : ", into increments") +
                    (options.encoding == TextEncoding::Cp932 ? ", CP932" : ", UTF-8"));
                // Made once per program and not per line, since an open comment or a feed mode
                // must carry over. Each way has its own pair, so neither can hide the other's
                // mistakes.
                LineConverter wholeConverter(options);
                LineConverter piecesConverter(options);
                wholeConverter.SetNoteKeptWords(true);
                piecesConverter.SetNoteKeptWords(true);
                Reviewer wholeReviewer(options, true);
                Reviewer piecesReviewer(options, true);
                for (std::size_t i = 0; i < program.lines.size(); ++i) {
                    const std::string& line = program.lines[i];
                    const Converted whole = Whole(wholeConverter, wholeReviewer, i + 1, line);
                    const Converted pieces =
                        InPieces(piecesConverter, piecesReviewer, i + 1, line, pieceBytes);
                    EXPECT_EQ(pieces, whole)
                        << "line " << i + 1 << ": " << pieces.text << " / " << whole.text;
                    // The program ends at its first unreadable line, but what was reviewed before
                    // it is still compared below.
                    if (whole.unreadable) {
                        break;
                    }
                }
                wholeReviewer.Finish();
                piecesReviewer.Finish();
                EXPECT_EQ(Texts(piecesReviewer.Warnings()), Texts(wholeReviewer.Warnings()));
                EXPECT_EQ(Texts(piecesReviewer.Changes()), Texts(wholeReviewer.Changes()));
                EXPECT_EQ(piecesReviewer.ChangedWordCount(), wholeReviewer.ChangedWordCount());
                EXPECT_FALSE(piecesReviewer.Failure());
            }
        }
    }
}

TEST(LinePieces, PiecesStartAtLettersThatAreCharacters)
{
    ConversionOptions options;
    options.encoding = TextEncoding::Cp932;
    const LineConverter converter(options);
    // 0x81 takes the X after it: that X is no place to cut; nor is an O.
    const std::string line = "X1\x81X2O3Y4";
    std::vector<std::string> pieces;
    // Asking for one byte shows the smallest pieces allowed. The X at offset 3 is the second byte
    // of a character and the O at 5 is refused, so the only cut is at Y, offset 7.
    for (const auto& piece : converter.PiecesOf(line, 1).pieces) {
        pieces.push_back(line.substr(piece.begin, piece.end - piece.begin));
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"X1\x81X2O3", "Y4"}));
}

}  // namespace
