#include "gui/FolderDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace dotshift {

std::optional<std::string> ChooseFolderWithDialog(QWidget* parent, const std::string& prompt,
                                                  const std::string& start)
{
    QFileDialog dialog(parent, QString::fromStdString(prompt));
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(start.empty() ? QDir::rootPath() : QString::fromStdString(start));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The folder as a full path without a trailing separator, the root aside.
    return QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath())
        .toStdString();
}

}  // namespace dotshift
