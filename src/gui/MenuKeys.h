#pragma once

#include <QChar>
#include <QObject>
#include <utility>
#include <vector>

class QMainWindow;
class QMenu;

namespace dotshift {

// The menu bar from the keyboard, where the captions carry no "&" letter of their own: Alt and a
// letter opens its menu, and F10 or Alt pressed and let go alone opens the first one, so that
// the highlight shows where the keyboard is. Lives as long as the window.
class MenuKeys : public QObject {
public:
    MenuKeys(QMainWindow* window, std::vector<std::pair<QChar, QMenu*>> menus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(QMenu* menu);

    QMainWindow* window_;
    QMenu* first_ = nullptr;
    bool lonelyAlt_ = false;  // Alt is down and nothing else came since
};

}  // namespace dotshift
