#include "app/MainUnit.h"

#include <QLabel>

namespace dotshift {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    setWindowTitle(QStringLiteral("ドットシフト Ver") + QString::fromLatin1(Version));
    resize(556, 412);
    auto* placeholder = new QLabel(QStringLiteral("dotshift-cli をお使いください。"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

}  // namespace dotshift
