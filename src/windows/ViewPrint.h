#pragma once

#include <QDialog>

namespace dotshift {

// The hidden print window; printing fills it.
class TPrintForm : public QDialog {
public:
    explicit TPrintForm(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName(QStringLiteral("PrintForm"));
    }
};

}  // namespace dotshift
