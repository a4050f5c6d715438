#include "platform/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLockFile>

namespace dotshift::platform {

QString SingleInstance::LockPath(const QString& executableName)
{
    // Per user: another user's running program, or a lock left by their crash, never keeps
    // this user's from starting.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir(runtime).filePath(executableName + QStringLiteral(".lock"));
    }
    return QDir::temp().filePath(executableName + QStringLiteral("-") +
                                 QString::number(::getuid()) + QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString& executableName)
    : lock_(std::make_unique<QLockFile>(LockPath(executableName)))
{
    // A lock whose process is gone counts as stale at once; a live one never does.
    lock_->setStaleLockTime(0);
    first_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() = default;

}  // namespace dotshift::platform
