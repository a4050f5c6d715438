/*
 * Shows the outcome of a conversion run in a modal window and writes it to disk on request.
 * HandOver stores the document and the output path and fills both tabs; it has to come before
 * ShowModal, since saving relies on what it stored. FormShow places the window from the settings
 * as it opens, and FormClose puts the geometry back as it closes. Button1Click writes either the
 * stored document or the text as edited on the first tab.
 */
#include "windows/ViewUnit.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include "engine/Cp932.h"
#include "engine/EditedText.h"
#include "platform/FileWriter.h"
#include "windows/JapaneseFonts.h"
#include "windows/TextPane.h"

namespace dotshift {

TViewForm::TViewForm(AppSettings& settings, std::function<void()> clearMainLog, QWidget* parent)
    : QDialog(parent), settings_(settings), clearMainLog_(std::move(clearMainLog))
{
    setObjectName(QStringLiteral("ViewForm"));
    setWindowTitle(QStringLiteral("ViewForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(JapaneseFonts::Proportional());
    setModal(true);

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent; addTab hands each pane to the tab widget, which then owns it.
    richEdit1_ = TextPane::Create(nullptr, QStringLiteral("RichEdit1"), 10);
    richEdit2_ = TextPane::Create(nullptr, QStringLiteral("RichEdit2"), 10);
    pageControl1_->addTab(richEdit1_, QStringLiteral("変換データ"));
    pageControl1_->addTab(richEdit2_, QStringLiteral("ログデータ"));

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        // Qt makes push buttons in a dialog auto-default, so without this Enter could press one of
        // them.
        button->setAutoDefault(false);
        return button;
    };
    button1_ = makeButton("Button1", QStringLiteral("保存"));
    button2_ = makeButton("Button2", QStringLiteral("印刷"));
    button3_ = makeButton("Button3", QStringLiteral("ﾌﾟﾘﾝﾀ設定"));
    button4_ = makeButton("Button4", QStringLiteral("戻る"));
    // Printing comes with its own window.
    button2_->setEnabled(false);
    button3_->setEnabled(false);
    setTabOrder(button1_, button2_);
    setTabOrder(button2_, button3_);
    setTabOrder(button3_, button4_);
    setTabOrder(button4_, pageControl1_);

    connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(button4_, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a viewer built without a callback just closes.
        if (clearMainLog_) {
            clearMainLog_();
        }
        reject();
    });
    resize(492, 473);
}

void TViewForm::HandOver(Document converted, const std::string& logUtf8,
                         const std::string& outputPath)
{
    // Stored first because the next line reads document_, not the moved-from parameter.
    document_ = std::move(converted);
    TextPane::SetText(richEdit1_, Cp932ToUtf8(document_.ToBytes()));
    TextPane::SetText(richEdit2_, logUtf8);
    button1_->setEnabled(true);
    outputPath_ = outputPath;
    label1_->setText(QString::fromStdString(outputPath));
}

void TViewForm::ShowModal()
{
    exec();
}

void TViewForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TViewForm::FormShow()
{
    move(settings_.ViewLeft, settings_.ViewTop);
    // Lower limits for the stored size: a stored width of 0 gives 200. The size is fixed, so the
    // user cannot drag the border.
    setFixedSize(std::max(settings_.ViewWidth, 200), std::max(settings_.ViewHeight, 150));
    TextPane::SetFontSize(richEdit1_, settings_.ViewFontSize);
    TextPane::SetFontSize(richEdit2_, settings_.ViewFontSize);
    pageControl1_->setCurrentIndex(0);
}

void TViewForm::resizeEvent(QResizeEvent* event)
{
    const int w = width();
    const int h = height();
    label1_->setGeometry(0, 0, w, 14);
    // At a height of 473 the tabs get 419 pixels and end at 433, and the buttons run from 440 to
    // 465.
    pageControl1_->setGeometry(0, 14, w, std::max(h - 14 - 40, 50));
    const int y = h - 33;
    button1_->setGeometry(10, y, 80, 25);
    button2_->setGeometry(100, y, 80, 25);
    button3_->setGeometry(190, y, 80, 25);
    button4_->setGeometry(300, y, 80, 25);
    QDialog::resizeEvent(event);
}

void TViewForm::done(int result)
{
    // The return button and the title bar's close button both end up here, so the geometry is
    // stored either way, before the base class hides the window.
    FormClose();
    QDialog::done(result);
}

void TViewForm::FormClose()
{
    settings_.ViewLeft = x();
    settings_.ViewTop = y();
    settings_.ViewWidth = width();
    settings_.ViewHeight = height();
}

void TViewForm::Button1Click()
{
    std::string bytes;
    // Unedited text is saved from the document's own bytes, without the trip through UTF-8 and
    // back.
    if (!richEdit1_->isModified()) {
        bytes = document_.ToBytes();
    } else {
        EditedTextBytes edited = EncodeEditedText(document_, TextPane::Text(richEdit1_));
        // A character that cannot be encoded ends the save before the file is touched, and the
        // button stays enabled for another try.
        if (edited.problem) {
            QMessageBox::critical(this, QStringLiteral("Dotshift"),
                                  QString::fromStdString(UnsavableCharacterMessage(*edited.problem)));
            return;
        }
        bytes = std::move(edited.bytes);
    }
    const QString path = QString::fromStdString(outputPath_);
    // A result that tests true means failure.
    if (platform::WriteFileAtomically(path, bytes)) {
        QMessageBox::critical(this, QStringLiteral("Dotshift"),
                              QStringLiteral("ファイル %1 を作成できません").arg(path));
        return;
    }
    button1_->setEnabled(false);
}

}  // namespace dotshift
