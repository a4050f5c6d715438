#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QTimer>

class QsciScintilla;

namespace dotshift {

// Builds the next document of a text pane from pieces of its text, handed over as they come
// (while a run converts on its worker, say), and puts it into the pane at once at the end. The
// text goes into a hidden pane of its own, on the window's thread, a few milliseconds at a time
// while the window is idle, so that filling a document of many megabytes, with its line index,
// never freezes the window for long: the hand-over is only a swap of documents. Everything here
// runs on the window's thread.
class PaneDocumentBuilder {
public:
    // What a piece of the text becomes in the pane, in UTF-8. Pieces are whole lines, so that
    // each one can be decoded on its own.
    using PieceText = std::function<std::string_view(std::string_view piece, std::string& storage)>;

    // `expectedBytes`: about how many bytes the pieces will have in all, so that the document
    // takes its room once. The pane must have been made by TextPane::Create.
    PaneDocumentBuilder(QsciScintilla* pane, std::size_t expectedBytes, PieceText pieceText);
    // A document not yet in the pane is dropped.
    ~PaneDocumentBuilder();
    PaneDocumentBuilder(const PaneDocumentBuilder&) = delete;
    PaneDocumentBuilder& operator=(const PaneDocumentBuilder&) = delete;

    // Adds a copy of the piece.
    void Add(std::string_view piece);
    // Adds the piece itself, which must stay as it is until the document is in the pane.
    void AddInPlace(std::string_view piece);
    // The bytes of the pieces added so far.
    std::size_t AddedBytes() const noexcept { return added_; }

    // Once every piece is in, puts the document into the pane and calls `done` with whether it
    // could be built (no memory: the pane is unchanged then). Returns at once; the pieces still
    // waiting go in a few milliseconds at a time, the window answering in between. `done` is not
    // called when the builder is destroyed first.
    void Finish(std::function<void(bool built)> done);
    // The same, all at once here: for texts that are all in already.
    bool FinishNow();

private:
    struct Piece {
        bool copied = false;
        std::string copy;
        std::string_view inPlace;
        std::string_view Text() const { return copied ? std::string_view(copy) : inPlace; }
    };

    void Queue(Piece piece);
    // Puts waiting pieces into the hidden pane's document until `budgetMs` have passed (all of
    // them with a negative budget).
    void AddWaiting(int budgetMs);
    void AddToDocument(std::string_view raw);
    void Slice();
    bool PutIntoPane();

    QsciScintilla* pane_;
    std::unique_ptr<QsciScintilla> staging_;  // hidden: holds the document being built
    std::size_t expectedBytes_;
    PieceText pieceText_;
    std::size_t added_ = 0;
    std::deque<Piece> pieces_;
    std::string storage_;
    bool documentMade_ = false;
    bool failed_ = false;
    bool finishing_ = false;
    std::function<void(bool)> done_;
    QTimer slicer_;
};

}  // namespace dotshift
