/*
 * Answers a hand-over from a later start in two steps. The window comes to the front at once; a
 * file, if one was named, waits in a single slot until control is back in the event loop and no
 * modal window is open. While one is open, a 200 ms timer keeps looking.
 */
#include "gui/OpenRequests.h"

#include <QApplication>

#include "gui/MainWindow.h"
#include "gui/StartupNotification.h"
#include "platform/SingleInstance.h"

namespace dotshift {

OpenRequests::OpenRequests(platform::SingleInstance& instance, MainWindow& window) : window_(window)
{
    waitForModal_.setInterval(200);
    connect(&waitForModal_, &QTimer::timeout, this, &OpenRequests::TakePendingFile);
    connect(&instance, &platform::SingleInstance::OpenRequested, this, &OpenRequests::Received);
}

void OpenRequests::Received(const QString& file, const QByteArray& startupId)
{
    BringToFront(startupId);
    if (!file.isEmpty()) {
        pendingFile_ = file;  // a later hand-over replaces one still waiting
        // Not inside the socket's handler: taking the file may show a message.
        QTimer::singleShot(0, this, &OpenRequests::TakePendingFile);
    }
}

void OpenRequests::BringToFront(const QByteArray& startupId)
{
    if (window_.isMinimized()) {
        window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    }
    window_.show();
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr) {
        front = &window_;
    }
    StartupNotification::MarkWindow(front, startupId);
    front->raise();
    front->activateWindow();
    StartupNotification::Complete(front, startupId);
}

void OpenRequests::TakePendingFile()
{
    // Two hand-overs in quick succession queue two calls: the first takes the later file and the
    // second finds the slot empty.
    if (pendingFile_.isEmpty()) {
        waitForModal_.stop();
        return;
    }
    if (QApplication::activeModalWidget() != nullptr) {
        waitForModal_.start();
        return;
    }
    waitForModal_.stop();
    // Emptied before the file is taken: a hand-over arriving while a message is shown there fills
    // the slot anew, and clearing it afterwards would lose that file.
    const QString file = pendingFile_;
    pendingFile_.clear();
    window_.TakeDroppedFile(file);
}

}  // namespace dotshift
