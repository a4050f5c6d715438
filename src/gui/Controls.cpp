/*
 * Helpers for windows laid out by pixel: they scale lengths with the font, build captioned fields
 * and buttons, steer keyboard focus and keep windows on the screen. Added behaviour lives in event
 * filters that are children of the widget they watch and are deleted with it. The window functions
 * work on client areas and use WindowFrame to allow for the title bar and borders. A field finds
 * its label again by object name.
 */
#include "gui/Controls.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace dotshift {

namespace {

// The font height at which FontScale gives 1; a font of 18 pixels gives 1.5.
constexpr double kDesignFontPixels = 12.0;

// Enter and the keypad's Enter press the focused button.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QAbstractButton* button) : QObject(button), button_(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != button_ || event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter arrives with KeypadModifier set, so that bit is dropped before the
        // test; Enter with Ctrl, Shift or Alt is left to others.
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            modifiers != Qt::NoModifier) {
            return false;
        }
        if (button_->isEnabled()) {
            button_->click();
        }
        // The key is consumed even when the button is disabled, so it does not go on to the
        // dialog.
        return true;
    }

private:
    QAbstractButton* button_;
};

// Leaves the group a single Tab stop: the checked button, or the first when none is checked, so
// that Tab can still get in. The others take focus by mouse only.
void UpdateTabStops(QButtonGroup* group)
{
    const QList<QAbstractButton*> buttons = group->buttons();
    QAbstractButton* stop = group->checkedButton();
    if (stop == nullptr && !buttons.isEmpty()) {
        stop = buttons.constFirst();
    }
    for (QAbstractButton* button : buttons) {
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

class CentreOnShow : public QObject {
public:
    explicit CentreOnShow(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            // Shrinking comes first, because the centre is worked out from the final size.
            FitToScreen(window_);
            const QWidget* parent = window_->parentWidget();
            const QScreen* screen = parent != nullptr ? parent->screen() : window_->screen();
            if (screen == nullptr) {
                screen = QGuiApplication::primaryScreen();
            }
            const QMargins frame = WindowFrame(window_);
            const QSize outer = window_->size().grownBy(frame);
            const QRect area = screen->geometry();
            // On a screen 1920 wide starting at x 0, an outer width of 400 gives x = 760.
            const QPoint frameAt(area.x() + (area.width() - outer.width()) / 2,
                                 area.y() + (area.height() - outer.height()) / 2);
            // setGeometry places the client area, so the frame's left and top are added to the
            // frame's position.
            window_->setGeometry(
                QRect(frameAt + QPoint(frame.left(), frame.top()), window_->size()));
        }
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

// A window that has no frame yet borrows that of the nearest window above it in the parent chain,
// which is usually on the screen already.
QMargins WindowFrame(const QWidget* window)
{
    for (const QWidget* w = window->window(); w != nullptr;
         w = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr) {
        const QRect frame = w->frameGeometry();
        const QRect client = w->geometry();
        if (frame != client) {
            return {client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom()};
        }
    }
    // No frame known yet (or none at all, offscreen): assume a common one, so that a window kept
    // on the screen by it shows its title bar.
    return QGuiApplication::platformName() == QLatin1String("offscreen") ? QMargins()
                                                                         : QMargins(1, 30, 1, 1);
}

double FontScale(const QWidget* window)
{
    // pixelSize is -1 for a font set in points; the scale is then 1. Fonts below the design size
    // do not shrink the layout either.
    const int pixels = window->font().pixelSize();
    return pixels > 0 ? std::max(1.0, pixels / kDesignFontPixels) : 1.0;
}

int Scaled(int length, double scale)
{
    return static_cast<int>(std::lround(length * scale));
}

QRect Scaled(QRect place, double scale)
{
    // Position and size are rounded separately, so edges can shift by a pixel: x 1 and width 1 at
    // 1.5 become 2 and 2, ending at 4 and not at 3.
    return {Scaled(place.x(), scale), Scaled(place.y(), scale), Scaled(place.width(), scale),
            Scaled(place.height(), scale)};
}

QLineEdit* AddLabeledField(QWidget* parent, const char* objectName, const QString& caption,
                           QRect place)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Label"));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setAccessibleName(caption);
    label->setBuddy(edit);
    // Needs the parent and both object names in place, since it looks the label up by name.
    PlaceLabeledField(edit, place);
    return edit;
}

void PlaceLabeledField(QLineEdit* edit, QRect place)
{
    edit->setGeometry(place);
    auto* label =
        edit->parentWidget()->findChild<QLabel*>(edit->objectName() + QStringLiteral("Label"));
    if (label == nullptr) {
        return;
    }
    const QSize text = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
    // The label ends one pixel above the field. For a field 20 high and text 15 high, the height
    // is max(14, 16) = 16 and the label starts 17 above the field.
    const int height = std::max(place.height() * 7 / 10, text.height() + 1);
    label->setGeometry(place.x(), place.y() - height - 1, std::max(place.width(), text.width() + 2),
                       height);
}

QPushButton* AddButton(QWidget* parent, const char* objectName, const QString& caption, QRect place,
                       const QString& accessibleName)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(accessibleName.isEmpty() ? caption : accessibleName);
    button->setGeometry(place);
    // Otherwise a dialog could make this its default button and press it on Enter typed in another
    // widget.
    button->setAutoDefault(false);
    PressOnEnter(button);
    return button;
}

void PressOnEnter(QAbstractButton* button)
{
    // The button becomes the filter's parent and deletes it.
    new EnterPresses(button);
}

void FocusVisibly(QWidget* widget)
{
    // Styles may draw the focus mark only after the keyboard has moved the focus; this attribute
    // makes the window count as such.
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    widget->setFocus(Qt::OtherFocusReason);
    // Repaints a widget that already had the focus, for which setFocus changes nothing.
    widget->update();
}

// Call it once the group has its buttons: one added later is not made auto-exclusive here.
void TabStopOnChecked(QButtonGroup* group)
{
    // The arrow keys reach buttons that are no Tab stop only within an auto-exclusive set; the
    // group still decides what may be checked.
    for (QAbstractButton* button : group->buttons()) {
        button->setAutoExclusive(true);
    }
    UpdateTabStops(group);
    // Moving the check toggles two buttons and so runs this twice; the stops are worked out afresh
    // each time, so the last run settles them.
    QObject::connect(group, &QButtonGroup::buttonToggled, group,
                     [group] { UpdateTabStops(group); });
}

void CentreOnScreenWhenShown(QWidget* window)
{
    new CentreOnShow(window);
}

namespace {

// Moves the rectangle, never resizing it, into the free area of the screen that shows the largest
// part of it, or of the primary screen when none shows any.
QRect KeepOnScreen(const QRect& outer)
{
    QScreen* best = QGuiApplication::primaryScreen();
    long bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(outer);
        const long area = shown.isEmpty() ? 0L : static_cast<long>(shown.width()) * shown.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (best == nullptr) {
        return outer;
    }
    const QRect area = best->availableGeometry();
    // QRect's right() is the last pixel inside, hence the + 1: in an area from 0 to 1919, a width
    // of 400 allows x up to 1520. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp does not allow; a window too wide starts at the left edge.
    const int x =
        std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y =
        std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    return {QPoint(x, y), outer.size()};
}

}  // namespace

QSize ClientRoomOnScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr && window->parentWidget() != nullptr) {
        screen = window->parentWidget()->screen();
    }
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        // With no screen at all there is no limit, so FitToScreen leaves the window as it is.
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    }
    // Before the window manager has framed the window its frame is a guess, and the frames of
    // windows of different kinds differ by a pixel or two: keep a little spare.
    const bool framed = window->frameGeometry() != window->geometry();
    const int spare = framed ? 0 : 4;
    const QMargins frame = WindowFrame(window) + QMargins(spare, spare, spare, spare);
    return screen->availableGeometry().size().shrunkBy(frame);
}

void FitToScreen(QWidget* window)
{
    const QSize room = ClientRoomOnScreen(window);
    const QSize size = window->size();
    if (size.width() <= room.width() && size.height() <= room.height()) {
        return;
    }
    // The minimum is lowered first, as resize does not go below it.
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    window->resize(size.boundedTo(room));
}

bool AskYesNoWarning(QWidget* parent, const QString& text, const QString& objectName)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), text, QMessageBox::NoButton,
                    parent);
    box.setObjectName(objectName);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    // Enter on opening, Escape and closing the box all count as No, so only a deliberate Yes
    // returns true.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void PlaceWindow(QWidget* window, const QRect& clientArea)
{
    const QMargins frame = WindowFrame(window);
    // The same margins are added and taken off again, so a client area that already fits comes
    // back unchanged even when the frame is a guess.
    const QRect outer = KeepOnScreen(clientArea.marginsAdded(frame));
    // The client area is placed, not the frame: the frame is not known before the window manager
    // has put it on, and a window placed by one and stored by the other creeps.
    window->setGeometry(outer.marginsRemoved(frame));
}

}  // namespace dotshift
