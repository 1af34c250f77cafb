/*
 * Turns SIGINT and SIGTERM into a call on the event loop. A Unix socket pair is made; the signal
 * handler writes one byte to one end, and a QSocketNotifier on the other end reads it and runs the
 * handler on the application's thread. Without an application object, or after a successful
 * earlier call, install does nothing.
 */
#include "QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Index 0 is watched by the notifier and index 1 is written by onSignal. A value of -1 means
// nothing is installed.
int s_signalSocket[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only an async-signal-safe write here; the event loop does the rest.
    [[maybe_unused]] const auto written = ::write(s_signalSocket[1], &byte, 1);
}

} // namespace

namespace QuitSignals {

void install(std::function<void()> handler)
{
    QCoreApplication *app = QCoreApplication::instance();
    // A read end that is open marks an earlier successful install.
    if (!app || s_signalSocket[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalSocket) != 0) {
        // Reset so that a later call can try again.
        s_signalSocket[0] = s_signalSocket[1] = -1;
        return;
    }
    if (!handler)
        handler = [] { QCoreApplication::quit(); };
    auto *notifier = new QSocketNotifier(s_signalSocket[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [handler] {
        char byte;
        // Takes the byte onSignal wrote, so the socket does not stay readable.
        [[maybe_unused]] const auto got = ::read(s_signalSocket[0], &byte, 1);
        handler();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls the signal interrupted instead of making them fail with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace QuitSignals
