/*
 * Asks for a folder with Qt's own file dialog, whose grid layout is rebuilt to make room for a
 * prompt in the first row. The dialog lives on the stack and runs modally; cancelling yields no
 * value, and a choice comes back as a cleaned absolute path.
 */
#include "gui/FolderDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include "gui/Controls.h"

namespace dotshift {

namespace {

// Puts the prompt above everything else of the dialog, over its whole width.
void AddPrompt(QFileDialog& dialog, const QString& prompt)
{
    // If the dialog's layout is no grid, it opens without the prompt, otherwise unchanged.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) {
        return;
    }
    struct Cell {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    std::vector<Cell> cells;
    // Taking item 0 moves the others up, so index 0 is read until none is left. The position must
    // be read before takeAt(), which removes it from the grid.
    while (grid->count() > 0) {
        Cell cell{};
        grid->getItemPosition(0, &cell.row, &cell.column, &cell.rows, &cell.columns);
        cell.item = grid->takeAt(0);
        cells.push_back(cell);
    }
    const int columns = std::max(1, grid->columnCount());
    auto* label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("folderPromptLabel"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, 0, 0, 1, columns);
    // Hands the items taken out back to the layout, each one row lower: an item from row 2, column
    // 1 goes to row 3, column 1.
    for (const Cell& cell : cells) {
        grid->addItem(cell.item, cell.row + 1, cell.column, cell.rows, cell.columns);
    }
}

}  // namespace

std::optional<std::string> ChooseFolderWithDialog(QWidget* parent, const std::string& prompt,
                                                  const std::string& start)
{
    QFileDialog dialog(parent, QStringLiteral("フォルダーの参照"));
    dialog.setObjectName(QStringLiteral("folderDialog"));
    // AddPrompt() needs the layout of Qt's own dialog, which a native one does not offer, so this
    // has to be set before it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // No usable folder: the home folder.
    dialog.setDirectory(start.empty() ? QDir::homePath() : QString::fromStdString(start));
    AddPrompt(dialog, QString::fromStdString(prompt));
    CentreOnScreenWhenShown(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The folder as a full path without a trailing separator, the root aside.
    return QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath())
        .toStdString();
}

}  // namespace dotshift
