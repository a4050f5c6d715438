/*
 * Runs the open dialog modally, starting from the stored folder and filter entry, and passes the
 * first selected path to SelectSourceFile.
 */
#include "dialogs/OpenFileCommand.h"

#include "app/SelectSourceFile.h"
#include "dialogs/COpenTextDialog.h"
#include "engine/MainWindowOps.h"

namespace dotshift {

void OpenSourceFile(MainWindowOps& window, QWidget* parent, const std::string& openFilter)
{
    AppSettings& settings = window.Settings();
    COpenTextDialog dialog(parent, openFilter, settings.Mask_No);
    dialog.setWindowTitle(QStringLiteral("ﾌｧｲﾙ選択"));
    dialog.setDirectory(QString::fromStdString(settings.DirPath));
    dialog.setDefaultSuffix(QStringLiteral("nc"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    SelectSourceFile(window, dialog.selectedFiles().constFirst().toStdString(),
                     FolderOption::Tested);
    // Stored only after a confirmed choice, so a cancel keeps the old entry. It counts from 1, as
    // the dialog's constructor expects.
    settings.Mask_No = dialog.FilterIndex();
}

}  // namespace dotshift
