#include "gui/ResultWindow.h"

#include <memory>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "engine/Cp932.h"
#include "engine/EditedText.h"
#include "engine/TextEncoding.h"
#include "platform/FileWriter.h"
#include "platform/FreeMemory.h"
#include "gui/ChangeMarker.h"
#include "gui/Controls.h"
#include "gui/JapaneseFonts.h"
#include "gui/PaneEditTracker.h"
#include "gui/ReviewPanel.h"
#include "gui/TextPane.h"

namespace dotshift {

namespace {

bool IsAscii(std::string_view bytes)
{
    // Eight bytes at a time: this looks at every byte of a text of many megabytes.
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        any |= word;
    }
    for (; i < bytes.size(); ++i) {
        any |= static_cast<unsigned char>(bytes[i]);
    }
    return (any & 0x8080808080808080ull) == 0;
}

// Converted bytes as the pane shows them, in UTF-8: the bytes themselves when they are UTF-8 or
// plain ASCII (as most programs are), so that no copy is made then.
std::string_view PaneText(std::string_view bytes, TextEncoding encoding, std::string& storage)
{
    if (encoding == TextEncoding::Utf8 || IsAscii(bytes)) {
        return bytes;
    }
    storage = DecodeToUtf8(bytes, encoding);
    return storage;
}

}  // namespace

ResultWindow::ResultWindow(AppSettings& settings, std::function<void()> clearMainLog,
                           QWidget* parent)
    : QDialog(parent), settings_(settings), clearMainLog_(std::move(clearMainLog))
{
    setObjectName(QStringLiteral("resultWindow"));
    // The desktop's sign of unsaved edits, "*", where the placeholder stands.
    setWindowTitle(QStringLiteral("ViewForm[*]"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(JapaneseFonts::Proportional());
    setModal(true);

    outputPathLabel_ = new QLabel(this);
    outputPathLabel_->setObjectName(QStringLiteral("outputPathLabel"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    convertedPane_ = TextPane::Create(nullptr, QStringLiteral("convertedPane"), 10);
    logPane_ = TextPane::Create(nullptr, QStringLiteral("logPane"), 10);
    convertedPane_->setAccessibleName(QStringLiteral("変換データ"));
    logPane_->setAccessibleName(QStringLiteral("ログデータ"));
    tabs_->addTab(convertedPane_, QStringLiteral("変換データ"));
    tabs_->addTab(logPane_, QStringLiteral("ログデータ"));
    editTracker_ = new PaneEditTracker(convertedPane_);
    changeMarker_ = new ChangeMarker(convertedPane_, editTracker_);
    reviewPanel_ = new ReviewPanel;
    reviewPanel_->SetLineEdits(&editTracker_->Edits());
    tabs_->addTab(reviewPanel_, QStringLiteral("確認"));
    connect(reviewPanel_, &ReviewPanel::PlaceChosen, this,
            [this](int line, int column, int length) { ShowWord(line, column, length); });
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("resultStatusBar"));
    statusBar_->setSizeGripEnabled(false);
    // The pane's save point is the file last saved (or the converted text): an edit after a save
    // can be saved again, and undoing back to it leaves nothing to save.
    connect(convertedPane_, &QsciScintilla::modificationChanged, this, [this](bool modified) {
        setWindowModified(modified);
        if (modified) {
            saveButton_->setEnabled(true);
            statusBar_->clearMessage();
        } else if (savedOnce_) {
            saveButton_->setEnabled(false);  // back to what the file holds
        }
    });
    auto* next = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(next, &QShortcut::activated, reviewPanel_, &ReviewPanel::ShowNext);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    connect(previous, &QShortcut::activated, reviewPanel_, &ReviewPanel::ShowPrevious);

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(caption);
        button->setAutoDefault(false);
        PressOnEnter(button);
        return button;
    };
    saveButton_ = makeButton("saveButton", QStringLiteral("保存"));
    printButton_ = makeButton("printButton", QStringLiteral("印刷"));
    printerSetupButton_ = makeButton("printerSetupButton", QStringLiteral("ﾌﾟﾘﾝﾀ設定"));
    backButton_ = makeButton("backButton", QStringLiteral("戻る"));
    setTabOrder(saveButton_, printButton_);
    setTabOrder(printButton_, printerSetupButton_);
    setTabOrder(printerSetupButton_, backButton_);
    setTabOrder(backButton_, tabs_);

    connect(saveButton_, &QPushButton::clicked, this, [this] { Save(); });
    connect(printButton_, &QPushButton::clicked, this, [this] { printing_.Print(convertedPane_); });
    connect(printerSetupButton_, &QPushButton::clicked, this, [this] { printing_.PageSetup(); });
    connect(backButton_, &QPushButton::clicked, this, [this] {
        if (HasUnsavedEdits() && !ConfirmDiscard()) {
            return;
        }
        if (clearMainLog_) {
            clearMainLog_();
        }
        QDialog::reject();
    });
    resize(492, 473);
}

std::unique_ptr<PaneDocumentBuilder> ResultWindow::BeginConvertedText(std::size_t expectedBytes,
                                                                      TextEncoding encoding)
{
    return std::make_unique<PaneDocumentBuilder>(
        convertedPane_, expectedBytes, [encoding](std::string_view piece, std::string& storage) {
            return PaneText(piece, encoding, storage);
        });
}

void ResultWindow::ShowWord(int line, int column, int length)
{
    tabs_->setCurrentWidget(convertedPane_);
    const auto lineIndex = static_cast<std::size_t>(std::max(line - 1, 0));
    // Where the line stands now, after the edits since the text was put in.
    const LineEditMap::Place place = editTracker_->Edits().Forward(lineIndex);
    const int lastLine = std::max(
        static_cast<int>(convertedPane_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT)) - 1,
        0);
    const int index = std::min(static_cast<int>(place.line), lastLine);
    // The column counts the converted line's bytes, the pane holds UTF-8: the bytes before the
    // word and the word's own are decoded to count them as the pane does. A line edited since
    // may no longer hold the word there: the caret then goes as near as it can.
    if (!place.edited && lineIndex < document_.LineCount() && column > 0) {
        const std::string_view bytes = document_.Line(lineIndex);
        const std::size_t begin = std::min(static_cast<std::size_t>(column - 1), bytes.size());
        const std::size_t end =
            std::min(begin + static_cast<std::size_t>(std::max(length, 0)), bytes.size());
        const long lineStart = convertedPane_->SendScintilla(
            QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
        const auto paneBytes = [&](std::string_view text) {
            return static_cast<long>(DecodeToUtf8(text, document_.Encoding()).size());
        };
        const long wordStart = lineStart + paneBytes(bytes.substr(0, begin));
        const long wordEnd = wordStart + paneBytes(bytes.substr(begin, end - begin));
        convertedPane_->SendScintilla(QsciScintillaBase::SCI_SETSEL,
                                      static_cast<unsigned long>(wordStart), wordEnd);
    } else {
        // Within the line: an index past its end would go on into the next.
        const int characters = static_cast<int>(
            convertedPane_->text(index).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).size());
        convertedPane_->setCursorPosition(index, std::min(std::max(column - 1, 0), characters));
    }
    convertedPane_->ensureLineVisible(index);
    convertedPane_->setFocus();
}

void ResultWindow::HandOver(ProgramText converted, const std::string& logUtf8,
                            const std::string& outputPath, ConversionReview review,
                            std::unique_ptr<PaneDocumentBuilder> begun, std::function<void()> ready)
{
    builder_.reset();                    // one still building an earlier text is dropped
    convertedPane_->setReadOnly(false);  // a read-only pane takes no text
    editTracker_->Stop();
    reviewPanel_->SetWarnings(std::move(review.warnings), review.nothingToSave);
    proofFailure_ = std::move(review.failure);
    nothingToSave_ = review.nothingToSave;
    document_ = std::move(converted);
    changeMarker_->SetMarks({}, nullptr);  // the marks of the text that is going
    joinedText_.clear();
    const std::string_view bytes = document_.Bytes(joinedText_);
    if (begun && begun->AddedBytes() > bytes.size()) {
        begun.reset();  // it went past the text's end: start afresh
    }
    if (!begun && bytes.size() >= kTextAsideBytes) {
        begun = BeginConvertedText(bytes.size(), document_.Encoding());
    }
    if (!begun) {
        TakeOver(false, logUtf8, outputPath, std::move(review.marks));
        if (ready) {
            ready();
        }
        return;
    }
    begun->AddInPlace(bytes.substr(begun->AddedBytes()));
    builder_ = std::move(begun);
    if (!ready) {
        TakeOver(builder_->FinishNow(), logUtf8, outputPath, std::move(review.marks));
        return;
    }
    auto marks = std::make_shared<ChangeMarks>(std::move(review.marks));
    builder_->Finish([this, logUtf8, outputPath, marks, ready = std::move(ready)](bool built) {
        TakeOver(built, logUtf8, outputPath, std::move(*marks));
        ready();
    });
}

void ResultWindow::TakeOver(bool built, const std::string& logUtf8, const std::string& outputPath,
                            ChangeMarks marks)
{
    if (!built) {
        std::string storage;
        TextPane::SetText(convertedPane_,
                          PaneText(document_.Bytes(joinedText_), document_.Encoding(), storage));
    }
    joinedText_ = std::string();
    editTracker_->Start();
    changeMarker_->SetMarks(std::move(marks), &document_);
    TextPane::SetText(logPane_, logUtf8);
    // A verified file is shown as it stands on disk: there is nothing to save, nor to edit.
    convertedPane_->setReadOnly(nothingToSave_);
    saveButton_->setEnabled(!nothingToSave_);
    savedOnce_ = false;
    setWindowModified(false);
    statusBar_->clearMessage();
    outputPath_ = outputPath;
    outputPathLabel_->setText(QString::fromStdString(outputPath));
}

QString ResultWindow::WordBeforeAt(int position) const
{
    return changeMarker_->BeforeAt(position);
}

void ResultWindow::ShowModal()
{
    exec();
}

void ResultWindow::showEvent(QShowEvent* event)
{
    RestoreGeometry();
    QDialog::showEvent(event);
    // The first button has the focus, and the user sees it.
    FocusVisibly(saveButton_->isEnabled() ? saveButton_ : backButton_);
}

void ResultWindow::RestoreGeometry()
{
    // The client area as it was stored, large enough for the buttons, and on a screen.
    const QSize least = QSize(390, 150) * FontScale(this);
    // Never larger than the screen it opens on (a size stored on a larger screen, a large font).
    const QSize size = QSize(std::max(settings_.resultWidth, least.width()),
                             std::max(settings_.resultHeight, least.height()))
                           .boundedTo(ClientRoomOnScreen(this));
    setFixedSize(size);
    PlaceWindow(this, QRect(QPoint(settings_.resultLeft, settings_.resultTop), size));
    TextPane::SetFontSize(convertedPane_, settings_.resultFontSize);
    TextPane::SetFontSize(logPane_, settings_.resultFontSize);
    tabs_->setCurrentIndex(0);
}

void ResultWindow::PlaceControls()
{
    const double scale = FontScale(this);
    const int w = width();
    const int h = height();
    const int labelHeight =
        std::max(Scaled(14, scale), outputPathLabel_->fontMetrics().height() + 1);
    outputPathLabel_->setGeometry(0, 0, w, labelHeight);
    const int statusHeight = statusBar_->sizeHint().height();
    statusBar_->setGeometry(0, h - statusHeight, w, statusHeight);
    tabs_->setGeometry(0, labelHeight, w,
                       std::max(h - labelHeight - Scaled(40, scale) - statusHeight, 50));
    const int y = h - Scaled(33, scale) - statusHeight;
    saveButton_->setGeometry(Scaled(QRect(10, 0, 80, 25), scale).translated(0, y));
    printButton_->setGeometry(Scaled(QRect(100, 0, 80, 25), scale).translated(0, y));
    printerSetupButton_->setGeometry(Scaled(QRect(190, 0, 80, 25), scale).translated(0, y));
    backButton_->setGeometry(Scaled(QRect(300, 0, 80, 25), scale).translated(0, y));
}

void ResultWindow::resizeEvent(QResizeEvent* event)
{
    PlaceControls();
    QDialog::resizeEvent(event);
}

void ResultWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange && backButton_ != nullptr) {
        PlaceControls();
    }
    QDialog::changeEvent(event);
}

void ResultWindow::reject()
{
    // Escape and the close box end here; edits are not dropped without asking.
    if (HasUnsavedEdits() && !ConfirmDiscard()) {
        return;
    }
    QDialog::reject();
}

void ResultWindow::done(int result)
{
    StoreGeometry();
    QDialog::done(result);
    // The window shows again only with the next run's result: what it held goes now, so that
    // the next run does not convert beside it.
    editTracker_->Stop();
    changeMarker_->SetMarks({}, nullptr);
    document_ = ProgramText{};
    TextPane::Clear(convertedPane_);
    reviewPanel_->SetWarnings({});
    // Once the run that showed the window is over too (it is still on the stack here).
    QTimer::singleShot(0, this, [] { platform::GiveBackFreeMemory(); });
}

void ResultWindow::StoreGeometry()
{
    // The client area, as it is restored.
    const QRect place = geometry();
    settings_.resultLeft = place.x();
    settings_.resultTop = place.y();
    settings_.resultWidth = place.width();
    settings_.resultHeight = place.height();
}

bool ResultWindow::HasUnsavedEdits() const
{
    return convertedPane_->isModified();
}

bool ResultWindow::ConfirmDiscard()
{
    return AskYesNoWarning(this, QStringLiteral("変更を破棄しますか？"));
}

void ResultWindow::Save()
{
    if (proofFailure_) {
        // A number that did not keep its value is an internal error: never on the machine.
        QMessageBox::critical(
            this, QStringLiteral("Dotshift"),
            QStringLiteral("%1行目の %2 を %3 に変換した値が一致しません。保存できません。")
                .arg(proofFailure_->line)
                .arg(QString::fromStdString(proofFailure_->before),
                     QString::fromStdString(proofFailure_->after)));
        return;
    }
    std::string storage;
    std::string_view bytes;
    if (!savedOnce_ && !convertedPane_->isModified()) {
        bytes = document_.Bytes(storage);
    } else {
        std::string text = TextPane::Text(convertedPane_);
        EditedTextBytes edited = EncodeEditedText(document_.ToDocument(), text);
        if (edited.problem) {
            QMessageBox::critical(
                this, QStringLiteral("Dotshift"),
                QString::fromStdString(UnsavableCharacterMessage(*edited.problem)));
            return;
        }
        storage = std::move(edited.bytes);
        bytes = storage;
    }
    const QString path = QString::fromStdString(outputPath_);
    if (const auto problem = platform::WriteFileAtomically(path, bytes)) {
        QMessageBox::critical(this, QStringLiteral("Dotshift"),
                              QStringLiteral("ファイル %1 を作成できません\n(%2)")
                                  .arg(path, QString::fromStdString(problem->reason)));
        return;
    }
    savedOnce_ = true;
    convertedPane_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    saveButton_->setEnabled(false);
    setWindowModified(false);
    statusBar_->showMessage(QStringLiteral("保存しました"));
}

}  // namespace dotshift
