#include "FileVersions.h"

#include "ContentHash.h"
#include "FolderHandle.h"
#include "RegularFile.h"
#include "platform/base/Uninterrupted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A version noted: its stamp, and what the file held then where that is known (the bytes read,
// or those found in place on a disk whose stamps vouch for nothing).
struct Noted
{
    ContentHash::Stamp stamp;
    QByteArray digest;
};

std::mutex g_mutex;
// One note for each file this Pollix read to change: a few hundred bytes each, also for a data
// folder of ten thousand sessions all read by a report.
QHash<QString, Noted> g_noted;
std::function<void(const QString &)> g_replaceHook;

// One spelling per file, so that a read and a later save of the same file meet.
QString key(const QString &path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
}

QString changedWords()
{
    return QStringLiteral("was changed by another program since Pollix read it");
}

std::optional<Noted> notedFor(const QString &path)
{
    const QString k = key(path);
    std::lock_guard lock(g_mutex);
    const auto it = g_noted.constFind(k);
    return it == g_noted.constEnd() ? std::nullopt : std::optional(*it);
}

void note(const QString &path, const struct stat &st, bool onlyOverANote, const QByteArray &digest)
{
    const QString k = key(path);
    const ContentHash::Stamp version = ContentHash::stampOf(st);
    std::lock_guard lock(g_mutex);
    if (!onlyOverANote || g_noted.contains(k))
        g_noted.insert(k, {version, digest});
}

// What lies under name in folder holds now (a link followed, as a read went through it); none
// when it cannot be read. Where the disk answered the open or the read with an error, *unread
// gets its words: no answer, where a link or no regular file there now is another's change.
std::optional<QByteArray> digestAt(const FolderHandle &folder, const QString &name, bool followLink, QString *unread)
{
    // Not waiting on a pipe put there, and never a device: only a regular file is read.
    // The flags are spelled out in each branch so that the source check sees a read, not a write.
    const QByteArray encoded = QFile::encodeName(name);
    const int fd = Uninterrupted::call([&] {
        return followLink ? ::openat(folder.fd(), encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                          : ::openat(folder.fd(), encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    });
    if (fd < 0) {
        if (const int error = errno; error != ENOENT && error != ELOOP && error != ENOTDIR)
            *unread = QString::fromLocal8Bit(std::strerror(error));
        return std::nullopt;
    }
    struct stat st{};
    std::optional<QByteArray> digest;
    if (Uninterrupted::call([&] { return ::fstat(fd, &st); }) != 0)
        *unread = QString::fromLocal8Bit(std::strerror(errno));
    else if (S_ISREG(st.st_mode))
        digest = ContentHash::ofDescriptor(fd, unread);
    ::close(fd);
    return digest;
}

} // namespace

namespace FileVersions {

std::optional<QByteArray> readToChange(const QString &path, QString *why)
{
    struct stat opened{};
    std::optional<QByteArray> bytes = RegularFile::readAll(path, why, RegularFile::kWholeLimit, nullptr, &opened);
    // What was read, for a disk whose stamps vouch for nothing: taken of the bytes at hand, it
    // costs no look at the disk.
    if (bytes)
        note(path, opened, false, ContentHash::of(*bytes));
    return bytes;
}

void noteWritten(const QString &path, const struct stat &written, QByteArrayView bytes)
{
    if (!notedFor(path))
        return;
    // Where the stamps vouch, they are the version; elsewhere what was written is. Either is
    // taken of the write itself: a look at the file now may find another program's bytes.
    const QString k = key(path);
    const QByteArray digest = ContentHash::stampsExactAt(QFileInfo(k).absolutePath()) ? QByteArray() : ContentHash::of(bytes);
    note(path, written, true, digest);
}

QString changedText(const QString &path)
{
    return QStringLiteral("%1 %2, so it was not saved over: the other program's version stays.").arg(path, changedWords());
}

QString unlookedText(const QString &path, const QString &why)
{
    return QStringLiteral("%1 could not be looked at to tell whether it is still the version Pollix read: %2").arg(path, why);
}

bool isChangedText(const QString &why)
{
    return why.contains(changedWords());
}

QString changedWhy(const FolderHandle &folder, const QString &name, const QString &path, const struct stat *seen)
{
    const std::optional<Noted> noted = notedFor(path);
    if (!noted)
        return QString();
    struct stat now{};
    RecordFile::Kind kind = RecordFile::Kind::File;
    if (seen)
        now = *seen;
    QString lookWhy;
    if (!seen)
        kind = folder.kindAt(name, &now, &lookWhy);
    if (kind == RecordFile::Kind::Missing)
        return QString();
    // No look, no answer: neither a version to replace nor another program's save.
    if (kind == RecordFile::Kind::Failed)
        return unlookedText(path, lookWhy);
    // A link was read as the file it leads to.
    const bool link = S_ISLNK(now.st_mode);
    if (link && Uninterrupted::call([&] { return ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &now, 0); }) != 0) {
        const int error = errno;
        return error == ENOENT || error == ELOOP || error == ENOTDIR ? changedText(path)
                                                                      : unlookedText(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    const bool sameStamp = ContentHash::stampOf(now).sameFileAndBytes(noted->stamp);
    // A network share or a FUSE disk may give a file nobody touched a new inode number, or tell
    // an old stamp of a file changed on the server, and a disk of whole seconds the stamp of
    // Pollix's own write to another's made in its second: there what the file holds decides.
    if (noted->digest.isEmpty() || ContentHash::stampsExactOn(folder.fd()))
        return sameStamp ? QString() : changedText(path);
    QString unread;
    const std::optional<QByteArray> digest = digestAt(folder, name, link, &unread);
    if (!digest && !unread.isEmpty())
        return unlookedText(path, unread);
    return digest == noted->digest ? QString() : changedText(path);
}

bool putInPlace(const FolderHandle &folder, const QString &side, const QString &name, const QString &path, bool existed,
                const struct stat &written, QByteArrayView bytes, QString *why)
{
    bool done = false;
    if (!existed) {
        done = folder.moveChecked(side, name, written, why);
    } else {
        replaceBegins(path);
        done = folder.replaceChecked(side, name, written, why,
                                     [&](const QString &replaced) { return changedWhy(folder, replaced, path); });
    }
    // The version is the file as written, never what a look now finds there: another program may
    // have copied its own bytes into it since the last look, and its next save must not pass.
    if (done)
        noteWritten(path, written, bytes);
    return done;
}

void setReplaceHook(std::function<void(const QString &path)> hook)
{
    std::lock_guard lock(g_mutex);
    g_replaceHook = std::move(hook);
}

void replaceBegins(const QString &path)
{
    std::function<void(const QString &)> hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_replaceHook;
    }
    if (hook)
        hook(path);
}

} // namespace FileVersions
