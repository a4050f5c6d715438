#include "gui/DocumentView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "engine/Cp932.h"
#include "engine/Document.h"
#include "engine/TextEncoding.h"
#include "gui/JapaneseFonts.h"

namespace dotshift {

namespace {

constexpr int kMargin = 2;

}  // namespace

DocumentView::DocumentView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFont(JapaneseFonts::Monospaced());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void DocumentView::SetDocument(const Document* document)
{
    document_ = document;
    Reset();
}

void DocumentView::Reset()
{
    widestSeen_ = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

void DocumentView::ShowLineAtTop(long line)
{
    UpdateScrollBars();
    verticalScrollBar()->setValue(
        static_cast<int>(std::min<long>(line, verticalScrollBar()->maximum())));
    viewport()->update();
}

long DocumentView::FirstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int DocumentView::VisibleRows() const
{
    return std::max(1, viewport()->height() / QFontMetrics(font()).lineSpacing());
}

void DocumentView::UpdateScrollBars()
{
    const long count = document_ != nullptr ? static_cast<long>(document_->LineCount()) : 0;
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<long>(0, count - VisibleRows())));
    verticalScrollBar()->setPageStep(VisibleRows());
    horizontalScrollBar()->setRange(0,
                                    std::max(0, widestSeen_ + 2 * kMargin - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void DocumentView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void DocumentView::paintEvent(QPaintEvent*)
{
    if (document_ == nullptr) {
        return;
    }
    QPainter painter(viewport());
    const QFontMetrics metrics(font());
    const int rowHeight = metrics.lineSpacing();
    const long first = verticalScrollBar()->value();
    const long count = static_cast<long>(document_->LineCount());
    const int x = kMargin - horizontalScrollBar()->value();
    int widest = widestSeen_;
    for (long row = 0; row <= VisibleRows() && first + row < count; ++row) {
        const QString text = QString::fromStdString(
            DecodeToUtf8(document_->Lines()[static_cast<std::size_t>(first + row)],
                         document_->Encoding()));
        const int y = static_cast<int>(row) * rowHeight + metrics.ascent();
        painter.drawText(x, y, text);
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    if (widest != widestSeen_) {
        widestSeen_ = widest;
        UpdateScrollBars();
    }
}

}  // namespace dotshift
