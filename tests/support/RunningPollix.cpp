/*
 * Starts a program as a child process in a test environment, then lets a test wait on its merged
 * output, check that an instance lock names it, and signal it to see whether it ends with exit
 * code 0. waitFor, saw and endsCleanlyOn all append what they read to output, so output grows
 * across calls and each check sees everything read so far. The destructor kills a process that
 * still runs.
 */
#include "RunningPollix.h"

#include "platform/disk/InstanceLock.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <csignal>

RunningPollix::RunningPollix(const QString &folder, const QString &program, const QStringList &arguments,
                             const QStringList &environment)
{
    // The child inherits the whole environment of the test run, with these defaults set over it;
    // POLLIX_SERIAL_PORTS is dropped so that only ports given in environment reach it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("POLLIX_HOME", folder);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("POLLIX_NO_UDEV", "1");
    env.insert("POLLIX_SPLASH_SECONDS", "1");
    env.insert("QT_LOGGING_RULES", "pollix.info=true");
    env.remove("POLLIX_SERIAL_PORTS");
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    // Merged so that lines written to stderr show up in output too.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The program starts with the ending signals' default actions, as from a terminal, whatever
    // the suite was started under (nohup ignores SIGHUP, and an ignored signal stays ignored
    // across exec).
    process.setChildProcessModifier([] {
        for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
            ::signal(signalNumber, SIG_DFL);
    });
    process.start(program, arguments);
}

RunningPollix::~RunningPollix()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool RunningPollix::waitFor(const std::function<bool(const QByteArray &)> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Stops at the first of: done holds, timeoutMs passed, or the process ended; each step waits
    // at most 100 ms, so the wait can overrun timeoutMs by about one step.
    while (!done(output) && timer.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        output += process.readAll();
    }
    // A last read catches what came after the final step, so the answer rests on all output, even
    // after a timeout or an exit.
    output += process.readAll();
    return done(output);
}

bool RunningPollix::saw(const QByteArray &text, int timeoutMs)
{
    return waitFor([&text](const QByteArray &out) { return out.contains(text); }, timeoutMs);
}

bool RunningPollix::holds(const QString &lockFolder) const
{
    const std::optional<InstanceLock::Owner> owner =
        InstanceLock::readOwner(lockFolder + QLatin1Char('/') + InstanceLock::lockFileName());
    // False also when the lock file is missing or unreadable.
    return owner && owner->pid == process.processId();
}

bool RunningPollix::endsCleanlyOn(int signalNumber, int timeoutMs)
{
    // Returns false at once when the process already ended or the signal could not be sent.
    if (process.state() == QProcess::NotRunning || ::kill(pid_t(process.processId()), signalNumber) != 0)
        return false;
    const bool ended = process.waitForFinished(timeoutMs);
    output += process.readAll();
    // A process ended by the signal itself counts as a crash exit, so only one that handles the
    // signal and exits with 0 passes.
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
