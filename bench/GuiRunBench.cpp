// The desktop program's run end to end, offscreen: a generated program of 1,000,000 lines from
// "開始" to the result viewer shown, peak memory, and the time from a "中止" press to the stop.
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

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

// Asks a widget to repaint every 10 ms and records the largest time between two paints.
class PaintGaps : public QObject {
public:
    explicit PaintGaps(QWidget* widget) : widget_(widget)
    {
        widget->installEventFilter(this);
        QObject::connect(&ask_, &QTimer::timeout, widget, [widget] { widget->update(); });
    }
    void Start()
    {
        clock_.start();
        last_ = 0;
        ask_.start(10);
    }
    void Stop()
    {
        Record();
        ask_.stop();
    }
    // The largest gap that ended before the given time from the start (all: a negative time).
    double LargestMs(double endedBeforeS = -1) const
    {
        qint64 largest = 0;
        for (const auto& [end, length] : gaps_) {
            if (endedBeforeS < 0 || static_cast<double>(end) / 1e9 < endedBeforeS) {
                largest = std::max(largest, length);
            }
        }
        return static_cast<double>(largest) / 1e6;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::Paint && clock_.isValid()) {
            Record();
        }
        return false;
    }

private:
    void Record()
    {
        const qint64 now = clock_.nsecsElapsed();
        gaps_.emplace_back(now, now - last_);
        last_ = now;
    }

    QWidget* widget_;
    QTimer ask_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    std::vector<std::pair<qint64, qint64>> gaps_;  // when each ended, and how long it was
};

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
    ResultWindow view(
        main.Settings(), [&main] { main.ClearLog(); }, &main);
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

    // 1. Start to viewer shown, and how well the window keeps painting meanwhile: a repaint is
    // asked for every 10 ms; the largest gap between two paints is the longest the window froze.
    PaintGaps gaps(main.findChild<QProgressBar*>(QStringLiteral("progressBar")));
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
    gaps.Start();
    start->click();
    gaps.Stop();
    poll.stop();
    std::printf("start to viewer shown: %.2f s\n", toViewer);
    std::printf(
        "largest gap between two paints of the window: %.0f ms; while loading and "
        "converting (before the result window is filled): %.0f ms\n",
        gaps.LargestMs(), gaps.LargestMs(toViewer - 0.05));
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
