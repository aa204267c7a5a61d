/*
 * Turns the ending signals into a Qt signal on the owning thread: the constructor makes one
 * process-wide non-blocking pipe and installs onSignal for each caught signal not ignored at
 * start; onSignal writes the signal's number as one byte; a QSocketNotifier on the read end calls
 * readPipe, which emits received once per byte. Only the first object catches, and its destructor
 * restores default actions and closes the pipe.
 */
#include "ShutdownSignals.h"

#include "Log.h"
#include "Uninterrupted.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {
// One pipe for the process: a signal handler may touch nothing but it.
int g_pipe[2] = {-1, -1};

void onSignal(int signalNumber)
{
    // The write may set errno, and the code the signal interrupted may be about to read its own.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe drops the byte: the program is ending already.
    [[maybe_unused]] const ssize_t written = Uninterrupted::call([&] { return ::write(g_pipe[1], &byte, 1); });
    errno = saved;
}
} // namespace

QList<int> ShutdownSignals::caught()
{
    return {SIGTERM, SIGHUP, SIGINT};
}

ShutdownSignals::ShutdownSignals(QObject *parent) : QObject(parent)
{
    // A second object returns with m_notifier null, so its destructor leaves the first object's
    // pipe and handlers alone.
    if (g_pipe[0] >= 0) {
        PollixLog(QStringLiteral("The ending signals are caught already"));
        return;
    }
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        PollixLog(QStringLiteral("The ending signals cannot be caught: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : caught()) {
        // A signal the program was started to ignore (nohup) stays ignored.
        struct sigaction before = {};
        if (::sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

ShutdownSignals::~ShutdownSignals()
{
    if (!m_notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : caught()) {
        struct sigaction now = {};
        // Only where onSignal is still the handler: one installed since by other code is left in
        // place.
        if (::sigaction(signalNumber, nullptr, &now) == 0 && now.sa_handler == onSignal)
            ::sigaction(signalNumber, &action, nullptr);
    }
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void ShutdownSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    // The read end is non-blocking, so the loop stops once the pipe is empty (read fails with
    // EAGAIN) instead of waiting; each pass takes up to 16 signal numbers.
    while ((n = Uninterrupted::call([&] { return ::read(g_pipe[0], bytes, sizeof bytes); })) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit received(int(bytes[i]));
    }
}
