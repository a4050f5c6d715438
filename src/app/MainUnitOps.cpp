// The main window as the run and the other commands see it (MainWindowOps).
#include <QAbstractButton>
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

#include "app/MainUnit.h"
#include "windows/DocumentView.h"
#include "windows/ViewUnit.h"

namespace dotshift {

namespace {

// The run yields after every line; the event loop really turns only this often, so that a long
// program converts at engine speed and "中止" still answers at once.
constexpr qint64 kYieldIntervalMs = 25;

// Qt reads and writes std::string as UTF-8, so Japanese text survives the trip both ways.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

std::string TMainForm::EditText(int field) const
{
    return edits_.at(static_cast<std::size_t>(field))->text().toStdString();
}

void TMainForm::SetEditText(int field, const std::string& text)
{
    edits_.at(static_cast<std::size_t>(field))->setText(Q(text));
}

void TMainForm::FocusEdit(int field)
{
    edits_.at(static_cast<std::size_t>(field))->setFocus();
}

void TMainForm::SetButtonEnabled(int button, bool enabled)
{
    buttons_.at(static_cast<std::size_t>(button))->setEnabled(enabled);
}

bool TMainForm::RadioChecked(int radio) const
{
    return radios_.at(static_cast<std::size_t>(radio))->isChecked();
}

void TMainForm::SetRadioChecked(int radio, bool checked)
{
    // Unchecking one of an exclusive pair needs the group to let go for a moment.
    QButtonGroup* group = radios_[1]->group();
    group->setExclusive(false);
    radios_.at(static_cast<std::size_t>(radio))->setChecked(checked);
    group->setExclusive(true);
}

// Qt gives -1 when no item is checked; SetFormatIndex accepts the same -1.
int TMainForm::FormatIndex() const
{
    return formatGroup_->checkedId();
}

void TMainForm::SetFormatIndex(int index)
{
    // An exclusive group refuses to uncheck its checked button. With exclusivity off, an index
    // that matches no id, such as -1, can leave every item unchecked.
    formatGroup_->setExclusive(false);
    for (QAbstractButton* item : formatGroup_->buttons()) {
        item->setChecked(formatGroup_->id(item) == index);
    }
    formatGroup_->setExclusive(true);
}

int TMainForm::WindowLeft() const
{
    return x();
}

int TMainForm::WindowTop() const
{
    return y();
}

Answer TMainForm::AskYesNo(const std::string& text, int left, int top)
{
    // During a run the setters only store their values, so they are written out before the modal
    // box holds the run up.
    FlushToWidgets();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), Q(text), QMessageBox::NoButton,
                    this);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.move(left, top);
    box.exec();
    // Qt treats the only button with NoRole as the escape button, so Esc or the window's close
    // button gives No. Closed is left for a box that ends with no button clicked.
    if (box.clickedButton() == yes) {
        return Answer::Yes;
    }
    return box.clickedButton() == no ? Answer::No : Answer::Closed;
}

void TMainForm::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    FlushToWidgets();
    const QMessageBox::Icon boxIcon = icon == MessageIcon::Error     ? QMessageBox::Critical
                                      : icon == MessageIcon::Warning ? QMessageBox::Warning
                                                                     : QMessageBox::Information;
    QMessageBox box(boxIcon, Q(caption), Q(text), QMessageBox::Ok, this);
    box.exec();
}

void TMainForm::SetLabel1(const std::string& text)
{
    label1_->setText(Q(text));
}

// The text is always stored but reaches the panel at once only outside a run. During a run the
// next FlushToWidgets shows it, so texts replaced between two flushes never cost a repaint.
void TMainForm::SetStatusText(const std::string& text)
{
    statusText_ = text;
    if (!runActive_) {
        statusPanel2_->setText(Q(text));
    }
}

// Minimum, maximum and position arrive one call at a time, so each is only stored, and
// FlushToWidgets applies the three together. Outside a run that happens on each call.
void TMainForm::SetProgressMinimum(int value)
{
    progressMin_ = value;
    if (!runActive_) {
        FlushToWidgets();
    }
}

void TMainForm::SetProgressMaximum(int value)
{
    progressMax_ = value;
    if (!runActive_) {
        FlushToWidgets();
    }
}

void TMainForm::SetProgressPosition(int value)
{
    progressPos_ = value;
    if (!runActive_) {
        FlushToWidgets();
    }
}

// A line still waiting to be shown belonged to the old text, so its index is dropped with the
// reset.
void TMainForm::DocumentReplaced()
{
    paneReset_ = true;
    lastConverted_ = -1;
}

void TMainForm::LineConverted(std::size_t index)
{
    lastConverted_ = static_cast<long>(index);
}

void TMainForm::ShowDocumentStart()
{
    // A pending reset or scroll has to be used up first; left waiting, the next flush would move
    // the pane away from the start again.
    FlushToWidgets();
    richEdit1_->ShowLineAtTop(0);
}

void TMainForm::ClearLog()
{
    memo1_->clear();
}

void TMainForm::AppendLog(const std::string& line)
{
    memo1_->appendPlainText(Q(line));
}

// The widget separates lines with a bare LF and ends without one. Each becomes CR LF and one more
// closes the last line, so "a", "b" gives "a\r\nb\r\n", while an empty log stays empty.
std::string TMainForm::LogText() const
{
    const QString text = memo1_->toPlainText();
    if (text.isEmpty()) {
        return {};
    }
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return (crlf + QStringLiteral("\r\n")).toStdString();
}

void TMainForm::FlushToWidgets()
{
    statusPanel2_->setText(Q(statusText_));
    // The maximum is raised to the minimum when it is lower, because std::clamp needs ordered
    // bounds. Minimum 5, maximum 3 gives the range 5 to 5; with 0 to 100, position 120 shows as
    // 100.
    progressBar_->setRange(progressMin_, std::max(progressMin_, progressMax_));
    progressBar_->setValue(std::clamp(progressPos_, progressMin_, std::max(progressMin_, progressMax_)));
    // DocumentReplaced and LineConverted can both be pending. The reset goes first, since the
    // waiting index counts lines of the new document.
    if (paneReset_) {
        paneReset_ = false;
        richEdit1_->Reset();
    }
    if (lastConverted_ >= 0) {
        // The line written last stands at the top of the pane.
        richEdit1_->ShowLineAtTop(lastConverted_);
        lastConverted_ = -1;
    }
}

void TMainForm::ProcessEvents()
{
    // The clock is not valid before its first start, so the first call always goes through. After
    // that a call 10 ms later returns at once, and one 25 ms later flushes and turns the loop.
    if (yieldClock_.isValid() && yieldClock_.elapsed() < kYieldIntervalMs) {
        return;
    }
    FlushToWidgets();
    QApplication::processEvents();
    // Started after the events are handled, so time spent in their handlers does not eat into the
    // run's next interval.
    yieldClock_.start();
}

void TMainForm::HandOverResult(Document converted, const std::string& log,
                               const std::string& outputPath)
{
    if (viewForm_ != nullptr) {
        viewForm_->HandOver(std::move(converted), log, outputPath);
    }
}

void TMainForm::ShowResultModal()
{
    FlushToWidgets();
    if (viewForm_ != nullptr) {
        viewForm_->ShowModal();
    }
}

void TMainForm::SetScreenSaverActive(bool active)
{
    screenSaver_.SetActive(active);
}

void TMainForm::ShowRecentItem(int index, const std::string& caption)
{
    QAction* item = menuFiles_.at(static_cast<std::size_t>(index));
    item->setText(Q(caption));
    item->setVisible(true);
}

void TMainForm::ShowRecentSeparator()
{
    fileNone3_->setVisible(true);
}

}  // namespace dotshift
