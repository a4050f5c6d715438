#pragma once

#include <chrono>

#include <QObject>

class QSocketNotifier;

namespace dotshift::platform {

// SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C in the terminal, the terminal closed)
// turned into a Qt signal on the event loop, so that the program can end as its exit command
// does: the run aborted and the settings written. One instance per process.
//
// That ending needs the event loop; when it does not come back within the grace time (the main
// thread stalled in a long piece of work), the process ends by the signal it received, as if it
// had never been caught.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Closing the windows and writing the small settings file takes well under a second; five
    // leave room for a slow disk and still end the program long before a session manager
    // resorts to SIGKILL (and before a user would).
    static constexpr std::chrono::seconds kGrace{5};

    explicit TerminationSignals(QObject* parent = nullptr, std::chrono::seconds grace = kGrace);
    ~TerminationSignals() override;

signals:
    void Received(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace dotshift::platform
