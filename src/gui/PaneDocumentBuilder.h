#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QObject>

class QsciScintilla;

namespace dotshift {

class DocumentLoader;

// Builds the next document of a text pane on another thread from pieces of its text, handed
// over as they come (while a run still converts, say), and puts it into the pane at once at the
// end. Filling a document of many megabytes, with its line index, then costs the window's thread
// nothing but the hand-over, and the window goes on painting and answering.
class PaneDocumentBuilder {
public:
    // What a piece of the text becomes in the pane, in UTF-8; it runs on the builder's thread.
    // Pieces are whole lines, so that each one can be decoded on its own.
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
    // Adds the piece itself, which must stay as it is until Finish() has returned.
    void AddInPlace(std::string_view piece);
    // The bytes of the pieces added so far.
    std::size_t AddedBytes() const noexcept { return added_; }

    // Once every piece is in, puts the document into the pane and calls `done` on the window's
    // thread with whether it could be built (no memory: the pane is unchanged then). Returns at
    // once; the window goes on meanwhile. `done` is not called when the builder is destroyed
    // first.
    void Finish(std::function<void(bool built)> done);
    // The same, waiting here for the last pieces: for texts that are all in already.
    bool FinishNow();

private:
    struct Piece {
        bool copied = false;
        std::string copy;
        std::string_view inPlace;
        std::string_view Text() const { return copied ? std::string_view(copy) : inPlace; }
    };

    void Work();
    void Queue(Piece piece);
    bool PutIntoPane();

    QsciScintilla* pane_;
    std::size_t expectedBytes_;
    PieceText pieceText_;
    std::size_t added_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Piece> pieces_;
    std::vector<std::string> spareCopies_;  // emptied, to be filled again without new memory
    bool finishing_ = false;
    bool stopping_ = false;
    std::function<void(bool)> done_;  // Finish()'s, called on the window's thread
    // Where the worker's "all in" goes: on the window's thread, and gone with the builder.
    QObject context_;

    // The worker's own.
    DocumentLoader* loader_ = nullptr;
    bool failed_ = false;
    std::thread worker_;
};

}  // namespace dotshift
