#include "TakenFolderNotes.h"

#include "AtomicFile.h"
#include "DiskNames.h"
#include "FolderHandle.h"
#include "TakenFolders.h"
#include "platform/base/Uninterrupted.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A note names its start: the token, then the computer's host name, the process and the machine
// (machineId()) of that start, a line under the header. A note is read by the same rules as the shared note
// of an earlier version, which held a line for each start.
constexpr qint64 kMostMarkBytes = 16 * 1024;
const QByteArray kMarkHeader = QByteArrayLiteral("Pollix taken folder 1");
constexpr qsizetype kTokenDigits = 32;

QList<QByteArray> markEntries(const QByteArray &note)
{
    QList<QByteArray> lines = note.split('\n');
    if (lines.isEmpty() || lines.first() != kMarkHeader)
        return {};
    lines.removeFirst();
    lines.removeAll(QByteArray());
    return lines;
}

QByteArray tokenOf(const QByteArray &entry)
{
    return entry.left(entry.indexOf(' '));
}

// This computer as a note names it: its host name, and after the process its machine id and the
// process numbers' name space, since the computers of a classroom are often copies of one with
// one host name, and a process number means nothing on another computer or in another name
// space (a container) of this one.
QByteArray machineId()
{
    QByteArray id = QSysInfo::machineUniqueId().toHex();
    char space[64] = {};
    const ssize_t n = Uninterrupted::call([&] { return ::readlink("/proc/self/ns/pid", space, sizeof space - 1); });
    if (n > 0)
        id += ':' + QByteArray(space, n).replace(' ', '_');
    return id.isEmpty() ? QByteArrayLiteral("-") : id;
}

// Whether the start of entry has ended: one of this computer whose process runs no more (or this
// process, which takes its folders once: an earlier start of it is over). Of another computer it
// cannot be told from here, nor of a note that names no start: such entries stay. A note of an
// earlier version names no machine id; one that names another's is another computer's.
bool entryEnded(const QByteArray &entry)
{
    const QList<QByteArray> fields = entry.split(' ');
    if (fields.size() < 3 || fields.at(1) != QSysInfo::machineHostName().toUtf8())
        return false;
    if (fields.size() > 3 && fields.at(3) != machineId())
        return false;
    bool ok = false;
    const qint64 pid = fields.at(2).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    return pid == qint64(::getpid()) || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

QByteArray newToken()
{
    QByteArray token;
    while (token.size() < kTokenDigits)
        token += QByteArray::number(QRandomGenerator::system()->generate64() | (quint64(1) << 63), 16);
    return token.left(kTokenDigits);
}

// The note name in the folder fd, where it is a regular file of a note's size, never followed
// nor waited on; empty otherwise.
QByteArray noteIn(int fd, const QString &name)
{
    const QByteArray native = QFile::encodeName(name);
    const int file =
        Uninterrupted::call([&] { return ::openat(fd, native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
    if (file < 0)
        return {};
    QByteArray bytes;
    struct stat st{};
    if (Uninterrupted::call([&] { return ::fstat(file, &st); }) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMostMarkBytes) {
        bytes.resize(kMostMarkBytes + 1);
        qsizetype got = 0;
        for (ssize_t n = 1; n > 0 && got < bytes.size(); got += n > 0 ? n : 0)
            n = Uninterrupted::call([&] { return ::read(file, bytes.data() + got, size_t(bytes.size() - got)); });
        bytes.truncate(got);
    }
    ::close(file);
    return bytes.size() > kMostMarkBytes ? QByteArray() : bytes;
}

// Drops the notes in folder whose every start has ended, but token's: read whole and judged by
// what they say, never by their names alone; a note that cannot be read stays.
void dropEnded(const FolderHandle &folder, const QByteArray &token)
{
    const std::optional<QList<FolderHandle::Name>> names = folder.names();
    for (const FolderHandle::Name &e : names.value_or(QList<FolderHandle::Name>())) {
        if (e.name == TakenFolderNotes::noteName(token) || e.name == TakenFolders::markName() || !TakenFolderNotes::isNoteName(e.name))
            continue;
        const QList<QByteArray> entries = markEntries(noteIn(folder.fd(), e.name));
        if (!entries.isEmpty() && std::all_of(entries.cbegin(), entries.cend(), entryEnded))
            folder.removeFile(e.name);
    }
}
} // namespace

namespace TakenFolderNotes {

QString noteName(const QByteArray &token)
{
    return TakenFolders::markName() + QLatin1Char('-') + QString::fromLatin1(token);
}

bool isNoteName(const QString &name)
{
    if (name == TakenFolders::markName())
        return true;
    const QString prefix = TakenFolders::markName() + QLatin1Char('-');
    return name.size() == prefix.size() + kTokenDigits && name.startsWith(prefix) &&
           std::all_of(name.cbegin() + prefix.size(), name.cend(),
                       [](QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')); });
}

QByteArray leave(const FolderHandle &folder, QString *why)
{
    const QByteArray token = newToken();
    const QByteArray note = kMarkHeader + '\n' + token + ' ' + QSysInfo::machineHostName().toUtf8() + ' ' +
                            QByteArray::number(qint64(::getpid())) + ' ' + machineId() + '\n';
    if (!AtomicFile::write(folder, noteName(token), note, why))
        return {};
    dropEnded(folder, token);
    if (holds(folder.fd(), token))
        return token;
    if (why)
        *why = QStringLiteral("the note %1 was gone right after it was left").arg(noteName(token));
    return {};
}

bool holds(int fd, const QByteArray &token)
{
    if (token.isEmpty())
        return false;
    const QList<QByteArray> entries = markEntries(noteIn(fd, noteName(token)));
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QByteArray &e) { return tokenOf(e) == token; });
}

bool isMountRootAt(const QString &folder)
{
    const int fd = Uninterrupted::call([&] { return ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
    const bool root = DiskNames::isMountRoot(fd);
    if (fd >= 0)
        ::close(fd);
    return root;
}

QString mountPointOf(const QString &folder)
{
    for (QString at = folder; !at.isEmpty() && at != QLatin1String("/"); at = QFileInfo(at).absolutePath())
        if (isMountRootAt(at))
            return at;
    return QString();
}

} // namespace TakenFolderNotes
