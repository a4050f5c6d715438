#include "gui/OpenSourceCommand.h"

#include "app/SelectSourceFile.h"
#include "gui/PreviewOpenDialog.h"
#include "app/MainView.h"

namespace dotshift {

void OpenSourceFile(MainView& window, QWidget* parent, const std::string& fileTypeList)
{
    AppSettings& settings = window.Settings();
    PreviewOpenDialog dialog(parent, fileTypeList, settings.fileTypeIndex);
    dialog.setWindowTitle(QStringLiteral("ﾌｧｲﾙ選択"));
    dialog.setDirectory(QString::fromStdString(settings.lastSourceFolder));
    dialog.setDefaultSuffix(QStringLiteral("nc"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    if (SelectSourceFile(window, dialog.selectedFiles().constFirst().toStdString(),
                         FolderOption::Tested)) {
        settings.fileTypeIndex = dialog.FileTypeIndex();
    }
}

}  // namespace dotshift
