/*
 * Reruns the current gtest case in a child copy of the test binary under strace, so a test can
 * read the system calls it made, make chosen calls fail, or stop it midway and act while it is
 * stopped. Parent and child share a folder named in POLLIX_TRACED_RUN_FOLDER: the child leaves
 * there its marks, its outcome and the stopping file, and the parent reads them along with
 * strace's log and the gtest JSON report kept in a scratch folder. Child starts strace in its
 * constructor, finish collects an Outcome, and waitUntilStopped pairs with the child's stopHere.
 * failingBetweenMarks runs the test up to three times, counting calls before it makes them fail.
 */
#include "TracedRun.h"

#include "ChildTestRun.h"

#include "platform/disk/InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
constexpr char kFolderVariable[] = "POLLIX_TRACED_RUN_FOLDER";
} // namespace

namespace TracedRun {

QString childFolder()
{
    // Empty outside a child run, so a test can tell which side it runs on.
    return qEnvironmentVariable(kFolderVariable);
}

struct Child::Run
{
    QString folder;
    // Holds the report and the trace, both gone once the Run is destroyed.
    QTemporaryDir scratch;
    QString report, log;
    qint64 logRead = 0; // up to the end of the last whole line waitUntilStopped read
    bool traced = false;
    QProcess process;
};

Child::Child(const QString &folder, const QStringList &straceOptions, bool traced) : m_run(std::make_unique<Run>())
{
    m_run->folder = folder;
    m_run->traced = traced;
    m_run->report = m_run->scratch.filePath(QStringLiteral("report.json"));
    // Written even when the calls are not wanted: strace says there when the child is stopped.
    m_run->log = m_run->scratch.filePath(QStringLiteral("trace"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFolderVariable), folder);
    m_run->process.setProcessEnvironment(env);
    m_run->process.setProcessChannelMode(QProcess::MergedChannels);
    // -f follows the test's threads and children, -qq keeps strace's own attach and exit notes
    // out, -o sends the trace to the log; the traced program is this test binary, running only the
    // current test and writing its JSON report.
    m_run->process.start(QStringLiteral("strace"),
                         QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), m_run->log} +
                             straceOptions +
                             QStringList{QCoreApplication::applicationFilePath(), ChildTestRun::currentTestFilter(),
                                         QStringLiteral("--gtest_output=json:") + m_run->report});
}

Child::~Child()
{
    if (m_run->process.state() != QProcess::NotRunning) {
        m_run->process.kill();
        m_run->process.waitForFinished();
    }
}

Outcome Child::finish(int timeoutMs)
{
    Outcome out;
    QProcess &child = m_run->process;
    // A child still running at timeoutMs is killed; ended tells a finished run from a killed one.
    out.ended = child.waitForFinished(timeoutMs);
    if (!out.ended) {
        child.kill();
        child.waitForFinished();
    }
    out.output = child.readAll();
    out.killed = child.exitStatus() == QProcess::CrashExit;
    // Passing takes a normal exit, code 0, and exactly one test counted in the report, so a run
    // whose filter matched nothing does not pass.
    out.passed = !out.killed && child.exitCode() == 0 && ChildTestRun::testsInReport(m_run->report) == 1;
    // The trace is read only when wanted, one entry per non-empty line.
    if (m_run->traced) {
        QFile file(m_run->log);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    out.trace << QString::fromUtf8(line);
    }
    return out;
}

qint64 Child::waitUntilStopped(int timeoutMs)
{
    // The test is strace's child. Its state alone does not tell: it is "t" also while strace
    // holds it at a call it traces, before the call is made, for as long as a busy computer
    // keeps strace waiting. strace writes when the child has stopped for SIGSTOP.
    const auto stopped = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        const qsizetype end = line.lastIndexOf(')');
        // The command name in /proc/<pid>/stat sits in parentheses and may hold spaces or ')', so
        // the state is the character two after the last ')': in "12 (a) b) t 1" it is 't'. 'T' is
        // a stop, 't' a stop under tracing.
        return end > 0 && end + 2 < line.size() && (line.at(end + 2) == 'T' || line.at(end + 2) == 't');
    };
    const auto saidStopped = [this] {
        QFile log(m_run->log);
        if (!log.open(QIODevice::ReadOnly) || !log.seek(m_run->logRead))
            return false;
        const QByteArray read = log.readAll();
        // Only whole lines count and logRead advances past them alone, so a line strace is still
        // writing is read again next time: reading "x\ny" advances logRead by 2.
        const qsizetype whole = read.lastIndexOf('\n') + 1;
        m_run->logRead += whole;
        return read.left(whole).contains("--- stopped by SIGSTOP ---");
    };
    const QString said = m_run->folder + QStringLiteral("/stopping");
    QDeadlineTimer deadline(timeoutMs);
    const qint64 tracer = m_run->process.processId();
    bool sawStop = false;
    while (!deadline.hasExpired() && m_run->process.state() != QProcess::NotRunning) {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(tracer));
        // The traced test is strace's first child, read from the kernel's children list; 0 while
        // there is none yet or the list cannot be read.
        const qint64 pid = children.open(QIODevice::ReadOnly) ? children.readAll().trimmed().split(' ').first().toLongLong() : 0;
        // Once seen, the stop note stays seen, since later reads start past it.
        sawStop = sawStop || saidStopped();
        // All three must hold: strace's note, the child's stopping file, and a stopped state; the
        // file is removed so that a later wait needs a new stop.
        if (pid > 0 && sawStop && QFileInfo::exists(said) && stopped(pid)) {
            QFile::remove(said);
            return pid;
        }
        // Each step sleeps at most 20 ms and ends early when strace exits.
        m_run->process.waitForFinished(20);
    }
    // 0 on a timeout or when strace ended first.
    return 0;
}

void stopComing(const QString &folder)
{
    // Opening for writing creates the empty file, which is all the parent looks for.
    QFile(folder + QStringLiteral("/stopping")).open(QIODevice::WriteOnly);
}

void stopHere(const QString &folder)
{
    // The file exists before the stop, so the parent sees it by the time the child's state reads
    // stopped.
    stopComing(folder);
    ::raise(SIGSTOP);
}

Outcome runTakenWhileStopped(const QString &folder, const std::function<void()> &meanwhile, bool otherEnds)
{
    // No calls are traced, so the child is held only by its own SIGSTOP, and strace still logs
    // that stop.
    Child child(folder, {QStringLiteral("--seccomp-bpf"), QStringLiteral("-e"), QStringLiteral("trace=none")});
    const qint64 pid = child.waitUntilStopped();
    if (pid <= 0) {
        ADD_FAILURE() << "the child did not stop";
        return child.finish();
    }
    // While the child is stopped its lock file is removed and a second lock takes the same folder,
    // so the child carries on with the folder held by another.
    EXPECT_TRUE(QFile::remove(folder + QLatin1Char('/') + InstanceLock::lockFileName())) << "the child held no lock";
    InstanceLock other(folder, folder + QStringLiteral("/Data"));
    EXPECT_EQ(other.take(), InstanceLock::Outcome::Taken);
    if (meanwhile)
        meanwhile();
    // With otherEnds false the second lock stays held until after the child finishes, since other
    // outlives the finish call.
    if (otherEnds)
        other.release();
    EXPECT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    return child.finish();
}

Outcome runCurrentTest(const QString &folder, const QStringList &straceOptions, bool traced)
{
    return Child(folder, straceOptions, traced).finish();
}

bool injected(const QStringList &trace)
{
    for (const QString &line : trace)
        if (line.contains(QLatin1String("(INJECTED)")))
            return true;
    return false;
}

void tell(const QString &folder, const QByteArray &outcome)
{
    QFile out(folder + QStringLiteral("/outcome"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(outcome) == outcome.size()) << folder.toStdString();
}

QByteArray told(const QString &folder)
{
    QFile in(folder + QStringLiteral("/outcome"));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(nothing told)");
}

// The folder mark-n is made by a mkdir call the parent finds in the trace; its result is ignored.
void mark(const QString &folder, int n)
{
    ::mkdir(QFile::encodeName(QStringLiteral("%1/mark-%2").arg(folder).arg(n)).constData(), 0700);
}

// Returns the lines between mark n-1 (or the trace's start) and mark n, clearing at each earlier
// mark; for n=2 that is the lines after mark-1 up to mark-2. Empty when fewer than n marks were
// made.
QStringList callsBefore(const QStringList &trace, int n)
{
    QStringList out;
    int seen = 0;
    for (const QString &line : trace) {
        if (line.contains(QLatin1String("mkdir(")) && line.contains(QLatin1String("/mark-"))) {
            if (++seen == n)
                return out;
            out.clear();
            continue;
        }
        out << line;
    }
    return {};
}

namespace {
// How many of the lines start each call in the thread that made the marks (strace counts each
// thread's calls on their own); a call cut in two by another thread's counts once.
QHash<QString, int> countedCalls(const QStringList &trace, int mark, const QStringList &calls)
{
    // The marker is the process id column of the line making the mark; the last such line wins.
    QString marker;
    for (const QString &line : trace)
        if (line.contains(QLatin1String("mkdir(")) && line.contains(QStringLiteral("/mark-%1\"").arg(mark)))
            marker = line.section(QLatin1Char(' '), 0, 0);
    QHash<QString, int> counts;
    // strace pads a short process id to its column: "8631  openat(" as well as "12345 openat(".
    for (const QString &line : callsBefore(trace, mark))
        for (const QString &call : calls)
            if (line.section(QLatin1Char(' '), 0, 0) == marker &&
                line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).startsWith(call + QLatin1Char('(')))
                ++counts[call];
    return counts;
}
} // namespace

Outcome failingBetweenMarks(const QString &folder, const QStringList &paths, const QStringList &calls, const QString &error)
{
    const auto prepare = [&] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    };
    // Traces the given calls plus mkdir, limited by -P to the given paths and the two marks.
    QStringList options{QStringLiteral("-e"), QStringLiteral("trace=%1,mkdir").arg(calls.join(QLatin1Char(',')))};
    for (const QString &path : paths + QStringList{folder + QStringLiteral("/mark-1"), folder + QStringLiteral("/mark-2")})
        options << QStringLiteral("-P") << path;
    // For each call: the first to fail, and the last (0: on and on).
    const auto failing = [&](const QHash<QString, int> &before, const QHash<QString, int> &between) {
        QStringList inject;
        for (const QString &call : calls) {
            // The first call after mark 1 to fail: with 3 such calls before mark 1, failing starts
            // at the 4th.
            const int first = before.value(call) + 1;
            // Without counts from between the marks every call from the first on fails
            // ("when=4+"); with 2 between, only the 4th and 5th fail ("when=4..5"), and a call not
            // made between the marks gets no injection.
            if (between.isEmpty())
                inject << QStringLiteral("-e") << QStringLiteral("inject=%1:error=%2:when=%3+").arg(call, error).arg(first);
            else if (between.value(call) > 0)
                inject << QStringLiteral("-e")
                       << QStringLiteral("inject=%1:error=%2:when=%3..%4").arg(call, error).arg(first).arg(first + between.value(call) - 1);
        }
        return inject;
    };
    prepare();
    const Outcome counted = runCurrentTest(folder, options, true);
    // The first run only counts; a failing run is returned as it is.
    if (!counted.passed)
        return counted;
    const QHash<QString, int> before = countedCalls(counted.trace, 1, calls);
    prepare();
    const Outcome failedOn = runCurrentTest(folder, options + failing(before, {}), true);
    if (!failedOn.passed)
        return failedOn;
    // Counted in the run that already fails from mark 1 on, so the counts follow the path the code
    // takes under failure; with none between the marks, that run is the result.
    const QHash<QString, int> between = countedCalls(failedOn.trace, 2, calls);
    if (between.isEmpty())
        return failedOn;
    prepare();
    // The last run fails only the calls made between mark 1 and mark 2.
    return runCurrentTest(folder, options + failing(before, between), true);
}

bool renamedThenSynced(const QStringList &calls, const QString &target, const QString &folder)
{
    // target as the second name: the last argument of rename and renameat, the one before the
    // flags of renameat2; by its whole path, or by its name in a folder held open (as -y shows it)
    const QFileInfo info(target);
    // For target /d/f this matches rename("/d/t", "/d/f") = 0, renameat(3</x>, "t", 4</d>, "f") =
    // 0 and renameat2 with a flags argument such as RENAME_NOREPLACE, but only when the call
    // returned 0.
    const QRegularExpression onto(QStringLiteral("(^|\\s)rename(at|at2)?\\(.*(\"%1\"|<%2>, \"%3\")(\\)|, [A-Z_|0]+\\)) = 0")
                                      .arg(QRegularExpression::escape(target), QRegularExpression::escape(info.absolutePath()),
                                           QRegularExpression::escape(info.fileName())));
    const QString handle = QStringLiteral("<%1>) = 0").arg(folder);
    // True only when an fsync on a handle shown as the folder follows a successful rename; an
    // fsync before the rename does not count.
    bool renamed = false;
    for (const QString &call : calls) {
        if (onto.match(call).hasMatch())
            renamed = true;
        else if (renamed && call.contains(QLatin1String("fsync(")) && call.contains(handle))
            return true;
    }
    return false;
}

} // namespace TracedRun
