#include "gui/FileTypesWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/RefusedCharacters.h"
#include "gui/KeyFilter.h"
#include "gui/Controls.h"
#include "gui/JapaneseFonts.h"
#include "app/NormalizeExtension.h"

namespace dotshift {

namespace {

constexpr std::string_view kRefusedInExtension = "/:,;?<>|";
const QString kExtensionMessage = QStringLiteral("この文字は拡張子に使えません。\n/:,;?<>|");

}  // namespace

FileTypesWindow::FileTypesWindow(AppSettings& settings, QWidget* mainWindow)
    : QDialog(mainWindow), settings_(settings), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("fileTypesWindow"));
    setWindowTitle(QStringLiteral("ﾕｰｻﾞ定義"));
    // Only the buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(JapaneseFonts::Proportional());
    setFixedSize(379, 173);

    type1NameEdit_ = AddLabeledField(this, "type1NameEdit", QStringLiteral("ﾕｰｻﾞ定義１(表示名)"),
                                     QRect(16, 32, 233, 20));
    type1PatternsEdit_ = AddLabeledField(this, "type1PatternsEdit", QStringLiteral("拡張子"),
                                         QRect(256, 32, 105, 20));
    type2NameEdit_ = AddLabeledField(this, "type2NameEdit", QStringLiteral("ﾕｰｻﾞ定義２(表示名)"),
                                     QRect(16, 80, 233, 20));
    type2PatternsEdit_ = AddLabeledField(this, "type2PatternsEdit", QStringLiteral("拡張子"),
                                         QRect(256, 80, 97, 20));
    changeButton_ =
        AddButton(this, "changeButton", QStringLiteral("変更"), QRect(64, 128, 113, 25));
    QPushButton* cancelButton =
        AddButton(this, "cancelButton", QStringLiteral("中止"), QRect(208, 128, 57, 25));
    QPushButton* backButton =
        AddButton(this, "backButton", QStringLiteral("戻る"), QRect(288, 128, 65, 25));
    setTabOrder(type1NameEdit_, type1PatternsEdit_);
    setTabOrder(type1PatternsEdit_, type2NameEdit_);
    setTabOrder(type2NameEdit_, type2PatternsEdit_);
    setTabOrder(type2PatternsEdit_, changeButton_);
    setTabOrder(changeButton_, cancelButton);
    setTabOrder(cancelButton, backButton);

    // Names: Enter goes on to "変更"; every character passes.
    for (QLineEdit* nameEdit : {type1NameEdit_, type2NameEdit_}) {
        new KeyFilter(
            nameEdit,
            [this](QLineEdit&, const QString&, int key) {
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    changeButton_->setFocus();
                    return KeyFilter::Verdict::Handled;
                }
                return KeyFilter::Verdict::Pass;
            },
            QString());
    }
    // Extensions: Enter turns the text into a pattern; characters of no file pattern are refused.
    for (QLineEdit* patternsEdit : {type1PatternsEdit_, type2PatternsEdit_}) {
        new KeyFilter(
            patternsEdit,
            [this](QLineEdit& edit, const QString& text, int key) {
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !edit.text().isEmpty()) {
                    edit.setText(
                        QString::fromStdString(NormalizeExtension(edit.text().toStdString())));
                    changeButton_->setFocus();
                    return KeyFilter::Verdict::Handled;
                }
                return CharNotInSet(text.toStdString(), kRefusedInExtension)
                           ? KeyFilter::Verdict::Pass
                           : KeyFilter::Verdict::Refuse;
            },
            kExtensionMessage);
    }

    connect(changeButton_, &QPushButton::clicked, this, [this] { StoreAndClose(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { CancelAndClose(); });
    connect(backButton, &QPushButton::clicked, this, [this] { reject(); });
}

void FileTypesWindow::ShowModal()
{
    ShowStoredTypes();
    exec();
}

void FileTypesWindow::ShowStoredTypes()
{
    move(mainWindow_->pos());
    type1NameEdit_->setText(QString::fromStdString(settings_.userType1Name));
    type1PatternsEdit_->setText(QString::fromStdString(settings_.userType1Patterns));
    type2NameEdit_->setText(QString::fromStdString(settings_.userType2Name));
    type2PatternsEdit_->setText(QString::fromStdString(settings_.userType2Patterns));
}

void FileTypesWindow::StoreAndClose()
{
    for (QLineEdit* patternsEdit : {type1PatternsEdit_, type2PatternsEdit_}) {
        const std::string text = patternsEdit->text().toStdString();
        patternsEdit->setText(
            QString::fromStdString(text.empty() ? "*.*" : NormalizeExtension(text)));
    }
    if (type1NameEdit_->text().isEmpty()) {
        type1NameEdit_->setText(QStringLiteral("ﾕｰｻﾞ定義1"));
    }
    if (type2NameEdit_->text().isEmpty()) {
        type2NameEdit_->setText(QStringLiteral("ﾕｰｻﾞ定義2"));
    }
    settings_.userType1Name = type1NameEdit_->text().toStdString();
    settings_.userType1Patterns = type1PatternsEdit_->text().toStdString();
    settings_.userType2Name = type2NameEdit_->text().toStdString();
    settings_.userType2Patterns = type2PatternsEdit_->text().toStdString();
    accept();
}

void FileTypesWindow::CancelAndClose()
{
    ShowStoredTypes();
    reject();
}

}  // namespace dotshift
