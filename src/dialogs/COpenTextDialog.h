#pragma once

#include <string>
#include <vector>

#include <QFileDialog>

#include "dialogs/OpenFilter.h"

class QCheckBox;
class QPlainTextEdit;

namespace dotshift {

// The program's open dialog: Qt's own file dialog with a preview strip below its contents that
// shows the start of the selected file when it looks like text.
class COpenTextDialog : public QFileDialog {
    Q_OBJECT

public:
    // filter: the open filter text; index: the entry to start with, from 1.
    COpenTextDialog(QWidget* parent, const std::string& filter, int index);

    // The entry selected, from 1.
    int FilterIndex() const;

    QCheckBox* PreviewCheckBox() const { return previewCheckBox_; }
    QPlainTextEdit* PreviewMemo() const { return previewMemo_; }

    // One preview of the file at the path (what a change of selection does).
    void DoSelectionChange(const QString& path);

private:
    void ApplyFilter(int index);

    std::vector<OpenFilterEntry> entries_;
    int index_ = 1;
    QCheckBox* previewCheckBox_ = nullptr;
    QPlainTextEdit* previewMemo_ = nullptr;
};

}  // namespace dotshift
