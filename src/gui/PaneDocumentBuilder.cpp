#include "gui/PaneDocumentBuilder.h"

#include <Qsci/qsciscintilla.h>

#include "gui/TextPane.h"

namespace dotshift {

// Scintilla's interface for filling a document on another thread (SCI_CREATELOADER). The
// widget's package installs no header for it; it has had these three members since Scintilla 3.
// Outside any unnamed namespace on purpose: the compiler must not conclude that no class
// implements it and call the pure functions.
class DocumentLoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;

protected:
    ~DocumentLoader() = default;
};

namespace {

// The loader's true type is the library's document class, which shares only the layout of the
// interface declared above: the sanitizer's type check is not for these calls.
__attribute__((no_sanitize("vptr"))) int AddToLoader(DocumentLoader* loader, std::string_view text)
{
    return loader->AddData(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

__attribute__((no_sanitize("vptr"))) void ReleaseLoader(DocumentLoader* loader)
{
    loader->Release();
}

__attribute__((no_sanitize("vptr"))) void* LoadedDocument(DocumentLoader* loader)
{
    return loader->ConvertToDocument();
}

}  // namespace

PaneDocumentBuilder::PaneDocumentBuilder(QsciScintilla* pane, std::size_t expectedBytes,
                                         PieceText pieceText)
    : pane_(pane), expectedBytes_(expectedBytes), pieceText_(std::move(pieceText))
{
    worker_ = std::thread([this] { Work(); });
}

PaneDocumentBuilder::~PaneDocumentBuilder()
{
    if (worker_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }
    if (loader_ != nullptr) {
        ReleaseLoader(loader_);
    }
}

void PaneDocumentBuilder::Add(std::string_view piece)
{
    if (piece.empty()) {
        return;
    }
    Piece copied;
    copied.copied = true;
    {
        const std::lock_guard lock(mutex_);
        if (!spareCopies_.empty()) {
            copied.copy = std::move(spareCopies_.back());
            spareCopies_.pop_back();
        }
    }
    copied.copy.assign(piece);
    Queue(std::move(copied));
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
    {
        const std::lock_guard lock(mutex_);
        pieces_.push_back(std::move(piece));
    }
    wake_.notify_one();
}

void PaneDocumentBuilder::Finish(std::function<void(bool built)> done)
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
        done_ = std::move(done);
    }
    wake_.notify_one();
}

bool PaneDocumentBuilder::FinishNow()
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_one();
    worker_.join();
    return PutIntoPane();
}

bool PaneDocumentBuilder::PutIntoPane()
{
    spareCopies_.clear();
    if (failed_ || loader_ == nullptr) {
        return false;
    }
    void* document = LoadedDocument(loader_);
    loader_ = nullptr;
    return TextPane::ShowDocument(pane_, document);
}

void PaneDocumentBuilder::Work()
{
    std::string storage;
    for (;;) {
        Piece piece;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || finishing_ || !pieces_.empty(); });
            if (stopping_) {
                return;
            }
            if (pieces_.empty()) {
                if (done_) {
                    QMetaObject::invokeMethod(
                        &context_,
                        [this] {
                            worker_.join();
                            const bool built = PutIntoPane();
                            std::function<void(bool)> done = std::move(done_);
                            done(built);
                        },
                        Qt::QueuedConnection);
                }
                return;
            }
            piece = std::move(pieces_.front());
            pieces_.pop_front();
        }
        if (!failed_) {
            const std::string_view raw = piece.Text();
            const std::string_view text = pieceText_(raw, storage);
            if (loader_ == nullptr) {
                // Room for the whole text as the first piece turned out, taken here: the
                // message only makes a document (it reads and changes nothing of the pane), and
                // its room is zeroed when made, which is better not done on the window's thread.
                const double growth =
                    static_cast<double>(text.size()) / static_cast<double>(raw.size());
                const auto room =
                    static_cast<unsigned long>(static_cast<double>(expectedBytes_) * growth);
                loader_ = reinterpret_cast<DocumentLoader*>(pane_->SendScintilla(
                    QsciScintillaBase::SCI_CREATELOADER, room,
                    static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
            }
            failed_ = loader_ == nullptr || AddToLoader(loader_, text) != 0;
        }
        if (piece.copied) {
            piece.copy.clear();
            const std::lock_guard lock(mutex_);
            spareCopies_.push_back(std::move(piece.copy));
        }
    }
}

}  // namespace dotshift
