#include "TakenFolderNotes.h"

#include "DiskNames.h"
#include "TakenFolders.h"
#include "Uninterrupted.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The note holds a line for each start that took the folder (a share two classroom computers
// link to is taken by each): its token, then the computer and the process of that start. A note
// of an earlier version holds the token alone.
constexpr qint64 kMostMarkBytes = 16 * 1024;
constexpr qsizetype kMostMarkEntries = 64;
const QByteArray kMarkHeader = QByteArrayLiteral("Pollix taken folder 1");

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

// Whether the start of entry has ended: one of this computer whose process runs no more (or this
// process, which takes its folders once: an earlier start of it is over). Of another computer it
// cannot be told from here, nor of a note that names no start: such entries stay.
bool entryEnded(const QByteArray &entry)
{
    const QList<QByteArray> fields = entry.split(' ');
    if (fields.size() < 3 || fields.at(1) != QSysInfo::machineHostName().toUtf8())
        return false;
    bool ok = false;
    const qint64 pid = fields.at(2).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    return pid == qint64(::getpid()) || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}
} // namespace

namespace TakenFolderNotes {

// The note in the folder fd, where it is a regular file of a note's size; empty otherwise.
QByteArray markIn(int fd)
{
    const QByteArray name = QFile::encodeName(TakenFolders::markName());
    const int file =
        Uninterrupted::call([&] { return ::openat(fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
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

bool noteHolds(const QByteArray &note, const QByteArray &token)
{
    const QList<QByteArray> entries = markEntries(note);
    return !token.isEmpty() && std::any_of(entries.cbegin(), entries.cend(), [&](const QByteArray &e) { return tokenOf(e) == token; });
}

// The note to leave in a folder whose note is now had: this start's token added to those of the
// starts that took it and may still run.
QByteArray noteWith(const QByteArray &had, const QByteArray &token)
{
    QList<QByteArray> kept;
    for (const QByteArray &entry : markEntries(had))
        if (!entryEnded(entry) && tokenOf(entry) != token)
            kept << entry;
    kept = kept.mid(std::max<qsizetype>(0, kept.size() - (kMostMarkEntries - 1)));
    QByteArray note = kMarkHeader + '\n';
    for (const QByteArray &entry : std::as_const(kept))
        note += entry + '\n';
    return note + token + ' ' + QSysInfo::machineHostName().toUtf8() + ' ' + QByteArray::number(qint64(::getpid())) + '\n';
}

// The folder a disk or share is mounted on that holds folder (a real path): the folder itself
// or the nearest one above it that is the root of a mount; empty where that is the system's root.
QString mountPointOf(const QString &folder)
{
    for (QString at = folder; !at.isEmpty() && at != QLatin1String("/"); at = QFileInfo(at).absolutePath()) {
        const int fd = Uninterrupted::call([&] { return ::open(QFile::encodeName(at).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
        const bool root = DiskNames::isMountRoot(fd);
        if (fd >= 0)
            ::close(fd);
        if (root)
            return at;
    }
    return QString();
}

} // namespace TakenFolderNotes
