#pragma once

#include <QByteArray>

class QWidget;

namespace dotshift {

// The desktop's startup notification on X11 for a start that handed its file to the copy
// already open. The window comes to the front under the start's id (_NET_STARTUP_ID: window
// managers that prevent focus stealing read the time of the launch from it), and the launch
// feedback (a busy pointer, a taskbar entry) is ended with a "remove" message. Nothing without
// an id or on another window system (Wayland has no such protocol for us to speak).
class StartupNotification {
public:
    // Before the window is raised: the id it is raised under.
    static void MarkWindow(QWidget* window, const QByteArray& startupId);
    // After: the launch is complete.
    static void Complete(QWidget* window, const QByteArray& startupId);
};

}  // namespace dotshift
