#pragma once

class QAction;
class QWidget;

namespace dotshift {

// The file menu's commands that place the program on the desktop and in the file managers'
// "Open With" and "Send To": silent when done, a message naming the file when not.
void ConnectShortcutCommands(QWidget* window, QAction* desktopShortcut, QAction* sendTo);

}  // namespace dotshift
