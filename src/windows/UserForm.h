#pragma once

#include <array>

#include <QDialog>

#include "app/AppSettings.h"

class QLineEdit;
class QPushButton;

namespace dotshift {

// The user-defined file types window: names and patterns of the open dialog's entries 3 and 4.
class TUser : public QDialog {
    Q_OBJECT

public:
    TUser(AppSettings& settings, QWidget* mainWindow);

    // Shows the window over the main window's top-left corner; returns when it closes.
    void ShowModal();

    QLineEdit* Edit(int field) const { return edits_.at(static_cast<std::size_t>(field)); }

private:
    void FormShow();
    void Button1Click();
    void Button2Click();

    AppSettings& settings_;
    QWidget* mainWindow_;
    std::array<QLineEdit*, 5> edits_{};  // [1]..[4]
    QPushButton* button1_ = nullptr;
};

}  // namespace dotshift
