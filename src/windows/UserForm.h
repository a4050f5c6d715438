#pragma once

#include <QDialog>

namespace dotshift {

// The user-defined file types window.
class TUser : public QDialog {
public:
    explicit TUser(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName(QStringLiteral("User"));
        setWindowTitle(QStringLiteral("ﾕｰｻﾞ定義"));
    }
};

}  // namespace dotshift
