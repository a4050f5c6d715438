#pragma once

#include <QUrl>

class QWidget;

namespace dotshift {

// The user manual in a window of the program's own, for desktops where no browser takes it.
// Not modal: the manual can stay open beside the main window. Escape or 閉じる closes it.
void ShowManualWindow(QWidget* parent, const QUrl& manual);

}  // namespace dotshift
