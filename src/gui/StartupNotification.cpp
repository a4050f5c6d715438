/*
 * Speaks to the X server over Qt's own connection, to put a property on a window and to send a
 * text to the root window. Both public methods do nothing without an X11 connection, a window or
 * an id, so callers need not ask which platform they run on. Atoms are looked up by name at each
 * use, and a failed lookup ends the operation before anything is sent.
 */
#include "gui/StartupNotification.h"

#include <xcb/xcb.h>

#include <cstring>

#include <QGuiApplication>
#include <QWidget>

namespace dotshift {

namespace {

// Null on another platform, such as Wayland, or before the application object exists. The
// connection belongs to Qt and must not be closed here.
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // Waits for the server's answer, one round trip per name. The 0 for only_if_exists has the
    // server create an atom it does not know yet.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    // xcb allocates replies with malloc and leaves them to the caller to free.
    std::free(reply);
    return atom;
}

xcb_window_t RootOf(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen != nullptr ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

// A startup message goes to the root window as client messages of 20 bytes each: the first of
// type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, the text ending in a NUL.
void SendStartupMessage(xcb_connection_t* connection, xcb_window_t sender, const QByteArray& text)
{
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    const xcb_window_t root = RootOf(connection);
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) {
        return;
    }
    const QByteArray message = text + '\0';
    // A text of 30 bytes makes 31 with its NUL and goes out as pieces of 20 and 11. The event is
    // zeroed each time, so the rest of the last piece is zeros, and the min keeps the copy inside
    // the message.
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + at,
                    static_cast<std::size_t>(std::min<qsizetype>(20, message.size() - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    // xcb only queues requests; without a flush they could wait in the buffer.
    xcb_flush(connection);
}

// Values of the message are quoted where they hold a blank, a quote or a backslash.
QByteArray QuotedValue(const QByteArray& value)
{
    // The quotes go around every value, needed or not: a"b becomes "a\"b".
    QByteArray quoted = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

void StartupNotification::MarkWindow(QWidget* window, const QByteArray& startupId)
{
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || startupId.isEmpty() || window == nullptr) {
        return;
    }
    // The property belongs on the top-level window, not on a child; winId() creates the native
    // window if there is none yet.
    const auto id = static_cast<xcb_window_t>(window->window()->winId());
    const xcb_atom_t property = Atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) {
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, utf8, 8,
                        static_cast<std::uint32_t>(startupId.size()), startupId.constData());
    xcb_flush(connection);
}

void StartupNotification::Complete(QWidget* window, const QByteArray& startupId)
{
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || startupId.isEmpty() || window == nullptr) {
        return;
    }
    SendStartupMessage(connection, static_cast<xcb_window_t>(window->window()->winId()),
                       "remove: ID=" + QuotedValue(startupId));
}

}  // namespace dotshift
