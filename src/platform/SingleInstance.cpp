#include "platform/SingleInstance.h"

#include <QDir>
#include <QLockFile>

namespace dotshift::platform {

QString SingleInstance::LockPath(const QString& executableName)
{
    return QDir::temp().filePath(executableName + QStringLiteral(".lock"));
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
