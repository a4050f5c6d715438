#include "gui/KeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "app/RefusedCharacters.h"

namespace dotshift {

KeyFilter::KeyFilter(QLineEdit* edit, Decide decide, QString message)
    : QObject(edit), edit_(edit), decide_(std::move(decide)), message_(std::move(message))
{
    edit->installEventFilter(this);
}

void KeyFilter::ShowNotice(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("確認"), text, QMessageBox::Ok, parent);
    box.exec();
}

KeyFilter* KeyFilter::RefuseCharacters(QLineEdit* edit, std::string_view refused,
                                       std::string_view message)
{
    const std::string set(refused);
    return new KeyFilter(
        edit,
        [set](QLineEdit&, const QString& text, int) {
            return CharNotInSet(text.toStdString(), set) ? Verdict::Pass : Verdict::Refuse;
        },
        QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_ || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys that type nothing (arrows, Shift) and Backspace always pass.
    if (key->text().isEmpty() || key->key() == Qt::Key_Backspace) {
        return false;
    }
    // A Ctrl combination types its control character (Ctrl+V: 0x16), whatever the platform
    // reports as text.
    QString text = key->text();
    if ((key->modifiers() & Qt::ControlModifier) && text.size() == 1 && text[0].isLetter() &&
        text[0].unicode() < 0x80) {
        text = QChar(static_cast<char16_t>(text[0].toUpper().unicode() - u'@'));
    }
    switch (decide_(*edit_, text, key->key())) {
        case Verdict::Pass:
            return false;
        case Verdict::Handled:
            return true;
        case Verdict::Refuse:
            ShowNotice(edit_->window(), message_);
            return true;
    }
    return false;
}

}  // namespace dotshift
