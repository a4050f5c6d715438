/*
 * Starts xdg-open as a child process and passes its outcome to the caller's callback. Three events
 * can settle the answer: a failed start, the end of the process, or the time limit. The first one
 * to come is reported and later ones are dropped, while the process object deletes itself once the
 * process has ended or failed to start.
 */
#include "platform/DesktopOpener.h"

#include <memory>

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace dotshift::platform {

namespace {

constexpr int kAnswerWaitMs = 5000;

// What xdg-open's exit status means, in the program's words.
QString OpenerFailure(int exitStatus)
{
    switch (exitStatus) {
        case 2:
            return QStringLiteral("ファイルがありません");
        case 3:
            return QStringLiteral("開くためのプログラム (ブラウザなど) が見つかりません");
        default:
            return QStringLiteral("xdg-open が失敗しました (終了コード %1)").arg(exitStatus);
    }
}

}  // namespace

void OpenWithDesktop(const QUrl& address, QObject* context,
                     std::function<void(bool opened, const QString& reason)> answer)
{
    // Owned by the application, not by the window: a browser that xdg-open waits for must not be
    // ended with the window.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    // On the heap and shared, because each connection below holds its own copy of reply and all
    // must see the same flag.
    auto answered = std::make_shared<bool>(false);
    QPointer<QObject> receiver(context);
    auto reply = [answered, receiver, answer](bool opened, const QString& reason) {
        if (*answered) {
            return;
        }
        *answered = true;
        // The pointer turns null when the context is destroyed, and the answer is then dropped.
        if (receiver) {
            answer(opened, reason);
        }
    };
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, reply](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             reply(false, QStringLiteral("xdg-open が見つかりません"));
                             // After a failed start finished is not emitted, so the object is
                             // deleted here. A crash does emit it and is answered there.
                             opener->deleteLater();
                         }
                     });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, reply](int exitStatus, QProcess::ExitStatus how) {
                         if (how == QProcess::NormalExit && exitStatus == 0) {
                             reply(true, {});
                         } else {
                             reply(false, how == QProcess::NormalExit
                                              ? OpenerFailure(exitStatus)
                                              : QStringLiteral("xdg-open が異常終了しました"));
                         }
                         opener->deleteLater();
                     });
    // Bound to opener, so the timer does nothing once that is deleted.
    QTimer::singleShot(kAnswerWaitMs, opener, [reply] { reply(true, {}); });
    const QString argument =
        address.isLocalFile() ? address.toLocalFile() : address.toString(QUrl::FullyEncoded);
    opener->start(QStringLiteral("xdg-open"), {argument});
}

}  // namespace dotshift::platform
