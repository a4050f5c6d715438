#include <QApplication>

#include <chrono>

#include "gui/FileTypesWindow.h"
#include "gui/KeepLettersWindow.h"
#include "gui/MainWindow.h"
#include "gui/OpenRequests.h"
#include "gui/ProgramIcon.h"
#include "gui/QtTranslation.h"
#include "gui/ResultWindow.h"
#include "platform/CommandLineSource.h"
#include "platform/ExecutablePath.h"
#include "platform/SettingsLocation.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    QApplication app(argc, argv);
    dotshift::platform::SingleInstance instance(dotshift::platform::ExecutableName());
    // A copy is open: it takes this start's file and comes to the front. When it does not
    // answer, this one starts on its own, and takes the first one's place if that has ended.
    if (!instance.IsFirst() &&
        instance.HandOver(dotshift::platform::SourceFileArgument(QApplication::arguments()), 2s)) {
        return 0;
    }
    if (instance.TryLockAgain()) {
        instance.Listen();
    }
    QApplication::setApplicationName(QStringLiteral("Dotshift"));
    QApplication::setWindowIcon(dotshift::ProgramIcon());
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
    dotshift::OpenRequests openRequests(instance, mainWindow);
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
