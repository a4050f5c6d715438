// The desktop program's run end to end, offscreen: a generated program of 1,000,000 lines (or a
// program given by its path) from "開始" to the result viewer shown, beside dotshift-cli on the
// same file; peak memory; whether the saved file equals the command line's; and the time from a
// "中止" press to the stop.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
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

// The memory the process holds now (VmRSS), in megabytes; -1 where /proc is not there.
double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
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
        if (!clock_.isValid()) {
            return;
        }
        Record();
        ask_.stop();
        clock_.invalidate();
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

// Wall-clock seconds of dotshift-cli converting the file as the desktop run does (into the point
// notation, increment 0.001, the default settings), or a negative number when it failed.
double CliSeconds(const QString& source, const QString& output)
{
    const std::string in = source.toStdString();
    const std::string out = output.toStdString();
    std::vector<std::string> words = {DOTSHIFT_CLI, "--to", "point", "--increment",
                                      "0.001",      in,     "-o",    out};
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto begin = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Whether two files hold the same bytes, read a piece at a time (not to add to the peak memory).
bool SameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) ||
        first.size() != second.size()) {
        return false;
    }
    while (!first.atEnd()) {
        if (first.read(1 << 20) != second.read(1 << 20)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A number of lines to generate, or a program to take as it is.
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool givenFile = !given.isEmpty() && QFileInfo(given).isFile();
    const std::size_t lines =
        argc > 1 && !givenFile ? std::strtoul(argv[1], nullptr, 10) : std::size_t{1000000};

    QTemporaryDir dir;
    const QString source = givenFile ? given : dir.filePath(QStringLiteral("program.nc"));
    if (givenFile) {
        std::printf("program: %s, %.1f MB\n", qPrintable(given),
                    static_cast<double>(QFileInfo(given).size()) / 1e6);
    } else {
        const std::string text = bench::GenerateCamProgram(lines, false);
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), static_cast<qint64>(text.size()));
        std::printf("program: %zu lines, %.1f MB\n", lines, static_cast<double>(text.size()) / 1e6);
    }
    const double baseline = PeakMegabytes();

    // The command line on the same file, the middle of three runs.
    const QString cliOutput = dir.filePath(QStringLiteral("cli-out.nc"));
    std::vector<double> cliRuns;
    for (int i = 0; i < 3; ++i) {
        cliRuns.push_back(CliSeconds(source, cliOutput));
    }
    std::sort(cliRuns.begin(), cliRuns.end());
    const double cli = cliRuns[1];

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
    // "開始" returns at once; the run goes on until the window says it is over.
    auto runToEnd = [&] {
        QEventLoop wait;
        QObject::connect(&main, &MainWindow::RunEnded, &wait, &QEventLoop::quit);
        start->click();
        if (main.RunActive()) {
            wait.exec();
        }
    };

    // 1. Start to viewer shown, and how well the window keeps painting meanwhile: a repaint is
    // asked for every 10 ms; the largest gap between two paints is the longest the window froze.
    PaintGaps gaps(main.findChild<QProgressBar*>(QStringLiteral("progressBar")));
    QElapsedTimer clock;
    double toViewer = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == &view && toViewer < 0) {
            toViewer = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            gaps.Stop();
            view.Save();
            view.findChild<QPushButton*>(QStringLiteral("backButton"))->click();  // 戻る
        }
    });
    poll.start(1);
    clock.start();
    gaps.Start();
    runToEnd();
    gaps.Stop();
    poll.stop();
    // Once the events of the closing are handled, before this program reads files of its own:
    // what the result window held must be gone.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double afterBack = ResidentMegabytes();
    std::printf("start to viewer shown: %.2f s\n", toViewer);
    std::printf("cli on the same file: %.2f s (runs: %.2f, %.2f, %.2f s)\n", cli, cliRuns[0],
                cliRuns[1], cliRuns[2]);
    std::printf("start to viewer shown / cli: %.1f (goal: at most 3)\n", toViewer / cli);
    const QString saved = dir.filePath(QStringLiteral("out.nc"));
    std::printf("saved file equals the cli's output: %s (%lld bytes)\n",
                SameBytes(saved, cliOutput) ? "yes" : "NO",
                static_cast<long long>(QFileInfo(saved).size()));
    std::printf(
        "largest gap between two paints of the main window until the viewer shows: %.0f ms; "
        "before its last 50 ms: %.0f ms\n",
        gaps.LargestMs(), gaps.LargestMs(toViewer - 0.05));
    std::printf("peak memory: %.0f MB (%.0f MB before the window)\n", PeakMegabytes(), baseline);
    std::printf("memory held after 戻る: %.0f MB\n", afterBack);

    // 2. Abort, pressed 100 ms into a run (which now takes a few hundred) and timed until the abort
    // message appears: once from the press being handled (a timer of the window's own), once from
    // the press being posted by another thread, as the window system posts a click, so that the
    // wait for the run's next yield counts too.
    auto pressToStop = [&](bool posted) {
        std::chrono::steady_clock::time_point pressed{};
        std::atomic<bool> hasPressed{false};
        double milliseconds = -1;
        std::thread poster;
        if (posted) {
            poster = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                pressed = std::chrono::steady_clock::now();
                hasPressed = true;
                QMetaObject::invokeMethod(
                    abort, [abort] { abort->click(); }, Qt::QueuedConnection);
            });
        } else {
            QTimer::singleShot(100, [&] {
                pressed = std::chrono::steady_clock::now();
                hasPressed = true;
                abort->click();
            });
        }
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (milliseconds < 0 && hasPressed) {
                    milliseconds = std::chrono::duration<double, std::milli>(
                                       std::chrono::steady_clock::now() - pressed)
                                       .count();
                }
                box->accept();
            } else if (QApplication::activeModalWidget() == &view) {
                view.reject();  // the run ended before the press
            }
        });
        watch.start(1);
        QFile::remove(dir.filePath(QStringLiteral("out.nc")));
        runToEnd();
        watch.stop();
        if (poster.joinable()) {
            poster.join();
        }
        return milliseconds;
    };
    auto printStop = [](const char* what, double milliseconds) {
        if (milliseconds < 0) {
            std::printf("%s: not measured, the run ended before the press\n", what);
        } else {
            std::printf("%s: %.1f ms\n", what, milliseconds);
        }
    };
    printStop("abort press to stop", pressToStop(false));
    printStop("abort press to stop, from the press being posted", pressToStop(true));
    return 0;
}
