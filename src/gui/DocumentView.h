#pragma once

#include <QAbstractScrollArea>
#include <QString>

namespace dotshift {

class RunDocument;

// A read-only view of the main window's document that decodes and paints only the lines in
// sight, so that a million-line program costs nothing to show and a run never waits for its
// pane. The user selects text with the mouse (Shift+click extends, Ctrl+A takes all) and copies
// it with Ctrl+C.
class DocumentView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The characters of a line that are painted: a program of one line of megabytes (blocks
    // ending in ";" without breaks) was laid out whole at every paint, seconds each, and its far
    // end lay beyond what the painter can place. Copying takes the whole line.
    static constexpr qsizetype kShownCharacters = 10000;

    explicit DocumentView(QWidget* parent = nullptr);

    void SetDocument(const RunDocument* document);
    // The document changed as a whole (cleared, loaded).
    void Reset();
    // Puts the line (from 0) at the top and repaints.
    void ShowLineAtTop(long line);

    long FirstVisibleLine() const;

    // The selected text, lines joined with line feeds.
    QString SelectedText() const;
    void SelectAll();
    // Puts the selected text on the clipboard.
    void Copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A place between two characters: the line (from 0) and the characters before it.
    struct Place {
        long line = 0;
        qsizetype column = 0;
        friend bool operator==(const Place&, const Place&) = default;
        friend auto operator<=>(const Place&, const Place&) = default;
    };

    void UpdateScrollBars();
    int VisibleRows() const;
    long LineCount() const;
    QString LineText(long line) const;
    QString ShownText(long line) const;
    Place PlaceAt(QPoint point) const;
    // The selection in document order, clamped to the document as it is now.
    std::pair<Place, Place> Selection() const;

    const RunDocument* document_ = nullptr;
    int widestSeen_ = 0;
    Place anchor_;
    Place caret_;
};

}  // namespace dotshift
