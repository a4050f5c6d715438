#include <QApplication>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

#include "ProgramInfo.h"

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

namespace {

constexpr const char* kHelp =
    "使い方: dotshift [ファイル]\n"
    "NC プログラムの数値を小数点無しの表記 (X1250) と小数点有りの表記 (X1.250) の間で\n"
    "書き換えるデスクトッププログラムです。ファイルを指定すると、変換元として開きます\n"
    "(すでに起動しているときは、そのウィンドウに渡します)。\n"
    "\n"
    "  --help     この説明を表示して終了します\n"
    "  --version  バージョンを表示して終了します\n"
    "\n"
    "スクリプトからの変換には dotshift-cli を使います (dotshift-cli --help)。\n";

// --help and --version are answered before the window system is touched: they must work over
// ssh and in scripts, where there is no display. Nothing else is an option: any other argument
// may be the file to open.
std::optional<int> AnswerInformationOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;
        }
        if (argument == "--help" || argument == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("dotshift %s\n", dotshift::kProgramVersion);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    if (const auto status = AnswerInformationOptions(argc, argv)) {
        return std::fflush(stdout) == 0 ? *status : 1;
    }
    // Qt takes the desktop's startup id out of the environment as it connects to the display; a
    // start that hands its file over passes it on to the copy that comes to the front.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    QApplication app(argc, argv);
    dotshift::platform::SingleInstance instance(dotshift::platform::ExecutableName());
    // A copy is open: it takes this start's file and comes to the front. When it does not
    // answer, this one starts on its own, and takes the first one's place if that has ended.
    if (!instance.IsFirst() &&
        instance.HandOver(dotshift::platform::SourceFileArgument(QApplication::arguments()), 2s,
                          startupId)) {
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
    QObject::connect(&terminations, &dotshift::platform::TerminationSignals::Received, &mainWindow,
                     [&mainWindow] {
                         for (int i = 0; i < 16 && QApplication::activeModalWidget() != nullptr;
                              ++i) {
                             QApplication::activeModalWidget()->close();
                         }
                         mainWindow.close();
                         QApplication::quit();
                     });
    mainWindow.show();
    return QApplication::exec();
}
