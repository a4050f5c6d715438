#pragma once

#include <QDialog>

#include "app/AppSettings.h"

class QLineEdit;

namespace dotshift {

// The no-convert addresses window: the letters whose numbers a conversion never touches.
class TSetdForm : public QDialog {
    Q_OBJECT

public:
    TSetdForm(AppSettings& settings, QWidget* mainWindow);

    // Fills the field from the stored letters and shows the window over the main window's
    // top-left corner; returns when it closes.
    void ShowModal();

    QLineEdit* Edit() const { return edit_; }

private:
    AppSettings& settings_;
    QWidget* mainWindow_;
    QLineEdit* edit_;
};

}  // namespace dotshift
