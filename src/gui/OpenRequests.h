#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace dotshift {

class MainWindow;
namespace platform {
class SingleInstance;
}

// Files that later starts of the program hand over ("Open With" while it is open): the window
// comes to the front and takes the file as a dropped one. While a modal window is open the file
// waits for it to close, as a drop would have to.
class OpenRequests : public QObject {
    Q_OBJECT

public:
    OpenRequests(platform::SingleInstance& instance, MainWindow& window);

private:
    void Received(const QString& file, const QByteArray& startupId);
    void BringToFront(const QByteArray& startupId);
    void TakePendingFile();

    MainWindow& window_;
    QString pendingFile_;
    QTimer waitForModal_;
};

}  // namespace dotshift
