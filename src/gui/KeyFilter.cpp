/*
 * Keeps refused characters out of a line edit. Key presses and input method commits are caught by
 * an event filter before the edit sees them; after GuardPastedText, edits are also checked once
 * they have happened and taken back if need be. All these ways share one test, Accepts. The filter
 * is a child of its edit and is deleted with it, so callers need not keep the pointer.
 */
#include "gui/KeyFilter.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "app/RefusedCharacters.h"

namespace dotshift {

KeyFilter::KeyFilter(QLineEdit* edit, Refuses refuses, QString message, EnterHandler onEnter)
    : QObject(edit),
      edit_(edit),
      refuses_(std::move(refuses)),
      message_(std::move(message)),
      onEnter_(std::move(onEnter))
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
    // Copied, because the lambda lives as long as the filter and the view's text may not.
    const std::string set(refused);
    return new KeyFilter(
        edit,
        [set](const QString& character) { return !CharNotInSet(character.toStdString(), set); },
        QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
}

void KeyFilter::GuardPastedText()
{
    acceptedText_ = edit_->text();
    // textEdited comes before textChanged: acceptedText_ still holds the text before the edit.
    connect(edit_, &QLineEdit::textEdited, this, [this] { CheckEditedText(); });
    // Read from the edit itself, so that after CheckEditedText has put the old text back, the old
    // text is what gets recorded.
    connect(edit_, &QLineEdit::textChanged, this, [this] { acceptedText_ = edit_->text(); });
}

bool KeyFilter::Accepts(const QString& text) const
{
    // One character at a time, a surrogate pair as one.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const char32_t code = character.toUcs4().value(0);
        // Keys without text, such as the arrows, never get this far: the loop has nothing to test
        // and the text is accepted.
        if (QChar::isPrint(code) && refuses_(character)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        return FilterKey(*static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::InputMethod) {
        return FilterInputMethod(*static_cast<QInputMethodEvent*>(event));
    }
    return false;
}

bool KeyFilter::FilterKey(const QKeyEvent& key)
{
    Verdict verdict = Verdict::Pass;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        if (onEnter_) {
            verdict = onEnter_(*edit_);
        }
    } else if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        verdict = Verdict::Pass;  // a command (Ctrl+V pastes), not typing
    } else if (!Accepts(key.text())) {
        verdict = Verdict::Refuse;
    }
    switch (verdict) {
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

bool KeyFilter::FilterInputMethod(const QInputMethodEvent& input)
{
    if (input.commitString().isEmpty() || Accepts(input.commitString())) {
        return false;
    }
    // The edit gets the event without its committed text (this filter lets that one pass).
    QInputMethodEvent withoutCommit(input.preeditString(), input.attributes());
    // The edit still has to learn the new composition state; dropping the whole event would leave
    // the old preedit text standing in it.
    QCoreApplication::sendEvent(edit_, &withoutCommit);
    ShowNotice(edit_->window(), message_);
    return true;
}

void KeyFilter::CheckEditedText()
{
    const QString before = acceptedText_;
    const QString after = edit_->text();
    // What the edit put in: the text between the parts that stayed the same.
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    // The suffix may not reach into the prefix. "AB" edited to "A1B" has prefix 1 and suffix 1, so
    // "1" is tested; "AA" edited to "AAA" has prefix 2, which leaves no room for a suffix, and the
    // last "A" is tested.
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    if (Accepts(after.mid(prefix, after.size() - prefix - suffix))) {
        return;
    }
    // setText gives no textEdited, so the restored text is not checked in turn.
    edit_->setText(before);
    edit_->setCursorPosition(static_cast<int>(prefix));
    ShowNotice(edit_->window(), message_);
}

}  // namespace dotshift
