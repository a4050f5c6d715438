/*
 * Builds a fixed-size modal dialog for two user definitions, each a display name and a file
 * pattern kept in settings_. ShowModal fills the four fields through FormShow and then runs the
 * dialog. Key filters steer Enter and refuse some characters while the user types. Button1Click
 * completes the fields and stores them; the other two buttons reject and leave the settings as
 * they were.
 */
#include "windows/UserForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/CharNotInSet.h"
#include "dialogs/KeyFilter.h"
#include "windows/JapaneseFonts.h"
#include "windows/NormalizeExtension.h"

namespace dotshift {

namespace {

// "*" and "." are not in the list, so a pattern such as *.* can be typed. The message below shows
// the same characters and has to change along with it.
constexpr std::string_view kRefusedInExtension = "/:,;?<>|";
const QString kExtensionMessage = QStringLiteral("この文字は拡張子に使えません。\n/:,;?<>|");

}  // namespace

TUser::TUser(AppSettings& settings, QWidget* mainWindow)
    : QDialog(mainWindow), settings_(settings), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("User"));
    setWindowTitle(QStringLiteral("ﾕｰｻﾞ定義"));
    // Only the buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(JapaneseFonts::Proportional());
    setFixedSize(379, 173);

    // Entry 0 is a filler, so that labels, places and edits_ share the numbers 1 to 4 of the
    // object names. Odd numbers are the display names, even ones the patterns.
    const QStringList labels = {QString(), QStringLiteral("ﾕｰｻﾞ定義１(表示名)"), QStringLiteral("拡張子"),
                                QStringLiteral("ﾕｰｻﾞ定義２(表示名)"), QStringLiteral("拡張子")};
    const std::array<QRect, 5> places = {QRect(), QRect(16, 32, 233, 20), QRect(256, 32, 105, 20),
                                         QRect(16, 80, 233, 20), QRect(256, 80, 97, 20)};
    for (int i = 1; i <= 4; ++i) {
        auto* label = new QLabel(labels[i], this);
        // The label sits just above its field: for a field at y 32 it starts at 17 and, being 14
        // high, ends at 31.
        label->setGeometry(places[i].x(), places[i].y() - 15, places[i].width(), 14);
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(QStringLiteral("LabeledEdit%1").arg(i));
        edits_[i]->setGeometry(places[i]);
    }
    auto makeButton = [this](const char* name, const QString& caption, QRect place) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(place);
        // Keeps Enter in a field from pressing a button; the key filters below decide what Enter
        // does.
        button->setAutoDefault(false);
        return button;
    };
    button1_ = makeButton("Button1", QStringLiteral("変更"), QRect(64, 128, 113, 25));
    QPushButton* button2 = makeButton("Button2", QStringLiteral("中止"), QRect(208, 128, 57, 25));
    QPushButton* button3 = makeButton("Button3", QStringLiteral("戻る"), QRect(288, 128, 65, 25));
    // Each call puts the second widget right after the first, so the chain has to be built from
    // front to back.
    setTabOrder(edits_[1], edits_[2]);
    setTabOrder(edits_[2], edits_[3]);
    setTabOrder(edits_[3], edits_[4]);
    setTabOrder(edits_[4], button1_);
    setTabOrder(button1_, button2);
    setTabOrder(button2, button3);

    // Names: Enter goes on to "変更"; every character passes.
    for (int field : {1, 3}) {
        new KeyFilter(
            edits_[field],
            [this](QLineEdit&, const QString&, int key) {
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    button1_->setFocus();
                    return KeyFilter::Verdict::Handled;
                }
                return KeyFilter::Verdict::Pass;
            },
            QString());
    }
    // Extensions: Enter turns the text into a pattern; characters of no file pattern are refused.
    for (int field : {2, 4}) {
        new KeyFilter(
            edits_[field],
            [this](QLineEdit& edit, const QString& text, int key) {
                // In an empty field Enter makes no pattern and falls through to the character
                // test; Button1Click fills in *.* later.
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !edit.text().isEmpty()) {
                    edit.setText(QString::fromStdString(NormalizeExtension(edit.text().toStdString())));
                    button1_->setFocus();
                    return KeyFilter::Verdict::Handled;
                }
                // CharNotInSet is true for a character outside the list, so here true means
                // allowed: "n" passes and ";" is refused.
                return CharNotInSet(text.toStdString(), kRefusedInExtension)
                           ? KeyFilter::Verdict::Pass
                           : KeyFilter::Verdict::Refuse;
            },
            kExtensionMessage);
    }

    connect(button1_, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // The fields keep what was typed, but the next ShowModal loads them from the settings again.
    connect(button3, &QPushButton::clicked, this, [this] { reject(); });
}

void TUser::ShowModal()
{
    FormShow();
    exec();
}

void TUser::FormShow()
{
    move(mainWindow_->pos());
    edits_[1]->setText(QString::fromStdString(settings_.User1_Name));
    edits_[2]->setText(QString::fromStdString(settings_.User1_Mask));
    edits_[3]->setText(QString::fromStdString(settings_.User2_Name));
    edits_[4]->setText(QString::fromStdString(settings_.User2_Mask));
}

void TUser::Button1Click()
{
    // Enter may never have been pressed in these fields, so the patterns are normalised here as
    // well. Text that Enter has already turned into a pattern goes through NormalizeExtension a
    // second time, which therefore has to cope with its own results.
    for (int field : {2, 4}) {
        const std::string text = edits_[field]->text().toStdString();
        edits_[field]->setText(QString::fromStdString(text.empty() ? "*.*" : NormalizeExtension(text)));
    }
    // Defaults go into the fields first and are stored from there, so that window and settings
    // agree. With all four fields empty, the names become ﾕｰｻﾞ定義1 and ﾕｰｻﾞ定義2 and both patterns
    // *.*.
    if (edits_[1]->text().isEmpty()) {
        edits_[1]->setText(QStringLiteral("ﾕｰｻﾞ定義1"));
    }
    if (edits_[3]->text().isEmpty()) {
        edits_[3]->setText(QStringLiteral("ﾕｰｻﾞ定義2"));
    }
    settings_.User1_Name = edits_[1]->text().toStdString();
    settings_.User1_Mask = edits_[2]->text().toStdString();
    settings_.User2_Name = edits_[3]->text().toStdString();
    settings_.User2_Mask = edits_[4]->text().toStdString();
    accept();
}

void TUser::Button2Click()
{
    // Puts the stored values back over the discarded input before the window closes.
    FormShow();
    reject();
}

}  // namespace dotshift
