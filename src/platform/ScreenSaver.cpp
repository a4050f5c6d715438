/*
 * Asks the session bus's org.freedesktop.ScreenSaver service to hold the screen saver off, and
 * later to let it go. SetActive(false) keeps the cookie that Inhibit returns; SetActive(true),
 * which the destructor also calls, hands it back through UnInhibit. A cookie of 0 stands for
 * "nothing held".
 */
#include "platform/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace dotshift::platform {

namespace {

constexpr int kTimeoutMs = 500;

bool Call(const char* method, const QList<QVariant>& args, quint32* cookie)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                         QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (!saver.isValid()) {
        return false;
    }
    saver.setTimeout(kTimeoutMs);
    const QDBusMessage reply = saver.callWithArgumentList(QDBus::Block, method, args);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return false;
    }
    if (cookie != nullptr && !reply.arguments().isEmpty()) {
        *cookie = reply.arguments().constFirst().toUInt();
    }
    return true;
}

}  // namespace

ScreenSaver::~ScreenSaver()
{
    SetActive(true);
}

void ScreenSaver::SetActive(bool active)
{
    if (active) {
        if (cookie_ != 0) {
            // The result is ignored: the cookie is forgotten even when the call fails, so that a
            // later SetActive(false) can ask anew.
            Call("UnInhibit", {cookie_}, nullptr);
            cookie_ = 0;
        }
        return;
    }
    if (cookie_ == 0) {
        quint32 cookie = 0;
        if (Call("Inhibit", {QStringLiteral("Dotshift"), QStringLiteral("NCデータ変換中")},
                 &cookie)) {
            // After a failed call cookie_ stays 0, and the next SetActive(false) tries again.
            cookie_ = cookie;
        }
    }
}

}  // namespace dotshift::platform
