#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <QCoreApplication>

#include "platform/TerminationSignals.h"

using namespace dotshift;

namespace {

enum class MainThread { RunsItsEventLoop, Stalls };

// A child process that installs the handlers, says it is ready and then either runs its event
// loop (ending cleanly, with status 0, when the signal arrives there) or never returns to it.
pid_t StartChild(MainThread mainThread)
{
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        int argc = 1;
        char name[] = "termination_child";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        platform::TerminationSignals terminations(nullptr, std::chrono::seconds(1));
        QObject::connect(&terminations, &platform::TerminationSignals::Received, &app,
                         [] { QCoreApplication::quit(); });
        [[maybe_unused]] const ssize_t written = ::write(ready[1], "r", 1);
        if (mainThread == MainThread::RunsItsEventLoop) {
            ::_exit(QCoreApplication::exec());
        }
        for (;;) {
            ::pause();  // a main thread busy elsewhere: the handler runs, the loop never does
        }
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return started ? child : -1;
}

// The child's wait status, or -1 when it has not ended within the bound (it is then killed).
int WaitBounded(pid_t child, std::chrono::seconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

TEST(TerminationSignals, EndCleanlyThroughTheEventLoop)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t child = StartChild(MainThread::RunsItsEventLoop);
        ASSERT_GT(child, 0);
        ::kill(child, number);
        const int status = WaitBounded(child, std::chrono::seconds(30));
        ASSERT_NE(status, -1) << "still running after signal " << number;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << number;
    }
}

TEST(TerminationSignals, EndTheProcessBySignalWhenTheEventLoopNeverComesBack)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t child = StartChild(MainThread::Stalls);
        ASSERT_GT(child, 0);
        ::kill(child, number);
        const int status = WaitBounded(child, std::chrono::seconds(30));
        ASSERT_NE(status, -1) << "still running after signal " << number;
        EXPECT_TRUE(WIFSIGNALED(status)) << "signal " << number;
        EXPECT_EQ(WTERMSIG(status), number);
    }
}

}  // namespace
