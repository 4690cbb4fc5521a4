/*
 * Turns a Unix signal into a Qt signal through a pipe. The handler only writes a byte, since
 * little else is allowed there, and a notifier on the read end emits shutdownRequested from the
 * event loop. install() must come first: reinstall() does nothing without the instance and its
 * pipe.
 */
#include "platform/ShutdownSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The pipe the handler writes the signal number to; the event loop reads it.
int pipeFds[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;
ShutdownSignals* instance = nullptr;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSignal(int sig)
{
    if (signalled)
        _exit(128 + sig); // the second signal: nothing more is waited for
    signalled = sig;
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = write(pipeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

ShutdownSignals::ShutdownSignals()
{
    // Non-blocking, so that a full pipe cannot hang the handler; close-on-exec, so that started
    // programs do not inherit it.
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ShutdownSignals::readPipe);
}

ShutdownSignals* ShutdownSignals::install()
{
    if (!instance)
        instance = new ShutdownSignals;
    reinstall();
    return instance;
}

void ShutdownSignals::reinstall()
{
    // Without a pipe the signals keep their earlier action instead of reaching a handler that
    // could not report them.
    if (!instance || pipeFds[1] < 0)
        return;
    struct sigaction act = {};
    act.sa_handler = onSignal;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    sigset_t unblock;
    sigemptyset(&unblock);
    for (int sig : kSignals) {
        sigaction(sig, &act, nullptr);
        sigaddset(&unblock, sig);
    }
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
}

bool ShutdownSignals::requested()
{
    return signalled != 0;
}

void ShutdownSignals::readPipe()
{
    unsigned char byte = 0;
    if (read(pipeFds[0], &byte, 1) != 1)
        return;
    notifier_->setEnabled(false); // only the first signal is answered here
    emit shutdownRequested(int(byte));
}
