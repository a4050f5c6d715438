#include "platform/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace dotshift::platform {

namespace {

// "DOTSHIFT-OPEN1", the length of the path in UTF-8 as 4 bytes big-endian, the path.
constexpr char kMagic[] = "DOTSHIFT-OPEN1";
constexpr int kMagicSize = sizeof(kMagic) - 1;
constexpr int kHeaderSize = kMagicSize + 4;
// Far above any path the system can open; keeps a stray client from filling the memory.
constexpr quint32 kLongestPath = 64 * 1024;
constexpr char kAnswer[] = "OK";
// A client that sends nothing usable for this long is dropped.
constexpr int kIdleMilliseconds = 5000;

QString RuntimeFile(const QString& executableName, const QString& suffix)
{
    // Per user: another user's running program, or a lock left by their crash, never keeps
    // this user's from starting.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir(runtime).filePath(executableName + suffix);
    }
    return QDir::temp().filePath(executableName + QStringLiteral("-") +
                                 QString::number(::getuid()) + suffix);
}

// Only the same user may hand over a file; the socket's permissions say so too.
bool PeerIsThisUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                        &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

void Drop(QLocalSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}

}  // namespace

QByteArray HandOverMessage(const QString& file, const QByteArray& startupId)
{
    QByteArray path = file.toUtf8();
    if (!startupId.isEmpty() && !startupId.contains('\0')) {
        path += '\0' + startupId;
    }
    QByteArray message(kMagic, kMagicSize);
    const auto size = static_cast<quint32>(path.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        message.append(static_cast<char>((size >> shift) & 0xFF));
    }
    return message + path;
}

HandOverParse ParseHandOverMessage(const QByteArray& received, QString* file, QByteArray* startupId)
{
    const qsizetype magicPart = std::min<qsizetype>(received.size(), kMagicSize);
    if (received.left(magicPart) != QByteArray(kMagic, magicPart)) {
        return HandOverParse::Invalid;
    }
    if (received.size() < kHeaderSize) {
        return HandOverParse::Incomplete;
    }
    quint32 size = 0;
    for (int i = 0; i < 4; ++i) {
        size = (size << 8) | static_cast<unsigned char>(received[kMagicSize + i]);
    }
    if (size > kLongestPath || received.size() > kHeaderSize + qsizetype{size}) {
        return HandOverParse::Invalid;
    }
    if (received.size() < kHeaderSize + qsizetype{size}) {
        return HandOverParse::Incomplete;
    }
    const QByteArray payload = received.mid(kHeaderSize);
    const qsizetype nul = payload.indexOf('\0');
    *file = QString::fromUtf8(nul < 0 ? payload : payload.left(nul));
    if (startupId != nullptr) {
        *startupId = nul < 0 ? QByteArray() : payload.mid(nul + 1);
    }
    return HandOverParse::Complete;
}

QString SingleInstance::LockPath(const QString& executableName)
{
    return RuntimeFile(executableName, QStringLiteral(".lock"));
}

QString SingleInstance::ServerPath(const QString& executableName)
{
    return RuntimeFile(executableName, QStringLiteral(".socket"));
}

SingleInstance::SingleInstance(const QString& executableName, QObject* parent)
    : QObject(parent),
      executableName_(executableName),
      lock_(std::make_unique<QLockFile>(LockPath(executableName)))
{
    // A lock whose process is gone counts as stale at once; a live one never does.
    lock_->setStaleLockTime(0);
    first_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryLockAgain()
{
    if (!first_) {
        first_ = lock_->tryLock(0);
    }
    return first_;
}

bool SingleInstance::Listen()
{
    if (!first_ || server_ != nullptr) {
        return server_ != nullptr;
    }
    const QString path = ServerPath(executableName_);
    // Holding the lock, a socket file left there is a crashed copy's.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    return true;
}

void SingleInstance::AcceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            Drop(socket);
            continue;
        }
        QTimer::singleShot(kIdleMilliseconds, socket, [socket] { Drop(socket); });
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            received->append(socket->readAll());
            QString file;
            QByteArray startupId;
            switch (ParseHandOverMessage(*received, &file, &startupId)) {
                case HandOverParse::Incomplete:
                    return;
                case HandOverParse::Invalid:
                    Drop(socket);
                    return;
                case HandOverParse::Complete:
                    // Answer first: what the window does with the file may wait for the user.
                    socket->write(kAnswer);
                    socket->flush();
                    socket->disconnectFromServer();
                    emit OpenRequested(file, startupId);
                    return;
            }
        });
    }
}

bool SingleInstance::HandOver(const QString& file, std::chrono::milliseconds timeout,
                              const QByteArray& startupId) const
{
    const QString path = ServerPath(executableName_);
    const QByteArray message = HandOverMessage(file, startupId);
    const QDeadlineTimer deadline(timeout);
    // The first copy may still be starting: try again until the time is up.
    while (!deadline.hasExpired()) {
        // Only a socket of this user's (a folder in /tmp is shared with others).
        const QFileInfo socketFile(path);
        if (socketFile.exists() && socketFile.ownerId() == ::getuid()) {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
                socket.write(message);
                QByteArray answer;
                while (answer.size() < qsizetype{sizeof(kAnswer) - 1} &&
                       socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                    answer += socket.readAll();
                }
                return answer.startsWith(kAnswer);
            }
        }
        QThread::msleep(50);
    }
    return false;
}

}  // namespace dotshift::platform
