#pragma once

#include <QString>

class QAction;
class QWidget;

namespace dotshift {

// The help menu: the homepage (the manual, or the configured web address), a mail to the contact
// address, and the about box.
void ConnectHelpCommands(QWidget* window, QAction* homepage, QAction* mail, QAction* about);

// The mail item writes to this address; without one it is disabled and says why.
void ConfigureMailItem(QWidget* window, QAction* mail, const QString& address);

// "Dotshift Ver<version>": the maker's line, the operating system, the Qt version and the icon.
void ShowAboutBox(QWidget* parent);

}  // namespace dotshift
