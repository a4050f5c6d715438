#pragma once

#include <string>
#include <vector>

#include <QFileDialog>

#include "app/FileTypeList.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace dotshift {

// The program's open dialog: Qt's own file dialog with a preview strip below its contents that
// shows the start of the selected file when it looks like text.
class PreviewOpenDialog : public QFileDialog {
    Q_OBJECT

public:
    // filter: the open filter text; index: the entry to start with, from 1.
    PreviewOpenDialog(QWidget* parent, const std::string& filter, int index);

    // The entry selected, from 1.
    int FileTypeIndex() const;

    QCheckBox* PreviewCheckBox() const { return previewCheckBox_; }
    QPlainTextEdit* PreviewPane() const { return previewPane_; }

    // One preview of the file at the path (what a change of selection does).
    void ShowPreviewOf(const QString& path);

private:
    void ApplyFilter(int index);
    // Room for the list's columns and the places on the left, so that nothing is cut.
    void ShowWholeTexts();

    std::vector<FileTypeEntry> entries_;
    int index_ = 1;
    QComboBox* fileTypeBox_ = nullptr;
    QCheckBox* previewCheckBox_ = nullptr;
    QPlainTextEdit* previewPane_ = nullptr;
};

}  // namespace dotshift
