#pragma once

#include <QAbstractScrollArea>

namespace dotshift {

class Document;

// A read-only view of a Document that decodes and paints only the lines in sight, so that a
// million-line program costs nothing to show and a run never waits for its pane.
class DocumentView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit DocumentView(QWidget* parent = nullptr);

    void SetDocument(const Document* document);
    // The document changed as a whole (cleared, loaded).
    void Reset();
    // Puts the line (from 0) at the top and repaints.
    void ShowLineAtTop(long line);

    long FirstVisibleLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollBars();
    int VisibleRows() const;

    const Document* document_ = nullptr;
    int widestSeen_ = 0;
};

}  // namespace dotshift
