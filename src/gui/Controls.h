#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dotshift {

// The windows are drawn for a 12-pixel font; a larger font scales every place and size with it.
double FontScale(const QWidget* window);
QRect Scaled(QRect place, double scale);
int Scaled(int length, double scale);

// A line edit with its caption just above it, named for tests and screen readers.
QLineEdit* AddLabeledField(QWidget* parent, const char* objectName, const QString& caption,
                           QRect place);
// Places a field made by AddLabeledField and its caption; the caption takes the room its text
// needs, at least the field's width.
void PlaceLabeledField(QLineEdit* edit, QRect place);

// A push button that Enter and Space press when it has the focus, and only then.
QPushButton* AddButton(QWidget* parent, const char* objectName, const QString& caption, QRect place,
                       const QString& accessibleName = QString());
// Makes Enter press the button while it has the focus, as Space does; a dialog's default
// button plays no part.
void PressOnEnter(QAbstractButton* button);

// Moves the focus to the widget and marks it as the keyboard focus is marked (the focus frame),
// also when no key moved it.
void FocusVisibly(QWidget* widget);

// Only the checked button of the group is a Tab stop (the first while none is checked), so
// that Tab lands on the choice made; the arrow keys move between the buttons.
void TabStopOnChecked(QButtonGroup* group);

// The frame the window manager puts around the window; while the window is not yet framed, the
// frame of the window it belongs to, or else a common one.
QMargins WindowFrame(const QWidget* window);

// Centres the window on its parent's screen each time it is shown, its frame included, shrunk
// first where it is larger than that screen (FitToScreen).
void CentreOnScreenWhenShown(QWidget* window);

// The room a window's client area has on the screen it opens on (its own, or its parent's, or
// the primary one): the screen's free area less the window's frame.
QSize ClientRoomOnScreen(const QWidget* window);

// Shrinks a top-level window whose size, with its frame, is larger than its screen, so that it
// fits: its contents (panes, lists) take less room instead of running off the screen.
void FitToScreen(QWidget* window);

// A modal question with the warning icon, caption "警告" and the buttons "はい(&Y)" and
// "いいえ(&N)", the latter the default and Escape's: true for はい.
bool AskYesNoWarning(QWidget* parent, const QString& text, const QString& objectName = {});

// Places a top-level window's client area (its geometry()), moved as little as needed for the
// window with its frame to lie whole on one screen (the one that shows most of it, or the
// primary one).
void PlaceWindow(QWidget* window, const QRect& clientArea);

}  // namespace dotshift
