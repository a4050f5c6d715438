#pragma once

#include <QDialog>

#include "app/AppSettings.h"

class QLineEdit;
class QPushButton;

namespace dotshift {

// The file types window: names and patterns of the two file types the user defines for the
// open dialog (its entries 3 and 4).
class FileTypesWindow : public QDialog {
    Q_OBJECT

public:
    FileTypesWindow(AppSettings& settings, QWidget* mainWindow);

    // Shows the window over the main window's top-left corner; returns when it closes.
    void ShowModal();

protected:
    void changeEvent(QEvent* event) override;

private:
    void PlaceControls();
    void ShowStoredTypes();
    void StoreAndClose();
    void CancelAndClose();

    AppSettings& settings_;
    QWidget* mainWindow_;
    QLineEdit* type1NameEdit_ = nullptr;
    QLineEdit* type1PatternsEdit_ = nullptr;
    QLineEdit* type2NameEdit_ = nullptr;
    QLineEdit* type2PatternsEdit_ = nullptr;
    QPushButton* changeButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
};

}  // namespace dotshift
