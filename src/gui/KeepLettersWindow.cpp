#include "gui/KeepLettersWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/RefusedCharacters.h"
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
    setFixedSize(371, 94);

    auto* label = new QLabel(QStringLiteral("変換しないｱﾄﾞﾚｽ"), this);
    label->setGeometry(8, 5, 353, 14);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("keepLettersEdit"));
    edit_->setAccessibleName(label->text());
    label->setBuddy(edit_);
    edit_->setGeometry(8, 20, 353, 20);
    auto* changeButton = new QPushButton(QStringLiteral("変更"), this);
    changeButton->setObjectName(QStringLiteral("changeButton"));
    changeButton->setAccessibleName(changeButton->text());
    changeButton->setGeometry(232, 48, 65, 25);
    changeButton->setAutoDefault(false);
    auto* cancelButton = new QPushButton(QStringLiteral("中止"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAccessibleName(cancelButton->text());
    cancelButton->setGeometry(312, 48, 49, 25);
    cancelButton->setAutoDefault(false);
    setTabOrder(edit_, changeButton);
    setTabOrder(changeButton, cancelButton);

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
            const int cursor = edit_->cursorPosition();
            edit_->setText(text.toUpper());
            edit_->setCursorPosition(cursor);
        }
    });

    connect(changeButton, &QPushButton::clicked, this, [this] {
        settings_.keepLetters = edit_->text().toStdString();
        accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void KeepLettersWindow::ShowModal()
{
    edit_->setText(QString::fromStdString(settings_.keepLetters));
    move(mainWindow_->pos());
    exec();
}

}  // namespace dotshift
