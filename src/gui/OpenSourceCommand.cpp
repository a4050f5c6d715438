#include "gui/OpenSourceCommand.h"

#include <QDir>
#include <QFileInfo>

#include "app/SelectSourceFile.h"
#include "gui/PreviewOpenDialog.h"
#include "app/MainView.h"

namespace dotshift {

void OpenSourceFile(MainView& window, QWidget* parent, const std::string& fileTypeList)
{
    AppSettings& settings = window.Settings();
    PreviewOpenDialog dialog(parent, fileTypeList, settings.fileTypeIndex);
    dialog.setWindowTitle(QStringLiteral("ﾌｧｲﾙ選択"));
    // A folder that is gone (or none yet): the home folder.
    const QString folder = QString::fromStdString(settings.lastSourceFolder);
    dialog.setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // A typed name without an extension gets ".nc", unless a file of that very name exists (one
    // chosen under "拡張子無し").
    QString path = dialog.selectedFiles().constFirst();
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')) && !QFileInfo::exists(path)) {
        path += QStringLiteral(".nc");
    }
    if (SelectSourceFile(window, path.toStdString(), FolderOption::Tested)) {
        settings.fileTypeIndex = dialog.FileTypeIndex();
    }
}

}  // namespace dotshift
