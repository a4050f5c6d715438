// A second start that hands its file to the open window, on X11 with a window manager: the
// window comes to the front under the start's id and the desktop's launch feedback is ended.
// A listener on the root window reads what the program says there.
#include <xcb/xcb.h>

#include <QLineEdit>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "gui/MainWindow.h"
#include "gui/OpenRequests.h"
#include "platform/SingleInstance.h"
#include "support/TempDir.h"
#include "support/TestProgram.h"

using namespace dotshift;
using namespace dotshift::testing;
using Program = dotshift::testing::TestProgram;

namespace {

// Asks the server for the atom of a name, creating it if it does not exist yet (the 0 is
// only_if_exists). Waits for the reply, and gives XCB_ATOM_NONE when there is none.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The startup messages sent to the root window, as the desktop's launcher reads them.
class RootListener {
public:
    // Opens a connection of its own, apart from the one Qt uses. The listener must exist before
    // the handover, since the server does not keep events for clients that select them later.
    RootListener() : connection_(xcb_connect(nullptr, nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Launch messages are sent to the root window with the property change mask, so selecting
        // that mask is what delivers them here.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        begin_ = Atom(connection_, "_NET_STARTUP_INFO_BEGIN");
        more_ = Atom(connection_, "_NET_STARTUP_INFO");
        xcb_flush(connection_);
    }
    ~RootListener() { xcb_disconnect(connection_); }

    // Reads what has come; complete messages end up in `messages`.
    void Poll()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit of response_type marks events made with SendEvent, as these messages
            // are. Without masking it off, the comparison would not match them.
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == begin_) {
                    // A begin message starts a new text, so an unfinished earlier one is dropped.
                    partial_.clear();
                }
                if (message->type == begin_ || message->type == more_) {
                    // A client message carries 20 bytes, so longer texts arrive in pieces and a
                    // NUL byte marks the end. The 41 characters expected in the test below take
                    // three: 20, 20, then the closing quote followed by the NUL. A text of exactly
                    // 40 would end with a piece that starts with the NUL and adds nothing.
                    const QByteArray piece(reinterpret_cast<const char*>(message->data.data8), 20);
                    const qsizetype end = piece.indexOf('\0');
                    partial_ += end < 0 ? piece : piece.left(end);
                    if (end >= 0) {
                        messages << QString::fromUtf8(partial_);
                        partial_.clear();
                    }
                }
            }
            // xcb hands over ownership of each event, whether or not it was of interest.
            std::free(event);
        }
    }

    // Reads a property of any type, up to 256 four-byte units (1024 bytes). A missing property and
    // a failed request both give an empty array.
    QByteArray StringProperty(xcb_window_t window, const char* name)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, Atom(connection_, name), XCB_ATOM_ANY, 0, 256),
            nullptr);
        QByteArray value;
        if (reply != nullptr) {
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
            std::free(reply);
        }
        return value;
    }

    QStringList messages;

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t begin_ = 0;
    xcb_atom_t more_ = 0;
    // Text gathered so far; it outlives a Poll() call, so a message may be spread over several
    // polls.
    QByteArray partial_;
};

}  // namespace

class StartupNotificationTest : public QObject {
    Q_OBJECT

private slots:
    void handedOverStartComesToTheFrontAndEndsItsFeedback()
    {
        TempDir dir;
        const std::string file = dir.Write("handed.nc", "X1");
        Program program(QString::fromStdString(dir.Path("dotshift.INI")));
        program.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(program.main.get()));

        // The process id in the name keeps test runs going on at the same time from meeting each
        // other's instance.
        const QString name =
            QStringLiteral("dotshift-startup-test-%1").arg(QCoreApplication::applicationPid());
        platform::SingleInstance first(name);
        QVERIFY(first.IsFirst());
        QVERIFY(first.Listen());
        OpenRequests requests(first, *program.main);
        RootListener listener;

        // The second start, as main() makes it, on a thread of its own: it waits for the answer.
        const QByteArray id = "dotshift-test-42_TIME1234567";
        // -1 means no answer yet, 0 refused, 1 accepted. Atomic because the second thread writes
        // it while this one polls.
        std::atomic<int> handedOver = -1;
        std::thread second([&] {
            handedOver =
                first.HandOver(QString::fromStdString(file), std::chrono::seconds(10), id) ? 1 : 0;
        });
        // Retrying keeps this thread's event loop running, so that the handover can be answered;
        // joining straight away would block it. The 15 seconds outlast the 10 given to HandOver,
        // so a handover that gives up shows as 0 below.
        QTRY_VERIFY_WITH_TIMEOUT(handedOver != -1, 15000);
        second.join();
        QCOMPARE(handedOver.load(), 1);

        // The comma expression polls the connection again on every retry before looking at the
        // messages.
        QTRY_VERIFY_WITH_TIMEOUT((listener.Poll(), !listener.messages.isEmpty()), 10000);
        // Comparing the whole list also catches a second or different message.
        QCOMPARE(listener.messages,
                 QStringList{QStringLiteral("remove: ID=\"%1\"").arg(QString::fromLatin1(id))});
        const auto window = static_cast<xcb_window_t>(program.main->window()->winId());
        QCOMPARE(listener.StringProperty(window, "_NET_STARTUP_ID"), id);
        // Retried, since the path may reach the edit field after the launch message has been seen.
        QTRY_COMPARE(program.Find<QLineEdit>(QStringLiteral("sourcePathEdit"))->text(),
                     QString::fromStdString(file));
    }
};

QTEST_MAIN(StartupNotificationTest)
#include "StartupNotificationTest.moc"
