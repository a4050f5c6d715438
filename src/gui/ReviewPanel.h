#pragma once

#include <cstddef>
#include <optional>

#include <QWidget>

#include "engine/Review.h"

class QLabel;
class QMenu;
class QModelIndex;
class QTableView;
class QPushButton;

namespace dotshift {

class LineEditMap;
class WarningGroupTable;

// The result window's "確認" tab: the warnings of the review grouped by kind, each kind under a
// head with its count, by line within a kind. A kind folds and unfolds (Enter or a double-click
// on its head, the arrow keys, the context menu) and can be left out (the 表示する種類 menu, the
// context menu): a kind left out is not listed and F8 passes it by; a folded kind still counts, F8
// unfolds it. Choosing a warning (Enter, a double-click, F8 and Shift+F8) asks to show its place
// in the converted text. Rows are drawn from the warnings as they come into sight, so a long list
// costs nothing up front.
class ReviewPanel : public QWidget {
    Q_OBJECT

public:
    // Kinds with more warnings than this start folded when there are other kinds, so that the
    // few are in sight beside the many.
    static constexpr std::size_t kFoldedFrom = 1000;

    explicit ReviewPanel(QWidget* parent = nullptr);

    // `findingsOfVerification`: the list holds what a verification found, not warnings.
    void SetWarnings(WarningList warnings, bool findingsOfVerification = false);
    std::size_t WarningCount() const noexcept;
    // The edits of the converted text, to show the lines where they stand now.
    void SetLineEdits(const LineEditMap* edits);

    // The next and the previous warning in the text after the current one (the one last chosen
    // or selected), through the kinds shown, wrapping around.
    void ShowNext();
    void ShowPrevious();

    void SetFolded(WarningKind kind, bool folded);
    void SetKindShown(WarningKind kind, bool shown);

    QTableView* List() const { return list_; }

signals:
    // A warning's word: its line from 1 in the converted text as it was put in, and where it
    // stands in the converted line (its first byte from 1 and its bytes; length 0 when only the
    // column is known).
    void PlaceChosen(int line, int column, int length);

private:
    void Choose(std::size_t warning);
    void Activate(const QModelIndex& index);
    void FillKindMenu();
    void ShowContextMenu(const QPoint& at);
    void ShowSummary();
    // A fresh vertical header: the list's own keeps room for as many rows as it ever had.
    void RenewRowHeader();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPushButton* kindButton_;
    QMenu* kindMenu_;
    QLabel* summary_;
    QTableView* list_;
    WarningGroupTable* table_;
    std::optional<std::size_t> current_;
    bool verification_ = false;
    bool choosing_ = false;  // a row selected by Choose, not by the user
};

}  // namespace dotshift
