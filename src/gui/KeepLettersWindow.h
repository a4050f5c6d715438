#pragma once

#include <QDialog>

#include "app/AppSettings.h"

class QLineEdit;
class QPushButton;

namespace dotshift {

// The keep-letters window: the address letters whose numbers a conversion never touches.
class KeepLettersWindow : public QDialog {
    Q_OBJECT

public:
    KeepLettersWindow(AppSettings& settings, QWidget* mainWindow);

    // Fills the field from the stored letters and shows the window over the main window's
    // top-left corner; returns when it closes.
    void ShowModal();

protected:
    void changeEvent(QEvent* event) override;

private:
    void PlaceControls();

    AppSettings& settings_;
    QWidget* mainWindow_;
    QLineEdit* edit_ = nullptr;
    QPushButton* changeButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace dotshift
