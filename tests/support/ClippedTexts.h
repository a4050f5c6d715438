/*
 * Finds the texts a Qt window would show cut off. ClippedTexts walks the window's descendants,
 * measures a widget's text in that widget's own font and works out the room left for it, in a way
 * that differs by kind of widget. Both sizes go to detail::Clipped, which compares them and words
 * the finding. The room comes from the widgets' present sizes, so the layout has to be done before
 * the call.
 */
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyleOption>

namespace dotshift::testing {

namespace detail {

// Returns an empty string when the text fits, and a text exactly as large as its room does fit. A
// need of 80x16 in a room of 80x15 is reported, since either dimension alone is enough.
inline QString Clipped(const QWidget* widget, const QString& text, QSize need, QSize room)
{
    if (need.width() <= room.width() && need.height() <= room.height()) {
        return {};
    }
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(widget->objectName(), text)
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

}  // namespace detail

// Every label, button, radio button, check box and group title of the window whose text does
// not fit the room its widget gives it, one line each; empty when all fit.
inline QStringList ClippedTexts(const QWidget* window)
{
    QStringList clipped;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // Asks whether the widget would show once the window does, so the window itself may still
        // be hidden, while widgets hidden inside it are skipped.
        if (!w->isVisibleTo(window)) {
            continue;
        }
        const QFontMetrics metrics = w->fontMetrics();
        const QStyle* style = w->style();
        QString problem;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            // A wrapping label has no fixed width to compare, and measuring rich text would count
            // its markup as characters.
            if (label->wordWrap() || label->text().isEmpty() ||
                label->textFormat() == Qt::RichText) {
                continue;
            }
            // With TextShowMnemonic the "&" that marks a shortcut takes no width: "&Open" is
            // measured as "Open".
            const QSize need = metrics.size(Qt::TextShowMnemonic, label->text());
            const int margin = label->margin();
            // contentsRect() does not take off the label's margin, so it is subtracted on all four
            // sides: 100x20 with margin 2 leaves 96x16.
            problem = detail::Clipped(
                w, label->text(), need,
                label->contentsRect().adjusted(margin, margin, -margin, -margin).size());
        } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
            if (button->text().isEmpty()) {
                continue;
            }
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room =
                style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            problem = detail::Clipped(
                w, button->text(), metrics.size(Qt::TextShowMnemonic, button->text()), room.size());
        } else if (qobject_cast<const QRadioButton*>(w) != nullptr ||
                   qobject_cast<const QCheckBox*>(w) != nullptr) {
            const auto* button = static_cast<const QAbstractButton*>(w);
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // Radio buttons and check boxes share the option type and differ only in the style
            // element that holds their text.
            const bool radio = qobject_cast<const QRadioButton*>(w) != nullptr;
            const QRect room = style->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option,
                button);
            problem = detail::Clipped(
                w, button->text(), metrics.size(Qt::TextShowMnemonic, button->text()), room.size());
        } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.lineWidth = 1;
            option.textAlignment = box->alignment();
            const QRect title =
                style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            // With a box 200 wide and a title starting at x 9, the room is 191 wide.
            const QSize need = metrics.size(Qt::TextShowMnemonic, box->title());
            // The style sizes the title to its text; its room ends where the box ends.
            problem = detail::Clipped(w, box->title(), need,
                                      QSize(box->width() - title.x(), title.height()));
        }
        // Widgets of other kinds leave `problem` empty and so add no line.
        if (!problem.isEmpty()) {
            clipped << problem;
        }
    }
    return clipped;
}

}  // namespace dotshift::testing
