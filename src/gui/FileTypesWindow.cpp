/*
 * Edits four strings of the shared settings through four line edits. ShowModal() fills the fields
 * from the settings, the user's changes live only in the fields, and StoreAndClose() alone writes
 * them back, after replacing empty texts and normalising the patterns. Enter in a filled field
 * only moves the focus to "変更", so storing takes a second key press or a click.
 */
#include "gui/FileTypesWindow.h"

#include <QEvent>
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

// kExtensionMessage lists the same characters for the user; a change here needs one there.
constexpr std::string_view kRefusedInExtension = "/:,;?<>|";
const QString kExtensionMessage = QStringLiteral("この文字は拡張子に使えません。\n/:,;?<>|");

}  // namespace

// The settings are held by reference and must outlive the window. The main window must not be
// null, since ShowStoredTypes() reads its geometry.
FileTypesWindow::FileTypesWindow(AppSettings& settings, QWidget* mainWindow)
    : QDialog(mainWindow), settings_(settings), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("fileTypesWindow"));
    setWindowTitle(QStringLiteral("ﾕｰｻﾞ定義"));
    // Only the buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The font change this causes can reach changeEvent() before any control exists; the check of
    // backButton_ there covers that.
    setFont(JapaneseFonts::Proportional());

    // The controls are made with empty rectangles; PlaceControls() gives them their places, now
    // and after each font change.
    type1NameEdit_ =
        AddLabeledField(this, "type1NameEdit", QStringLiteral("ﾕｰｻﾞ定義１(表示名)"), QRect());
    type1PatternsEdit_ =
        AddLabeledField(this, "type1PatternsEdit", QStringLiteral("拡張子"), QRect());
    type2NameEdit_ =
        AddLabeledField(this, "type2NameEdit", QStringLiteral("ﾕｰｻﾞ定義２(表示名)"), QRect());
    type2PatternsEdit_ =
        AddLabeledField(this, "type2PatternsEdit", QStringLiteral("拡張子"), QRect());
    changeButton_ = AddButton(this, "changeButton", QStringLiteral("変更"), QRect());
    cancelButton_ = AddButton(this, "cancelButton", QStringLiteral("中止"), QRect());
    backButton_ = AddButton(this, "backButton", QStringLiteral("戻る"), QRect());
    PlaceControls();
    setTabOrder(type1NameEdit_, type1PatternsEdit_);
    setTabOrder(type1PatternsEdit_, type2NameEdit_);
    setTabOrder(type2NameEdit_, type2PatternsEdit_);
    setTabOrder(type2PatternsEdit_, changeButton_);
    setTabOrder(changeButton_, cancelButton_);
    setTabOrder(cancelButton_, backButton_);

    // Names: Enter goes on to "変更"; every character passes.
    for (QLineEdit* nameEdit : {type1NameEdit_, type2NameEdit_}) {
        new KeyFilter(
            nameEdit, [](const QString&) { return false; }, QString(),
            [this](QLineEdit&) {
                FocusVisibly(changeButton_);
                return KeyFilter::Verdict::Handled;
            });
    }
    // Extensions: Enter turns the text into a pattern; characters of no file pattern are refused,
    // typed or pasted.
    for (QLineEdit* patternsEdit : {type1PatternsEdit_, type2PatternsEdit_}) {
        auto* filter = new KeyFilter(
            patternsEdit,
            [](const QString& character) {
                // True means refused: CharNotInSet() is negated, so a character of the set, such
                // as ";", is kept out.
                return !CharNotInSet(character.toStdString(), kRefusedInExtension);
            },
            kExtensionMessage,
            [this](QLineEdit& edit) {
                // An empty field is not normalised and keeps the focus here; StoreAndClose() puts
                // "*.*" into it.
                if (edit.text().isEmpty()) {
                    return KeyFilter::Verdict::Pass;
                }
                edit.setText(QString::fromStdString(NormalizeExtension(edit.text().toStdString())));
                FocusVisibly(changeButton_);
                return KeyFilter::Verdict::Handled;
            });
        filter->GuardPastedText();
    }

    connect(changeButton_, &QPushButton::clicked, this, [this] { StoreAndClose(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelAndClose(); });
    // Leaves the edited texts in the fields, which does no harm, as ShowModal() fills them again.
    connect(backButton_, &QPushButton::clicked, this, [this] { reject(); });
}

void FileTypesWindow::PlaceControls()
{
    const double scale = FontScale(this);
    // All numbers here are for a scale of 1; at a scale of 2 the window is 758 by 346. The size is
    // fixed, so it has to be set again whenever the font changes.
    setFixedSize(QSize(379, 173) * scale);
    PlaceLabeledField(type1NameEdit_, Scaled(QRect(16, 32, 233, 20), scale));
    PlaceLabeledField(type1PatternsEdit_, Scaled(QRect(256, 32, 105, 20), scale));
    PlaceLabeledField(type2NameEdit_, Scaled(QRect(16, 80, 233, 20), scale));
    PlaceLabeledField(type2PatternsEdit_, Scaled(QRect(256, 80, 97, 20), scale));
    changeButton_->setGeometry(Scaled(QRect(64, 128, 113, 25), scale));
    cancelButton_->setGeometry(Scaled(QRect(208, 128, 57, 25), scale));
    backButton_->setGeometry(Scaled(QRect(288, 128, 65, 25), scale));
}

void FileTypesWindow::changeEvent(QEvent* event)
{
    // backButton_ is the last control made, so once it is set the others are too. A control
    // created after it would need this check moved.
    if (event->type() == QEvent::FontChange && backButton_ != nullptr) {
        PlaceControls();
    }
    QDialog::changeEvent(event);
}

void FileTypesWindow::ShowModal()
{
    // Filled at each showing, so that texts abandoned last time do not come back.
    ShowStoredTypes();
    // The dialog's result is dropped: a caller sees what was chosen only in the settings.
    exec();
}

void FileTypesWindow::ShowStoredTypes()
{
    // Client area over client area: the frames line up too.
    setGeometry(QRect(mainWindow_->geometry().topLeft(), size()));
    type1NameEdit_->setText(QString::fromStdString(settings_.userType1Name));
    type1PatternsEdit_->setText(QString::fromStdString(settings_.userType1Patterns));
    type2NameEdit_->setText(QString::fromStdString(settings_.userType2Name));
    type2PatternsEdit_->setText(QString::fromStdString(settings_.userType2Patterns));
}

void FileTypesWindow::StoreAndClose()
{
    // Needed although Enter normalises too, because a click on "変更" can come without Enter. A
    // pattern that Enter has already converted passes through NormalizeExtension() a second time
    // here.
    for (QLineEdit* patternsEdit : {type1PatternsEdit_, type2PatternsEdit_}) {
        const std::string text = patternsEdit->text().toStdString();
        patternsEdit->setText(
            QString::fromStdString(text.empty() ? "*.*" : NormalizeExtension(text)));
    }
    // The defaults go into the fields first and are stored from there, so field and setting agree
    // and no empty name is stored.
    if (type1NameEdit_->text().isEmpty()) {
        type1NameEdit_->setText(QStringLiteral("ﾕｰｻﾞ定義1"));
    }
    if (type2NameEdit_->text().isEmpty()) {
        type2NameEdit_->setText(QStringLiteral("ﾕｰｻﾞ定義2"));
    }
    // The only place where this window changes the settings; it must follow the replacements
    // above.
    settings_.userType1Name = type1NameEdit_->text().toStdString();
    settings_.userType1Patterns = type1PatternsEdit_->text().toStdString();
    settings_.userType2Name = type2NameEdit_->text().toStdString();
    settings_.userType2Patterns = type2PatternsEdit_->text().toStdString();
    accept();
}

void FileTypesWindow::CancelAndClose()
{
    // Puts the stored texts back before closing, so the settings and the hidden fields match
    // again.
    ShowStoredTypes();
    reject();
}

}  // namespace dotshift
