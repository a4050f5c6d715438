// The desktop program's run end to end, offscreen: a generated program of 1,000,000 lines from
// "開始" to the result viewer shown, peak memory, and the time from a "中止" press to the stop.
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "CamProgram.h"
#include "gui/MainWindow.h"
#include "gui/ResultWindow.h"

using namespace dotshift;

namespace {

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("program.nc"));
    {
        const std::string text = bench::GenerateCamProgram(lines, false);
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), static_cast<qint64>(text.size()));
        std::printf("program: %zu lines, %.1f MB\n", lines, static_cast<double>(text.size()) / 1e6);
    }
    const double baseline = PeakMegabytes();

    MainWindow main(dir.filePath(QStringLiteral("dotshift.INI")), {QStringLiteral("dotshift")});
    ResultWindow view(main.Settings(), [&main] { main.ClearLog(); }, &main);
    main.SetWindows(&view, nullptr, nullptr);
    main.show();
    main.SetFieldText(PathField::Source, source.toStdString());
    main.SetFieldText(PathField::OutputFolder, dir.path().toStdString());
    main.SetFieldText(PathField::OutputName, "out");
    main.SetFieldText(PathField::OutputExtension, "nc");
    main.findChild<QRadioButton*>(QStringLiteral("withPointRadio"))->setChecked(true);
    main.findChild<QRadioButton*>(QStringLiteral("incrementRadio3"))->setChecked(true);
    auto* start = main.findChild<QPushButton*>(QStringLiteral("startButton"));
    auto* abort = main.findChild<QPushButton*>(QStringLiteral("abortButton"));

    // 1. Start to viewer shown.
    QElapsedTimer clock;
    double toViewer = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == &view && toViewer < 0) {
            toViewer = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            view.reject();
        }
    });
    poll.start(1);
    clock.start();
    start->click();
    poll.stop();
    std::printf("start to viewer shown: %.2f s\n", toViewer);
    std::printf("peak memory: %.0f MB (%.0f MB before the window)\n", PeakMegabytes(), baseline);

    // 2. Abort: pressed 300 ms into a run, timed until the abort message appears.
    QElapsedTimer sincePress;
    double pressToStop = -1;
    QTimer::singleShot(300, [&] {
        sincePress.start();
        abort->click();
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (pressToStop < 0 && sincePress.isValid()) {
                pressToStop = static_cast<double>(sincePress.nsecsElapsed()) / 1e6;
            }
            box->accept();
        } else if (QApplication::activeModalWidget() == &view) {
            view.reject();  // the run ended before the press
        }
    });
    watch.start(1);
    QFile::remove(dir.filePath(QStringLiteral("out.nc")));
    start->click();
    watch.stop();
    std::printf("abort press to stop: %.1f ms\n", pressToStop);
    return 0;
}
