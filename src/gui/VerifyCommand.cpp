/*
 * Asks for two files, one dialog after the other, and returns both paths, or nothing as soon as
 * either dialog is cancelled. The main window's fields and settings decide where each dialog
 * starts.
 */
#include "gui/VerifyCommand.h"

#include <QDir>
#include <QFileInfo>

#include "app/MainView.h"
#include "gui/PreviewOpenDialog.h"

namespace dotshift {

namespace {

// A file chosen in the open dialog, or an empty string.
QString ChooseProgram(QWidget* parent, const std::string& fileTypeList, int fileTypeIndex,
                      const QString& title, const QString& folder, const QString& file)
{
    PreviewOpenDialog dialog(parent, fileTypeList, fileTypeIndex);
    dialog.setWindowTitle(title);
    // A folder that is unset or no longer exists gives way to the home folder.
    dialog.setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath());
    // The suggested file may not exist, for example an output not written yet; the dialog then
    // opens with nothing selected.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        dialog.selectFile(file);
        dialog.ShowPreviewOf(
            QFileInfo(file).absoluteFilePath());  // no change of selection tells it
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<std::pair<std::string, std::string>> ChooseProgramsToVerify(
    MainView& window, QWidget* parent, const std::string& fileTypeList)
{
    const AppSettings& settings = window.Settings();
    const QString sourceField = QString::fromStdString(window.FieldText(PathField::Source));
    // A source field of "/work/a.nc" starts the dialog in "/work"; an empty one falls back to the
    // last source folder.
    const QString sourceFolder = sourceField.isEmpty()
                                     ? QString::fromStdString(settings.lastSourceFolder)
                                     : QFileInfo(sourceField).absolutePath();
    const QString source =
        ChooseProgram(parent, fileTypeList, settings.fileTypeIndex,
                      QStringLiteral("照合: 元のﾌﾟﾛｸﾞﾗﾑを選択"), sourceFolder, sourceField);
    if (source.isEmpty()) {
        return std::nullopt;
    }
    const QString outputFolder = QString::fromStdString(window.FieldText(PathField::OutputFolder));
    const QString converted = QString::fromStdString(window.OutputPath());
    // Without an output folder, the second dialog starts beside the file just chosen, which need
    // not be the one in the source field.
    const QString result = ChooseProgram(
        parent, fileTypeList, settings.fileTypeIndex, QStringLiteral("照合: 照合するﾌﾟﾛｸﾞﾗﾑを選択"),
        outputFolder.isEmpty() ? QFileInfo(source).absolutePath() : outputFolder, converted);
    if (result.isEmpty()) {
        return std::nullopt;
    }
    return std::pair(source.toStdString(), result.toStdString());
}

}  // namespace dotshift
