#pragma once

#include <chrono>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

namespace dotshift::platform {

// Keeps a second copy of the program from starting for the same user: a lock in the user's
// runtime folder named after the executable's file name. A lock left behind by a crashed process
// is taken over. The first copy listens on a local socket beside the lock, through which a
// second start hands over its file ("Open With" while the program is open).
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& executableName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process holds the lock, false when another live instance does.
    bool IsFirst() const noexcept { return first_; }

    // The first copy: starts taking hand-overs. False when the socket cannot be made.
    bool Listen();

    // A later copy: hands the file (empty for none) to the first and waits for its answer. False
    // when no first copy answered within the time; then this one is to start on its own. The
    // desktop's startup id of this start (DESKTOP_STARTUP_ID), if any, goes along: the first copy
    // comes to the front under it and ends the desktop's launch feedback.
    bool HandOver(const QString& file, std::chrono::milliseconds timeout,
                  const QByteArray& startupId = {}) const;

    // Tries the lock once more (the first copy may have ended meanwhile); true when held.
    bool TryLockAgain();

    static QString LockPath(const QString& executableName);
    static QString ServerPath(const QString& executableName);

signals:
    // A second start handed over this file (empty: it named none) and its startup id (empty:
    // none); the first comes to the front.
    void OpenRequested(const QString& file, const QByteArray& startupId);

private:
    void AcceptConnections();

    QString executableName_;
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
    QLocalServer* server_ = nullptr;
};

// The message of a hand-over, and reading it back from the bytes received so far. A startup id
// follows the path after a NUL, which no path holds.
QByteArray HandOverMessage(const QString& file, const QByteArray& startupId = {});
enum class HandOverParse { Incomplete, Complete, Invalid };
HandOverParse ParseHandOverMessage(const QByteArray& received, QString* file,
                                   QByteArray* startupId = nullptr);

}  // namespace dotshift::platform
