#include "gui/ChangeMarker.h"

#include <Qsci/qsciscintilla.h>

#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <optional>

#include "app/ProgramText.h"
#include "gui/PaneEditTracker.h"
#include "engine/TextEncoding.h"

namespace dotshift {

namespace {

constexpr int kIndicator = 8;  // the first indicator left to applications
constexpr int kDwellMs = 400;

}  // namespace

ChangeMarker::ChangeMarker(QsciScintilla* pane, const PaneEditTracker* edits)
    : QObject(pane), pane_(pane), edits_(edits)
{
    pane_->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, kIndicator,
                         QsciScintillaBase::INDIC_ROUNDBOX);
    pane_->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, kIndicator, 0x0080C0);  // BGR
    pane_->SendScintilla(QsciScintillaBase::SCI_INDICSETALPHA, kIndicator, 60);
    pane_->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, kDwellMs);
    connect(pane_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { MarkVisibleLines(); });
    connect(pane_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { MarkVisibleLines(); });
    connect(pane_, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int x, int y) {
        const QString before = BeforeAt(position);
        if (!before.isEmpty()) {
            QToolTip::showText(pane_->viewport()->mapToGlobal(QPoint(x, y)),
                               QStringLiteral("変換前: ") + before, pane_);
        }
    });
    connect(pane_, &QsciScintillaBase::SCN_DWELLEND, this,
            [](int, int, int) { QToolTip::hideText(); });
}

void ChangeMarker::SetMarks(ChangeMarks marks, const ProgramText* document)
{
    marks_ = std::move(marks);
    document_ = document;
    if (document_ == nullptr) {
        std::vector<bool>().swap(markedLines_);  // its room too
    } else {
        markedLines_.assign(document_->LineCount(), false);
    }
    MarkVisibleLines();
}

void ChangeMarker::MarkVisibleLines()
{
    // In the middle of an edit the lines may have moved before the edit is recorded: the next
    // update comes after it.
    if (document_ == nullptr || marks_.Count() == 0 || !edits_->UpToDate()) {
        return;
    }
    const auto first =
        static_cast<std::size_t>(pane_->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    const auto onScreen =
        static_cast<std::size_t>(pane_->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) + 2;
    const auto paneLines =
        static_cast<std::size_t>(pane_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    const std::size_t last = std::min(first + onScreen, paneLines);
    const LineEditMap& edits = edits_->Edits();
    pane_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
    for (std::size_t paneLine = first; paneLine < last; ++paneLine) {
        const std::optional<std::size_t> converted =
            edits.Empty() ? std::optional(paneLine) : edits.Backward(paneLine);
        if (!converted || *converted >= markedLines_.size() || markedLines_[*converted]) {
            continue;
        }
        const std::size_t line = *converted;
        markedLines_[line] = true;
        const auto [begin, end] = marks_.OnLines(line, line + 1);
        if (begin == end) {
            continue;
        }
        // The pane holds UTF-8: a column counts the bytes of the decoded text before the word.
        // The line is decoded once, piece by piece from one mark to the next (a mark starts at
        // an address letter, so every piece starts and ends between characters); decoding from
        // the line's start for every mark made a long line cost the square of its words.
        const std::string_view bytes = document_->Line(line);
        const long lineStart = pane_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                    static_cast<unsigned long>(paneLine));
        std::size_t decodedBytes = 0;  // of the line, decoded so far
        std::size_t column = 0;        // their length in UTF-8
        for (std::size_t i = begin; i < end; ++i) {
            const ChangeMarks::Mark& mark = marks_.At(i);
            const std::size_t markByte = std::min<std::size_t>(mark.column, bytes.size());
            if (markByte < decodedBytes) {
                decodedBytes = column = 0;  // out of order: count again from the line's start
            }
            column += DecodeToUtf8(bytes.substr(decodedBytes, markByte - decodedBytes),
                                   document_->Encoding())
                          .size();
            decodedBytes = markByte;
            pane_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE,
                                 static_cast<unsigned long>(i + 1));
            pane_->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE,
                                 static_cast<unsigned long>(lineStart + static_cast<long>(column)),
                                 static_cast<long>(mark.length));
        }
    }
}

QString ChangeMarker::BeforeAt(int position) const
{
    if (position < 0) {
        return {};
    }
    const long value = pane_->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator,
                                            static_cast<long>(position));
    if (value <= 0 || static_cast<std::size_t>(value) > marks_.Count()) {
        return {};
    }
    return QString::fromStdString(
        std::string(marks_.BeforeAt(static_cast<std::size_t>(value) - 1)));
}

}  // namespace dotshift
