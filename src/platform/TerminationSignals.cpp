#include "platform/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <QSocketNotifier>

namespace dotshift::platform {

namespace {

constexpr int kTerminations[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
unsigned g_graceSeconds = 0;
volatile std::sig_atomic_t g_received = 0;  // the first termination signal, 0 before one came

// Ends the process by the signal itself, so that whoever waits for it sees "killed by SIGTERM".
[[noreturn]] void EndBy(int number)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), number);  // delivered to this thread before kill returns
    ::_exit(128 + number);
}

// Only async-signal-safe calls here; the clean ending runs on the event loop. The grace timer
// ends the program when the event loop does not come back in time (a stalled main thread); it is
// armed once, so that further signals never put the end off.
void OnSignal(int number)
{
    if (g_received == 0) {
        g_received = number;
        ::alarm(g_graceSeconds);
    }
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

void OnGraceOver(int)
{
    if (g_received != 0) {
        EndBy(g_received);
    }
}

void Install(int number, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(number, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent, std::chrono::seconds grace)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(g_pipe[0], &byte, 1) == 1) {
            emit Received(byte);
        }
    });
    g_graceSeconds = static_cast<unsigned>(std::max<long long>(grace.count(), 1));
    g_received = 0;
    Install(SIGALRM, OnGraceOver, 0);
    for (const int number : kTerminations) {
        Install(number, OnSignal, SA_RESTART);
    }
}

TerminationSignals::~TerminationSignals()
{
    for (const int number : kTerminations) {
        Install(number, SIG_DFL, 0);
    }
    // Once a termination came, the grace timer stays armed: the rest of the ending is bounded too.
    if (g_received == 0) {
        Install(SIGALRM, SIG_DFL, 0);
    }
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace dotshift::platform
