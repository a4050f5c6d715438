#include <QApplication>

#include "app/MainUnit.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Dotshift");
    dotshift::TMainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}
