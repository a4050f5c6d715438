// The main window as the run and the other commands see it.
#include <atomic>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "gui/MainWindow.h"
#include "gui/Controls.h"
#include "engine/TextEncoding.h"
#include "gui/DocumentView.h"
#include "gui/ResultWindow.h"

namespace dotshift {

namespace {

// The run reports to the window this often: the window follows smoothly, and is not flooded.
constexpr qint64 kReportIntervalMs = 20;
// A line converts in well under a microsecond; the clock is read once for this many lines.
constexpr int kLinesPerClockRead = 16;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// OutputExtension breaks out of the switch to the last return, so every path through the function
// returns a field.
QLineEdit* MainWindow::Field(PathField field) const
{
    switch (field) {
        case PathField::Source:
            return sourcePathEdit_;
        case PathField::OutputFolder:
            return outputFolderEdit_;
        case PathField::OutputName:
            return outputNameEdit_;
        case PathField::OutputExtension:
            break;
    }
    return outputExtensionEdit_;
}

std::string MainWindow::FieldText(PathField field) const
{
    return Field(field)->text().toStdString();
}

void MainWindow::SetFieldText(PathField field, const std::string& text)
{
    Field(field)->setText(Q(text));
}

void MainWindow::FocusField(PathField field)
{
    FocusVisibly(Field(field));
}

void MainWindow::SetButtonEnabled(RunButton button, bool enabled)
{
    QPushButton* target = button == RunButton::Start   ? startButton_
                          : button == RunButton::Abort ? abortButton_
                                                       : exitButton_;
    target->setEnabled(enabled);
}

// Empty when neither radio button is checked, a state ShowDirection(std::nullopt) can produce.
std::optional<ConversionDirection> MainWindow::ChosenDirection() const
{
    if (withPointRadio_->isChecked()) {
        return ConversionDirection::WithPoint;
    }
    if (withoutPointRadio_->isChecked()) {
        return ConversionDirection::WithoutPoint;
    }
    return std::nullopt;
}

void MainWindow::ShowDirection(std::optional<ConversionDirection> direction)
{
    // Unchecking both of an exclusive pair needs the group to let go for a moment.
    directionGroup_->setExclusive(false);
    // An empty optional equals neither value, so both buttons end up unchecked.
    withPointRadio_->setChecked(direction == ConversionDirection::WithPoint);
    withoutPointRadio_->setChecked(direction == ConversionDirection::WithoutPoint);
    directionGroup_->setExclusive(true);
}

// The group's button ids are decimal places, the same numbers ShowIncrement matches against. With
// nothing checked, checkedId() gives -1, which goes through the conversion too.
std::optional<Increment> MainWindow::ChosenIncrement() const
{
    return IncrementWithDecimalPlaces(incrementGroup_->checkedId());
}

void MainWindow::ShowIncrement(std::optional<Increment> increment)
{
    // -1 stands for no choice: QButtonGroup reserves it for "no button", so the loop below then
    // unchecks them all.
    const int id = increment ? DecimalPlaces(*increment) : -1;
    incrementGroup_->setExclusive(false);
    for (QAbstractButton* item : incrementGroup_->buttons()) {
        item->setChecked(incrementGroup_->id(item) == id);
    }
    incrementGroup_->setExclusive(true);
}

int MainWindow::WindowLeft() const
{
    return x();
}

int MainWindow::WindowTop() const
{
    return y();
}

// Blocks in the box's own event loop until it is answered. The flush comes first because during a
// run the setters only store their values, and the user should see the current state behind the
// question.
Answer MainWindow::AskYesNo(const std::string& text, int left, int top)
{
    FlushToWidgets();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), Q(text), QMessageBox::NoButton,
                    this);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.move(left, top);
    box.exec();
    if (box.clickedButton() == yes) {
        return Answer::Yes;
    }
    // Testing for both buttons keeps a third answer for a box that ends with neither clicked.
    return box.clickedButton() == no ? Answer::No : Answer::Closed;
}

void MainWindow::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    FlushToWidgets();
    const QMessageBox::Icon boxIcon = icon == MessageIcon::Error     ? QMessageBox::Critical
                                      : icon == MessageIcon::Warning ? QMessageBox::Warning
                                                                     : QMessageBox::Information;
    QMessageBox box(boxIcon, Q(caption), Q(text), QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::SetOutputCaption(const std::string& text)
{
    outputCaption_->setText(Q(text));
}

// During a run the text is only stored and FlushToWidgets shows it later, so frequent updates cost
// no repainting. Outside a run it appears at once.
void MainWindow::SetStatusText(const std::string& text)
{
    statusText_ = text;
    if (!runActive_) {
        statusLabel_->setText(Q(text));
    }
}

void MainWindow::SetProgressMinimum(int value)
{
    progressMin_ = value;
    if (!runActive_) {
        FlushToWidgets();
    }
}

void MainWindow::SetProgressMaximum(int value)
{
    progressMax_ = value;
    if (!runActive_) {
        FlushToWidgets();
    }
}

void MainWindow::SetProgressPosition(int value)
{
    progressPos_ = value;
    if (!runActive_) {
        FlushToWidgets();
    }
}

// Only marks the pane for a reset, which the next flush carries out. The pending line index is
// dropped because it counted lines of the previous document.
void MainWindow::DocumentReplaced()
{
    paneReset_ = true;
    // The encoding stays shown after the run hands the text on and the pane empties.
    if (document_.LineCount() > 0) {
        encodingLabel_->setText(Q(std::string(EncodingName(document_.Encoding()))));
    }
    lastConverted_ = -1;
}

void MainWindow::LineConverted(std::size_t index)
{
    lastConverted_ = static_cast<long>(index);
}

void MainWindow::ShowDocumentStart()
{
    FlushToWidgets();
    sourcePane_->ShowLineAtTop(0);
}

void MainWindow::ClearLog()
{
    logPane_->clear();
}

void MainWindow::AppendLog(const std::string& line)
{
    logPane_->appendPlainText(Q(line));
}

// Gives the log with CRLF breaks and one after the last line too: "a\nb" in the pane becomes
// "a\r\nb\r\n". An empty log stays empty rather than becoming a lone break.
std::string MainWindow::LogText() const
{
    const QString text = logPane_->toPlainText();
    if (text.isEmpty()) {
        return {};
    }
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return (crlf + QStringLiteral("\r\n")).toStdString();
}

void MainWindow::FlushToWidgets()
{
    statusLabel_->setText(queuedNote_.isEmpty()
                              ? Q(statusText_)
                              : Q(statusText_) + QStringLiteral("　") + queuedNote_);
    // The maximum is never taken below the minimum, since std::clamp needs ordered bounds. While a
    // caller has set minimum 10 but the maximum is still 5, the range is 10 to 10 and the value
    // 10.
    progressBar_->setRange(progressMin_, std::max(progressMin_, progressMax_));
    progressBar_->setValue(
        std::clamp(progressPos_, progressMin_, std::max(progressMin_, progressMax_)));
    // The reset precedes the scroll, so that the line index is applied to the new document and not
    // to the one being replaced.
    if (paneReset_) {
        paneReset_ = false;
        sourcePane_->Reset();
    }
    if (lastConverted_ >= 0) {
        // The line written last stands at the top of the pane.
        sourcePane_->ShowLineAtTop(lastConverted_);
        lastConverted_ = -1;
        FeedResultPane();
    }
}

// Called from a flush only when a line was converted since the last one. Sources smaller than
// kTextAsideBytes are left out, and so get no builder here.
void MainWindow::FeedResultPane()
{
    const ProgramText& converted = document_.Replaced();
    if (resultWindow_ == nullptr || converted.LineCount() == 0 ||
        document_.Source().ByteCount() < ResultWindow::kTextAsideBytes) {
        return;
    }
    if (!resultPaneBuilder_) {
        // As long as the first lines tell, and a little more.
        const double perLine =
            static_cast<double>(converted.ByteCount()) / static_cast<double>(converted.LineCount());
        const auto expected = static_cast<std::size_t>(
            perLine * static_cast<double>(document_.LineCount()) * 1.02 + 65536);
        resultPaneBuilder_ = resultWindow_->BeginConvertedText(expected, document_.Encoding());
    }
    // The last line's break waits: the text may end without one.
    const std::string_view bytes = converted.HeldBytes();
    const std::size_t ready = bytes.size() - 2;
    // The builder's own count serves as the cursor, so no byte is added twice. With 1502 bytes
    // held and 1000 added, ready is 1500 and the 500 bytes from offset 1000 go in.
    const std::size_t added = resultPaneBuilder_->AddedBytes();
    if (ready > added) {
        resultPaneBuilder_->Add(bytes.substr(added, ready - added));
    }
}

// The background work's side of the window: what the worker may call.
struct MainWindow::Work : BackgroundWork {
    explicit Work(MainWindow* owner) : window(owner) {}

    // Relaxed order is enough here and in Cancelled(): each atomic is a value on its own, and no
    // other data is published through it.
    void Progress(std::uint64_t bytes) override { done.store(bytes, std::memory_order_relaxed); }
    bool Cancelled() const override { return cancelled.load(std::memory_order_relaxed); }
    // Of every 16 calls, 15 return without reading the clock. The 16th call finds the clock not
    // yet started and reports; later ones report only if 20 ms have passed since the last report.
    // The counter and clock are not atomic, so only one thread may call this.
    bool ReportDue() override
    {
        if (++stepsSinceClockRead < kLinesPerClockRead) {
            return false;
        }
        stepsSinceClockRead = 0;
        if (clock.isValid() && clock.elapsed() < kReportIntervalMs) {
            return false;
        }
        clock.start();
        return true;
    }
    // Returns before the call has run, so whatever the call captures must stay valid until the
    // window's event loop reaches it. The lambda captures the window and not this Work, which may
    // be gone by then. The flush afterwards makes the call's stored changes visible.
    void OnWindowThread(std::function<void()> call) override
    {
        MainWindow* target = window;
        QMetaObject::invokeMethod(
            target,
            [target, call = std::move(call)] {
                call();
                target->FlushToWidgets();
            },
            Qt::QueuedConnection);
    }

    MainWindow* window;
    std::atomic<std::uint64_t> done{0};
    std::atomic<bool> cancelled{false};
    // The worker's own.
    QElapsedTimer clock;
    int stepsSinceClockRead = 0;
};

// Starts the work on a pool thread and returns at once; `then` is kept for WorkEnded. There is one
// slot each for work and continuation, so a second call must wait until the first has ended.
void MainWindow::RunInBackground(std::uint64_t total, std::function<void(BackgroundWork&)> work,
                                 std::function<void()> then)
{
    FlushToWidgets();
    auto shared = std::make_shared<Work>(this);
    // CancelWork reaches only work that already exists, so an abort or close that came earlier is
    // passed on here. The work is still started and sees Cancelled() from its first test.
    if (abortRequested_ || closing_) {
        shared->cancelled = true;
    }
    work_ = shared;
    workThen_ = std::move(then);
    // The bar moves as the work tells how far it got.
    constexpr int kSteps = 1000;
    // Drops the previous work's timeout handler, which would otherwise keep setting the bar from
    // its own old count and total.
    workProgress_.disconnect();
    if (total > 0) {
        progressBar_->setRange(0, kSteps);
        // Capped at the total, so the bar cannot overrun: 500 of 2000 bytes gives 500 * 1000 /
        // 2000 = step 250. A total of 0 never gets here, which also rules out a division by zero.
        connect(&workProgress_, &QTimer::timeout, this, [this, shared, total] {
            progressBar_->setValue(
                static_cast<int>(std::min<std::uint64_t>(shared->done, total) * kSteps / total));
        });
        workProgress_.start(10);
    }
    // The lambda shares ownership of the Work, so the worker's reference stays valid even after
    // work_ is reset.
    workFuture_ = QtConcurrent::run([shared, work = std::move(work)] { work(*shared); });
    workWatcher_.setFuture(workFuture_);
}

void MainWindow::WorkEnded()
{
    if (workProgress_.isActive()) {
        workProgress_.stop();
        progressBar_->setValue(0);
    }
    work_.reset();
    // The continuation is moved out before it is called, because it may itself call
    // RunInBackground and fill workThen_ and work_ anew. Clearing them after the call would wipe
    // out that next step.
    std::function<void()> then = std::move(workThen_);
    workThen_ = nullptr;
    if (then) {
        then();
    }
}

// Only raises a flag and does not wait; the work goes on until it next tests Cancelled(). Without
// work in progress it does nothing.
void MainWindow::CancelWork()
{
    if (work_) {
        work_->cancelled = true;
    }
}

// `then` is called at once when there is no result window; otherwise it is passed on to that
// window. The pane builder goes along by move, and FeedResultPane begins another only when
// resultPaneBuilder_ is null.
void MainWindow::HandOverResult(ProgramText converted, const std::string& log,
                                const std::string& outputPath, ConversionReview review,
                                std::function<void()> then)
{
    FlushToWidgets();
    if (resultWindow_ == nullptr) {
        then();
        return;
    }
    resultWindow_->HandOver(std::move(converted), log, outputPath, std::move(review),
                            std::move(resultPaneBuilder_), std::move(then));
}

void MainWindow::ShowResultModal()
{
    FlushToWidgets();
    if (resultWindow_ != nullptr) {
        resultWindow_->ShowModal();
    }
    // Back from the result: the focus where a stray key does no harm.
    FocusVisibly(sourcePane_);
}

void MainWindow::SetScreenSaverActive(bool active)
{
    screenSaver_.SetActive(active);
}

void MainWindow::ShowRecentItem(int index, const std::string& caption)
{
    // at() throws std::out_of_range for an index outside 0 to 4; a negative one becomes a huge
    // std::size_t and is caught the same way.
    QAction* item = recentFileItems_.at(static_cast<std::size_t>(index));
    item->setText(Q(caption));
    item->setVisible(true);
}

void MainWindow::ShowRecentSeparator()
{
    recentFilesSeparator_->setVisible(true);
}

}  // namespace dotshift
