/*
 * Catches SIGTERM, SIGINT and SIGHUP with a handler that records the first signal and writes its
 * number as a byte into a nonblocking socket pair. A socket notifier on the read end lets the
 * owning thread's event loop drain the pair and call the stop callback once. install() makes the
 * pair and takes the signals, and reinstall() takes them again after install() has run.
 */
#include "core/base/StopSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rz::stopsignals {

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t g_received = 0;
int g_pair[2] = {-1, -1}; // the handler writes into [1], the notifier reads [0]
std::atomic<bool> g_installed{false};

extern "C" void onSignal(int signal)
{
    // errno is saved and restored because write() may change it under the interrupted code.
    const int saved = errno;
    if (g_received == 0)
        g_received = signal;
    if (g_pair[1] >= 0) {
        const char byte = static_cast<char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(g_pair[1], &byte, 1); // full or closed: noted anyway
    }
    errno = saved;
}

// True only when onSignal is already the plain handler, so takeSignals leaves such a signal
// untouched.
bool ours(int signal)
{
    struct sigaction current = {};
    return ::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == &onSignal;
}

void takeSignals()
{
    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals)
        if (!ours(s))
            ::sigaction(s, &action, nullptr);
}

} // namespace

void install()
{
    if (g_pair[0] < 0) {
        int pair[2];
        // Without a pair the signals are still taken and noted, but notifyOnStop returns nullptr.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
            for (const int fd : pair)
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            g_pair[0] = pair[0];
            g_pair[1] = pair[1];
        }
    }
    takeSignals();
    g_installed = true;
}

void reinstall()
{
    if (g_installed)
        takeSignals();
}

int received()
{
    return g_received;
}

int exitStatus(int signal)
{
    return 128 + signal;
}

QObject* notifyOnStop(QObject* parent, std::function<void(int)> onStop)
{
    if (g_pair[0] < 0)
        return nullptr;
    auto* notifier = new QSocketNotifier(g_pair[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, onStop = std::move(onStop)] {
        char bytes[64];
        // Drains every queued byte; the read end is nonblocking, so the loop stops when it is
        // empty instead of waiting.
        while (::read(g_pair[0], bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false); // once is enough: the program is on its way out
        onStop(received());
    });
    return notifier;
}

} // namespace rz::stopsignals
