#pragma once

#include <memory>

#include <QString>

class QLockFile;

namespace dotshift::platform {

// Keeps a second copy of the program from starting for the same user: a lock in the user's
// runtime folder named after the executable's file name. A lock left behind by a crashed process
// is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& executableName);
    ~SingleInstance();

    // True when this process holds the lock, false when another live instance does.
    bool IsFirst() const noexcept { return first_; }

    static QString LockPath(const QString& executableName);

private:
    std::unique_ptr<QLockFile> lock_;
    bool first_ = false;
};

}  // namespace dotshift::platform
