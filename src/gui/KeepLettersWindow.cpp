/*
 * Lets the user edit settings_.keepLetters in a small modal dialog. ShowModal copies the stored
 * letters into the field and runs the dialog; typed and pasted text passes a KeyFilter, and a
 * second handler turns what was let in to capitals. Only the change button writes the field back,
 * so leaving the window in another way keeps the settings as they were.
 */
#include "gui/KeepLettersWindow.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/RefusedCharacters.h"
#include "gui/Controls.h"
#include "gui/KeyFilter.h"
#include "gui/JapaneseFonts.h"

namespace dotshift {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

KeepLettersWindow::KeepLettersWindow(AppSettings& settings, QWidget* mainWindow)
    : QDialog(mainWindow), settings_(settings), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("keepLettersWindow"));
    setWindowTitle(QStringLiteral("SetdForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(JapaneseFonts::Proportional());

    edit_ = AddLabeledField(this, "keepLettersEdit", QStringLiteral("変換しないｱﾄﾞﾚｽ"), QRect());
    changeButton_ = AddButton(this, "changeButton", QStringLiteral("変更"), QRect());
    cancelButton_ = AddButton(this, "cancelButton", QStringLiteral("中止"), QRect());
    PlaceControls();
    setTabOrder(edit_, changeButton_);
    setTabOrder(changeButton_, cancelButton_);

    // Letters only, typed or pasted, entered as capitals; Enter in a filled field does nothing.
    auto* filter = new KeyFilter(
        edit_,
        [](const QString& character) { return CharNotInSet(character.toStdString(), kLetters); },
        QStringLiteral("英文字しか入力できません。"),
        [](QLineEdit& edit) {
            return edit.text().isEmpty() ? KeyFilter::Verdict::Refuse : KeyFilter::Verdict::Handled;
        });
    filter->GuardPastedText();
    // After the filter has let the text in (it may also have put the old text back).
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        const QString text = edit_->text();
        // setText gives no textEdited, so writing the capitals does not call this handler again.
        // It does move the cursor to the end, hence the saved position: a "b" typed between "A"
        // and "C" gives "AbC", then "ABC" with the cursor still after the "B".
        if (text != text.toUpper()) {
            const int cursor = edit_->cursorPosition();
            edit_->setText(text.toUpper());
            edit_->setCursorPosition(cursor);
        }
    });

    connect(changeButton_, &QPushButton::clicked, this, [this] {
        settings_.keepLetters = edit_->text().toStdString();
        accept();
    });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });
}

void KeepLettersWindow::PlaceControls()
{
    const double scale = FontScale(this);
    setFixedSize(QSize(371, 94) * scale);
    PlaceLabeledField(edit_, Scaled(QRect(8, 20, 353, 20), scale));
    changeButton_->setGeometry(Scaled(QRect(232, 48, 65, 25), scale));
    cancelButton_->setGeometry(Scaled(QRect(312, 48, 49, 25), scale));
}

void KeepLettersWindow::changeEvent(QEvent* event)
{
    // The constructor's setFont can bring this event before the controls exist. cancelButton_ is
    // made last, so once it is set, everything PlaceControls touches is there.
    if (event->type() == QEvent::FontChange && cancelButton_ != nullptr) {
        PlaceControls();
    }
    QDialog::changeEvent(event);
}

void KeepLettersWindow::ShowModal()
{
    // The same window object is shown again and again; this overwrites an edit that was cancelled
    // last time.
    edit_->setText(QString::fromStdString(settings_.keepLetters));
    // Client area over client area: the frames line up too.
    setGeometry(QRect(mainWindow_->geometry().topLeft(), size()));
    exec();
}

}  // namespace dotshift
