/*
 * Shows a RunDocument by decoding its bytes anew whenever text is needed, so no decoded copy has
 * to be kept in step. The vertical scroll bar holds the first line shown and the horizontal one an
 * offset in pixels; painting and hit testing both read their position from them. Mouse input
 * becomes a pair of places, anchor and caret, which Selection() orders for painting and copying.
 * LineText() and ShownText() use the document unchecked, so their callers first make sure that the
 * line exists.
 */
#include "gui/DocumentView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "engine/Cp932.h"
#include "app/RunDocument.h"
#include "engine/TextEncoding.h"
#include "gui/JapaneseFonts.h"

namespace dotshift {

namespace {

// Pixels left free beside the text. PlaceAt() takes off what paintEvent() adds, and the horizontal
// range counts it twice, once for each side.
constexpr int kMargin = 2;

}  // namespace

DocumentView::DocumentView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFont(JapaneseFonts::Monospaced());
    // With both bars always on, a new range never shows or hides a bar, so the viewport keeps its
    // size when paintEvent() updates the ranges.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void DocumentView::SetDocument(const RunDocument* document)
{
    // Only the pointer is kept: the document must outlive the view or be replaced here first.
    document_ = document;
    Reset();
}

void DocumentView::Reset()
{
    // Cleared before UpdateScrollBars(), which derives the horizontal range from it; otherwise the
    // old document's width would stay.
    widestSeen_ = 0;
    anchor_ = caret_ = Place{};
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
    // An unchanged scroll value causes no repaint by itself, though the text at that place may be
    // new.
    viewport()->update();
}

long DocumentView::FirstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int DocumentView::VisibleRows() const
{
    // Counts whole rows only: 100 pixels at a spacing of 15 give 6. At least 1, so that a tiny
    // viewport still has a page step.
    return std::max(1, viewport()->height() / QFontMetrics(font()).lineSpacing());
}

long DocumentView::LineCount() const
{
    return document_ != nullptr ? static_cast<long>(document_->LineCount()) : 0;
}

QString DocumentView::LineText(long line) const
{
    return QString::fromStdString(
        DecodeToUtf8(document_->Line(static_cast<std::size_t>(line)), document_->Encoding()));
}

QString DocumentView::ShownText(long line) const
{
    // Decoding only the bytes that can give that many characters (a UTF-8 character takes at most
    // four): a character cut at their end falls beyond what is shown.
    const std::string_view bytes = document_->Line(static_cast<std::size_t>(line));
    return QString::fromStdString(
               DecodeToUtf8(bytes.substr(0, 4 * kShownCharacters), document_->Encoding()))
        .left(kShownCharacters);
}

void DocumentView::UpdateScrollBars()
{
    verticalScrollBar()->setRange(0,
                                  static_cast<int>(std::max<long>(0, LineCount() - VisibleRows())));
    verticalScrollBar()->setPageStep(VisibleRows());
    // The width is that of the widest line painted so far, as measuring them all would mean
    // decoding the whole document. A widest line of 500 in a viewport of 300 gives a maximum of
    // 500 + 4 - 300 = 204.
    horizontalScrollBar()->setRange(0,
                                    std::max(0, widestSeen_ + 2 * kMargin - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void DocumentView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

std::pair<DocumentView::Place, DocumentView::Place> DocumentView::Selection() const
{
    const long last = LineCount() - 1;
    auto clamp = [last](Place place) {
        place.line = std::clamp(place.line, 0L, std::max(0L, last));
        return place;
    };
    const Place a = clamp(anchor_);
    const Place b = clamp(caret_);
    // Places compare by line, then column: anchor {5, 2} and caret {3, 7} come back as {3, 7}, {5,
    // 2}.
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

DocumentView::Place DocumentView::PlaceAt(QPoint point) const
{
    // Without this return the clamp below would get an upper bound of -1 under its lower bound of
    // 0.
    if (LineCount() == 0) {
        return {};
    }
    const QFontMetrics metrics(font());
    // Integer division rounds towards zero, so a point just above the viewport would count as row
    // 0; -1 makes it the line before.
    const long row = point.y() < 0 ? -1 : point.y() / metrics.lineSpacing();
    const long line = std::clamp(FirstVisibleLine() + row, 0L, LineCount() - 1);
    const QString text = ShownText(line);
    const int x = point.x() + horizontalScrollBar()->value() - kMargin;
    // The boundary nearest to the point.
    qsizetype column = 0;
    int left = 0;
    // Each step compares x with the middle of the next character. With characters 8 wide, x = 13
    // passes the middles 4 and 12, stops before 20 and gives column 2. Prefixes are measured from
    // the line's start, as in paintEvent(), so a click lands where the highlight is drawn.
    while (column < text.size()) {
        const int right = metrics.horizontalAdvance(text.left(column + 1));
        if (x < (left + right) / 2) {
            break;
        }
        left = right;
        ++column;
    }
    return {line, column};
}

QString DocumentView::SelectedText() const
{
    const auto [from, to] = Selection();
    if (from == to || LineCount() == 0) {
        return {};
    }
    QString text;
    for (long line = from.line; line <= to.line; ++line) {
        // The whole line, not ShownText(): columns from PlaceAt() fit both, since the shown text
        // is the beginning of the whole.
        const QString whole = LineText(line);
        const qsizetype start = line == from.line ? std::min(from.column, whole.size()) : 0;
        const qsizetype end = line == to.line ? std::min(to.column, whole.size()) : whole.size();
        // mid() takes a length of -1 as "up to the end", hence the lower bound of 0.
        text += whole.mid(start, std::max<qsizetype>(0, end - start));
        if (line != to.line) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

void DocumentView::SelectAll()
{
    if (LineCount() == 0) {
        return;
    }
    anchor_ = Place{};
    // This column may lie beyond the characters painted; paintEvent() cuts it to the shown text,
    // while copying uses it in full.
    caret_ = Place{LineCount() - 1, LineText(LineCount() - 1).size()};
    viewport()->update();
}

void DocumentView::Copy() const
{
    const QString text = SelectedText();
    // With nothing selected the clipboard keeps what it holds.
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

void DocumentView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void DocumentView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    caret_ = PlaceAt(event->position().toPoint());
    // With Shift the anchor stays, so the selection stretches from it to the new caret.
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        anchor_ = caret_;
    }
    viewport()->update();
}

void DocumentView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Dragging past the top or the bottom scrolls on.
    const QPoint point = event->position().toPoint();
    // Scrolls before PlaceAt(), which counts from the first visible line, so the caret reaches the
    // line just scrolled in. Each move event scrolls one step.
    if (point.y() < 0) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (point.y() > viewport()->height()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    caret_ = PlaceAt(point);
    viewport()->update();
}

void DocumentView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("コピー(&C)"), this, [this] { Copy(); });
    copy->setEnabled(anchor_ != caret_);
    menu.addAction(QStringLiteral("すべて選択(&A)"), this, [this] { SelectAll(); })
        ->setEnabled(LineCount() > 0);
    menu.exec(event->globalPos());
}

void DocumentView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (document_ == nullptr) {
        return;
    }
    const QFontMetrics metrics(font());
    const int rowHeight = metrics.lineSpacing();
    const long first = verticalScrollBar()->value();
    const long count = LineCount();
    const int x = kMargin - horizontalScrollBar()->value();
    const auto [from, to] = Selection();
    const bool selecting = from != to;
    int widest = widestSeen_;
    // One row more than VisibleRows(), for the line cut off at the bottom edge.
    for (long row = 0; row <= VisibleRows() && first + row < count; ++row) {
        const long line = first + row;
        const QString text = ShownText(line);
        const int top = static_cast<int>(row) * rowHeight;
        const int baseline = top + metrics.ascent();
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x, baseline, text);
        widest = std::max(widest, metrics.horizontalAdvance(text));
        // The line is already painted in the normal colour; its selected part is filled and drawn
        // again on top. An empty line inside the selection still shows the width of a space.
        if (selecting && line >= from.line && line <= to.line) {
            const qsizetype start = line == from.line ? std::min(from.column, text.size()) : 0;
            const qsizetype end = line == to.line ? std::min(to.column, text.size()) : text.size();
            const QString part = text.mid(start, end - start);
            const int left = x + metrics.horizontalAdvance(text.left(start));
            // A selected line break shows as a little room after the line.
            const int width = metrics.horizontalAdvance(part) +
                              (line != to.line ? metrics.horizontalAdvance(QLatin1Char(' ')) : 0);
            painter.fillRect(left, top, width, rowHeight, palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
            painter.drawText(left, baseline, part);
        }
    }
    // Done after the rows, which were all placed with the old offset. The width only grows until
    // Reset(), so repaints caused by the new range come to an end.
    if (widest != widestSeen_) {
        widestSeen_ = widest;
        UpdateScrollBars();
    }
    if (hasFocus()) {
        // The style draws no focus frame around a scroll area: draw one, as a text pane shows it.
        painter.setPen(palette().color(QPalette::Highlight));
        // A one-pixel outline reaches one pixel past the rectangle's width and height; without the
        // -1 its right and bottom sides would be cut off.
        painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}

void DocumentView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The frame drawn in paintEvent() depends on the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void DocumentView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace dotshift
