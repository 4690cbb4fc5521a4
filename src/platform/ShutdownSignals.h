#pragma once

#include <QObject>

class QSocketNotifier;

// The end of the session, the terminal and `kill`: SIGTERM, SIGINT and SIGHUP
// are taken by the program itself and turned into a queued request that the
// event loop answers by closing as the close command does. A second signal
// while the first is being answered ends the process at once.
class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    // Creates the one instance (or returns it) and takes the signals.
    static ShutdownSignals* install();
    // Takes the signals again: a library may have put its own handlers in
    // place (the database client does when it first attaches).
    static void reinstall();
    // Whether a signal came.
    static bool requested();

signals:
    // Sent from the event loop, once, for the first signal.
    void shutdownRequested(int signal);

private:
    ShutdownSignals();
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};
