#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

namespace dotshift {

// Tests every character typed into a line edit before the edit takes it. Pasted text and text
// the program writes are not typed, so they are not tested.
class KeyFilter : public QObject {
public:
    enum class Verdict {
        Pass,     // the edit takes the character
        Refuse,   // dropped, and the message is shown
        Handled,  // the decision already did what was needed; the edit sees nothing
    };
    // text: the typed character; key: its Qt key code.
    using Decide = std::function<Verdict(QLineEdit& edit, const QString& text, int key)>;

    KeyFilter(QLineEdit* edit, Decide decide, QString message);

    // A box with the caption "確認", the error icon and an OK button.
    static void ShowNotice(QWidget* parent, const QString& text);

    // The filter of a path field: refuses the characters of the set.
    static KeyFilter* RefuseCharacters(QLineEdit* edit, std::string_view refused,
                                       std::string_view message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    Decide decide_;
    QString message_;
};

}  // namespace dotshift
