#include <QApplication>

#include "gui/MainWindow.h"
#include "platform/ExecutablePath.h"
#include "platform/SettingsLocation.h"
#include "platform/SingleInstance.h"
#include "gui/KeepLettersWindow.h"
#include "gui/FileTypesWindow.h"
#include "gui/ResultWindow.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    dotshift::platform::SingleInstance instance(dotshift::platform::ExecutableName());
    if (!instance.IsFirst()) {
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("Dotshift"));

    dotshift::MainWindow mainWindow(dotshift::platform::SettingsFilePath(),
                                    QApplication::arguments());
    dotshift::ResultWindow resultWindow(
        mainWindow.Settings(), [&mainWindow] { mainWindow.ClearLog(); }, &mainWindow);
    dotshift::FileTypesWindow fileTypesWindow(mainWindow.Settings(), &mainWindow);
    dotshift::KeepLettersWindow keepLettersWindow(mainWindow.Settings(), &mainWindow);
    mainWindow.SetWindows(&resultWindow, &fileTypesWindow, &keepLettersWindow);
    mainWindow.show();
    return QApplication::exec();
}
