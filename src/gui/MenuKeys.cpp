/*
 * Opens the window's menus from the keyboard: by Alt with a menu's letter, by F10, and by pressing
 * and releasing Alt alone. The first two are shortcuts on the window, while the third needs an
 * application-wide event filter that remembers in lonelyAlt_ whether anything came between press
 * and release. All three end in Open, and F10 and the lone Alt take the first menu of the list.
 */
#include "gui/MenuKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace dotshift {

MenuKeys::MenuKeys(QMainWindow* window, std::vector<std::pair<QChar, QMenu*>> menus)
    : QObject(window), window_(window)
{
    for (const auto& [letter, menu] : menus) {
        if (first_ == nullptr) {
            first_ = menu;
        }
        // Qt's key codes for Latin letters equal their upper-case characters, so 'f' becomes 'F'
        // and the shortcut Alt+F.
        auto* shortcut = new QShortcut(
            QKeySequence(Qt::ALT | static_cast<Qt::Key>(letter.toUpper().unicode())), window);
        connect(shortcut, &QShortcut::activated, this, [this, menu = menu] { Open(menu); });
    }
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    connect(f10, &QShortcut::activated, this, [this] { Open(first_); });
    qApp->installEventFilter(this);
}

void MenuKeys::Open(QMenu* menu)
{
    // The menu is null for F10 or Alt when the list was empty. An open popup keeps the keyboard to
    // itself.
    if (menu == nullptr || QApplication::activePopupWidget() != nullptr) {
        return;
    }
    window_->menuBar()->setActiveAction(menu->menuAction());
    // As a menu opened from the keyboard does: its first item is chosen, so that Enter runs it.
    for (QAction* item : menu->actions()) {
        if (item->isEnabled() && item->isVisible() && !item->isSeparator()) {
            menu->setActiveAction(item);
            break;
        }
    }
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat is skipped, so holding Alt down leaves the state alone; a fresh press of
            // another key sets it to false.
            if (!key->isAutoRepeat()) {
                // Whether the press of Alt itself carries its modifier differs between systems.
                lonelyAlt_ = key->key() == Qt::Key_Alt &&
                             (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier &&
                             QApplication::activeWindow() == window_ &&
                             QApplication::activeModalWidget() == nullptr;
            }
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Alt && !key->isAutoRepeat() && lonelyAlt_) {
                lonelyAlt_ = false;
                Open(first_);
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            lonelyAlt_ = false;
            break;
        default:
            break;
    }
    // The filter only watches: Alt events still go on to their receivers.
    return QObject::eventFilter(watched, event);
}

}  // namespace dotshift
