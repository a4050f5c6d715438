#pragma once

#include <QApplication>
#include <QStyleOption>
#include <QtTest>

namespace dotshift::testing {

// Presses a key as the keyboard does: on whatever widget has the focus.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus != nullptr, "no widget has the focus");
    QTest::keyClick(focus, key, modifiers);
}

inline void PressBacktab()
{
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
}

// Types text as the keyboard does, key by key, into the focused widget.
inline void Type(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus != nullptr, "no widget has the focus");
    QTest::keyClicks(focus, text);
}

// Text an input method (Mozc, Anthy) commits into the focused widget.
inline void CommitFromInputMethod(const QString& text)
{
    QVERIFY2(QApplication::focusWidget() != nullptr, "no widget has the focus");
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
}

// Waits until the window takes the keys. (qWaitForWindowActive also counts a dialog whose
// parent window is active.)
inline bool WaitUntilActive(const QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// When a modal box closes, the offscreen platform activates no window, where a window manager
// gives the activation back: do that, and the window's own focus widget has the focus again.
inline bool Reactivate(QWidget* window)
{
    window->activateWindow();
    return WaitUntilActive(window);
}

// Whether the widget has the focus and the style draws its focus frame.
inline bool FocusFrameShown(const QWidget* widget)
{
    QStyleOption option;
    option.initFrom(widget);
    return (option.state & QStyle::State_HasFocus) &&
           (option.state & QStyle::State_KeyboardFocusChange);
}

// Tabs on until the widget has the focus; false when a whole round did not reach it.
inline bool TabTo(const QWidget* target, int limit = 40)
{
    for (int i = 0; i < limit && QApplication::focusWidget() != target; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

}  // namespace dotshift::testing
