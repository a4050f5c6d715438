#pragma once

#include <QtGlobal>

namespace dotshift::platform {

// Keeps the screen saver away while a run works, through the session's screen saver service.
// Best effort: without a session bus nothing happens. The user's own setting is never changed.
class ScreenSaver {
public:
    ScreenSaver() = default;
    ~ScreenSaver();
    ScreenSaver(const ScreenSaver&) = delete;
    ScreenSaver& operator=(const ScreenSaver&) = delete;

    // false: inhibit it (once, however often asked); true: lift the inhibition.
    void SetActive(bool active);
    bool Inhibited() const noexcept { return cookie_ != 0; }

private:
    quint32 cookie_ = 0;
};

}  // namespace dotshift::platform
