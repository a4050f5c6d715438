#include "gui/PaneDocumentBuilder.h"

#include <Qsci/qsciscintilla.h>

#include "gui/TextPane.h"

namespace dotshift {

namespace {

// How long a slice of filling may hold the window's thread: well below a frame.
constexpr int kSliceMs = 4;

}  // namespace

PaneDocumentBuilder::PaneDocumentBuilder(QsciScintilla* pane, std::size_t expectedBytes,
                                         PieceText pieceText)
    : pane_(pane),
      staging_(TextPane::Create(nullptr, QStringLiteral("stagingPane"), 10)),
      expectedBytes_(expectedBytes),
      pieceText_(std::move(pieceText))
{
    slicer_.setInterval(0);  // whenever the window has nothing else to do
    QObject::connect(&slicer_, &QTimer::timeout, &slicer_, [this] { Slice(); });
}

PaneDocumentBuilder::~PaneDocumentBuilder() = default;

void PaneDocumentBuilder::Add(std::string_view piece)
{
    if (!piece.empty()) {
        Piece copied;
        copied.copied = true;
        copied.copy.assign(piece);
        Queue(std::move(copied));
    }
}

void PaneDocumentBuilder::AddInPlace(std::string_view piece)
{
    if (!piece.empty()) {
        Piece kept;
        kept.inPlace = piece;
        Queue(std::move(kept));
    }
}

void PaneDocumentBuilder::Queue(Piece piece)
{
    added_ += piece.Text().size();
    pieces_.push_back(std::move(piece));
    if (!slicer_.isActive()) {
        slicer_.start();
    }
}

void PaneDocumentBuilder::AddToDocument(std::string_view raw)
{
    const std::string_view text = pieceText_(raw, storage_);
    if (!documentMade_) {
        // Room for the whole text as the first piece turned out, taken once.
        const double growth = static_cast<double>(text.size()) / static_cast<double>(raw.size());
        const auto room = static_cast<unsigned long>(static_cast<double>(expectedBytes_) * growth);
        void* made = reinterpret_cast<void*>(staging_->SendScintilla(
            QsciScintillaBase::SCI_CREATEDOCUMENT, room,
            static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
        documentMade_ = true;
        if (made == nullptr || !TextPane::ShowDocument(staging_.get(), made)) {
            failed_ = true;
            return;
        }
        staging_->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL, 0L);
    }
    staging_->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                            static_cast<unsigned long>(text.size()), text.data());
    failed_ = staging_->SendScintilla(QsciScintillaBase::SCI_GETSTATUS) ==
              QsciScintillaBase::SC_STATUS_BADALLOC;
}

void PaneDocumentBuilder::AddWaiting(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!pieces_.empty() && (budgetMs < 0 || clock.elapsed() < budgetMs)) {
        Piece piece = std::move(pieces_.front());
        pieces_.pop_front();
        if (!failed_) {
            AddToDocument(piece.Text());
        }
    }
}

void PaneDocumentBuilder::Slice()
{
    AddWaiting(kSliceMs);
    if (!pieces_.empty()) {
        return;
    }
    slicer_.stop();
    if (finishing_ && done_) {
        std::function<void(bool)> done = std::move(done_);
        done(PutIntoPane());
    }
}

void PaneDocumentBuilder::Finish(std::function<void(bool built)> done)
{
    finishing_ = true;
    done_ = std::move(done);
    slicer_.start();  // the last slice hands over, also when nothing is waiting
}

bool PaneDocumentBuilder::FinishNow()
{
    finishing_ = true;
    slicer_.stop();
    AddWaiting(-1);
    return PutIntoPane();
}

bool PaneDocumentBuilder::PutIntoPane()
{
    // The last piece decoded may be most of the text: it goes now, not with the builder.
    std::string().swap(storage_);
    if (failed_ || !documentMade_) {
        return false;
    }
    // The pane takes the hidden pane's document: a swap, whatever the text's size.
    void* document = staging_->SendScintillaPtrResult(QsciScintillaBase::SCI_GETDOCPOINTER);
    staging_->SendScintilla(QsciScintillaBase::SCI_ADDREFDOCUMENT, 0UL, document);
    staging_.reset();
    return TextPane::ShowDocument(pane_, document);
}

}  // namespace dotshift
