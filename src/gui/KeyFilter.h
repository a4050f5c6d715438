#pragma once

#include <functional>
#include <string_view>

#include <QObject>
#include <QString>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace dotshift {

// Tests the characters typed into a line edit, also through an input method, before the edit
// takes them. Only printable characters are tested: Tab, Delete and Ctrl combinations keep
// their usual meaning. Text the program writes is not tested; pasted or dropped text is when
// the field asks for it (GuardPastedText).
class KeyFilter : public QObject {
public:
    enum class Verdict {
        Pass,     // the edit handles the key
        Refuse,   // dropped, and the message is shown
        Handled,  // the handler already did what was needed; the edit sees nothing
    };
    // Whether the field refuses one printable character.
    using Refuses = std::function<bool(const QString& character)>;
    // What Enter (or the keypad's Enter) does in the field.
    using EnterHandler = std::function<Verdict(QLineEdit& edit)>;

    KeyFilter(QLineEdit* edit, Refuses refuses, QString message, EnterHandler onEnter = {});

    // A box with the caption "確認", the error icon and an OK button.
    static void ShowNotice(QWidget* parent, const QString& text);

    // The filter of a path field: refuses the characters of the set.
    static KeyFilter* RefuseCharacters(QLineEdit* edit, std::string_view refused,
                                       std::string_view message);

    // Text pasted or dropped into the field is tested as typed text is: when it holds a refused
    // character, the message is shown and the field keeps what it had.
    void GuardPastedText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when every printable character of the text may stand in the field.
    bool Accepts(const QString& text) const;
    bool FilterKey(const QKeyEvent& key);
    bool FilterInputMethod(const QInputMethodEvent& input);
    void CheckEditedText();

    QLineEdit* edit_;
    Refuses refuses_;
    QString message_;
    EnterHandler onEnter_;
    QString acceptedText_;  // the field's text before the edit being checked
};

}  // namespace dotshift
