/*
 * Builds a fixed-size modal dialog for editing the letters in settings_.NoChgChar. ShowModal loads
 * the field from the setting; button1 writes it back, while button2 closes the dialog and leaves
 * the setting alone. Typed keys pass through a KeyFilter, and the textEdited handler capitalises
 * text that gets in another way.
 */
#include "windows/SetUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/CharNotInSet.h"
#include "dialogs/KeyFilter.h"
#include "windows/JapaneseFonts.h"

namespace dotshift {

namespace {

// Small letters are listed because the key's text is tested before it is capitalised: "g" passes
// the test and is entered as "G".
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

TSetdForm::TSetdForm(AppSettings& settings, QWidget* mainWindow)
    : QDialog(mainWindow), settings_(settings), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("SetdForm"));
    setWindowTitle(QStringLiteral("SetdForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(JapaneseFonts::Proportional());
    setFixedSize(371, 94);

    auto* label = new QLabel(QStringLiteral("変換しないｱﾄﾞﾚｽ"), this);
    label->setGeometry(8, 5, 353, 14);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("LabeledEdit1"));
    edit_->setGeometry(8, 20, 353, 20);
    auto* button1 = new QPushButton(QStringLiteral("変更"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    button1->setGeometry(232, 48, 65, 25);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the field could
    // then press one.
    button1->setAutoDefault(false);
    auto* button2 = new QPushButton(QStringLiteral("中止"), this);
    button2->setObjectName(QStringLiteral("Button2"));
    button2->setGeometry(312, 48, 49, 25);
    button2->setAutoDefault(false);
    setTabOrder(edit_, button1);
    setTabOrder(button1, button2);

    // Letters only, entered as capitals; Enter in a filled field does nothing at all.
    new KeyFilter(
        edit_,
        [](QLineEdit& edit, const QString& text, int key) {
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !edit.text().isEmpty()) {
                return KeyFilter::Verdict::Handled;
            }
            if (CharNotInSet(text.toStdString(), kLetters)) {
                return KeyFilter::Verdict::Refuse;
            }
            edit.insert(text.toUpper());
            return KeyFilter::Verdict::Handled;
        },
        QStringLiteral("英文字しか入力できません。"));
    // Text that arrives otherwise (the context menu's paste) is shown in capitals too.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            // setText moves the cursor to the end, so its place is kept and put back: "gx" pasted
            // after the X of "XY" gives "XGXY" with the cursor still at 3. setText emits no
            // textEdited, so this handler does not call itself.
            const int cursor = edit_->cursorPosition();
            edit_->setText(text.toUpper());
            edit_->setCursorPosition(cursor);
        }
    });

    connect(button1, &QPushButton::clicked, this, [this] {
        settings_.NoChgChar = edit_->text().toStdString();
        accept();
    });
    connect(button2, &QPushButton::clicked, this, [this] { reject(); });
}

void TSetdForm::ShowModal()
{
    // Loaded at each showing, so text left from a cancelled one does not come back.
    edit_->setText(QString::fromStdString(settings_.NoChgChar));
    move(mainWindow_->pos());
    exec();
}

}  // namespace dotshift
