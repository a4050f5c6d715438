/*
 * Starts the program: makes sure it is the first instance, builds the windows, links them to the
 * main form and runs the event loop, whose result is the exit code. A later instance ends with 0
 * before any window is built.
 */
#include <QApplication>

#include "app/MainUnit.h"
#include "platform/ExecutablePath.h"
#include "platform/SettingsLocation.h"
#include "platform/SingleInstance.h"
#include "windows/SetUnit.h"
#include "windows/UserForm.h"
#include "windows/ViewPrint.h"
#include "windows/ViewUnit.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    dotshift::platform::SingleInstance instance(dotshift::platform::ExecutableName());
    if (!instance.IsFirst()) {
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("Dotshift"));

    dotshift::TMainForm mainForm(dotshift::platform::SettingsFilePath(), QApplication::arguments());
    // Declared after mainForm and so destroyed before it, which keeps the captured reference
    // valid.
    dotshift::TViewForm viewForm(mainForm.Settings(), [&mainForm] { mainForm.ClearLog(); },
                                 &mainForm);
    dotshift::TPrintForm printForm(&viewForm);
    dotshift::TUser userForm(mainForm.Settings(), &mainForm);
    dotshift::TSetdForm setdForm(mainForm.Settings(), &mainForm);
    mainForm.SetWindows(&viewForm, &userForm, &setdForm);
    mainForm.show();
    return QApplication::exec();
}
