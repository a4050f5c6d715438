#pragma once

#include <functional>

#include <QString>
#include <QUrl>

class QObject;

namespace dotshift::platform {

// Opens an address with the desktop's opener, xdg-open, and answers once that has said whether
// it found a program for it: `opened` false with the reason when it did not (no browser
// installed, no mail program). xdg-open may wait while the program it started runs; after a
// few seconds without an answer the address counts as opened, and the opener is left running.
// The answer comes on the event loop, never before this returns, and only while `context` lives.
void OpenWithDesktop(const QUrl& address, QObject* context,
                     std::function<void(bool opened, const QString& reason)> answer);

}  // namespace dotshift::platform
