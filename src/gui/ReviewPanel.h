#pragma once

#include <cstddef>
#include <vector>

#include <QWidget>

#include "engine/Review.h"

class QTreeWidget;

namespace dotshift {

// The result window's "確認" tab: the warnings of the review, one row each. Choosing a row (a
// double-click, Enter, F8 and Shift+F8) asks to show its place in the converted text.
class ReviewPanel : public QWidget {
    Q_OBJECT

public:
    explicit ReviewPanel(QWidget* parent = nullptr);

    void SetWarnings(const std::vector<ReviewWarning>& warnings);
    std::size_t WarningCount() const noexcept { return warnings_.size(); }

    // The next and the previous warning after the current one, wrapping around.
    void ShowNext();
    void ShowPrevious();

signals:
    // A line and a column from 1, of the converted text.
    void PlaceChosen(int line, int column);

private:
    void Choose(int row);

    QTreeWidget* list_;
    std::vector<ReviewWarning> warnings_;
};

}  // namespace dotshift
