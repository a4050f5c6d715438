// Windows on a screen with a window manager, which places and frames them a moment after they
// are shown.
#pragma once

#include <QDebug>
#include <QtTest>

namespace dotshift::testing {

// Waits until the window is on the screen and the window manager is done with it: its place
// stays the same for a while. Says what went wrong, if anything.
inline bool Settled(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window, 10000)) {
        qWarning() << window->objectName() << "was not shown";
        return false;
    }
    QRect last;
    int same = 0;
    for (int i = 0; i < 200 && same < 3; ++i) {
        QTest::qWait(50);
        same = window->frameGeometry() == last ? same + 1 : 0;
        last = window->frameGeometry();
    }
    if (same < 3) {
        qWarning() << window->objectName() << "kept moving, last at" << last;
    }
    return same >= 3;
}

}  // namespace dotshift::testing
