#pragma once

#include <cstddef>
#include <vector>

#include <QWidget>

#include "engine/Review.h"

class QTableView;

namespace dotshift {

class WarningTable;

// The result window's "確認" tab: the warnings of the review, one row each. Choosing a row (a
// double-click, Enter, F8 and Shift+F8) asks to show its place in the converted text. The rows
// are drawn from the warnings as they come into sight, so a long list costs nothing up front.
class ReviewPanel : public QWidget {
    Q_OBJECT

public:
    explicit ReviewPanel(QWidget* parent = nullptr);

    void SetWarnings(WarningList warnings);
    std::size_t WarningCount() const noexcept;

    // The next and the previous warning after the current one, wrapping around.
    void ShowNext();
    void ShowPrevious();

signals:
    // A line and a column from 1, of the converted text.
    // A warning's word: its line from 1, and where it stands in the converted line (its first
    // byte from 1 and its bytes; length 0 when only the column is known).
    void PlaceChosen(int line, int column, int length);

private:
    void Choose(int row);

    QTableView* list_;
    WarningTable* table_;
};

}  // namespace dotshift
