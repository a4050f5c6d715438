#include <QApplication>

#include "gui/FileTypesWindow.h"
#include "gui/KeepLettersWindow.h"
#include "gui/MainWindow.h"
#include "gui/QtTranslation.h"
#include "gui/ResultWindow.h"
#include "platform/ExecutablePath.h"
#include "platform/SettingsLocation.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    dotshift::platform::SingleInstance instance(dotshift::platform::ExecutableName());
    if (!instance.IsFirst()) {
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("Dotshift"));
    // The session ending, Ctrl+C or a closed terminal end the program as its exit command does;
    // a signal that comes before the windows exist waits in the queue.
    dotshift::platform::TerminationSignals terminations;
    dotshift::LoadQtJapanese();

    dotshift::MainWindow mainWindow(dotshift::platform::SettingsFilePath(),
                                    QApplication::arguments());
    dotshift::ResultWindow resultWindow(
        mainWindow.Settings(), [&mainWindow] { mainWindow.ClearLog(); }, &mainWindow);
    dotshift::FileTypesWindow fileTypesWindow(mainWindow.Settings(), &mainWindow);
    dotshift::KeepLettersWindow keepLettersWindow(mainWindow.Settings(), &mainWindow);
    mainWindow.SetWindows(&resultWindow, &fileTypesWindow, &keepLettersWindow);
    QObject::connect(
        &terminations, &dotshift::platform::TerminationSignals::Received, &mainWindow, [&mainWindow] {
            for (int i = 0; i < 16 && QApplication::activeModalWidget() != nullptr; ++i) {
                QApplication::activeModalWidget()->close();
            }
            mainWindow.close();
            QApplication::quit();
        });
    mainWindow.show();
    return QApplication::exec();
}
