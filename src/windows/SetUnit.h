#pragma once

#include <QDialog>

namespace dotshift {

// The no-convert addresses window.
class TSetdForm : public QDialog {
public:
    explicit TSetdForm(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName(QStringLiteral("SetdForm"));
        setWindowTitle(QStringLiteral("SetdForm"));
    }
};

}  // namespace dotshift
