#pragma once

#include <QObject>

class QSocketNotifier;

namespace dotshift::platform {

// SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C in the terminal, the terminal closed)
// turned into a Qt signal on the event loop, so that the program can end as its exit command
// does: the run aborted and the settings written. One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void Received(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace dotshift::platform
