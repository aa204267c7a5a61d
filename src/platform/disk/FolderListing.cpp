#include "FolderListing.h"

#include "DiskNames.h"
#include "FolderHandle.h"
#include "TakenFolders.h"
#include "platform/base/Uninterrupted.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::mutex g_hookMutex;
std::function<int(const QString &)> g_readHook;

int hookedError(const QString &folder)
{
    const std::lock_guard lock(g_hookMutex);
    return g_readHook ? g_readHook(folder) : 0;
}

QString cannotRead(const QString &folder, const QString &reason)
{
    return QStringLiteral("%1 cannot be read: %2").arg(folder, reason);
}

// The nearest entry above path that is there, where it is a link that leads to no folder; empty
// otherwise.
QString deadLinkAbove(const QString &path)
{
    QString up = QDir::cleanPath(path);
    for (;;) {
        const qsizetype slash = up.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QString();
        up.truncate(slash);
        QString why;
        const RecordFile::Kind kind = RecordFile::kindAt(up, &why);
        if (kind == RecordFile::Kind::Missing)
            continue;
        struct stat st{};
        const bool leadsToFolder = Uninterrupted::call([&] { return ::stat(QFile::encodeName(up).constData(), &st); }) == 0 &&
                                   S_ISDIR(st.st_mode);
        return kind == RecordFile::Kind::Link && !leadsToFolder ? up : QString();
    }
}

// The file system's own folder at a disk's root (fsck puts what it finds there; root's, mode
// 700) is no data of Pollix's, and no folder of the data lies on a disk's root but the data
// folder itself.
const char kFileSystemsOwn[] = "lost+found";

struct Walk
{
    const std::function<bool(const QString &)> &wanted;
    FolderListing &out;
    bool deep;
    const QStringList &passOver;

    // False once the listing failed (out.error says why).
    bool list(const FolderHandle &folder, const QString &prefix)
    {
        if (const int code = hookedError(folder.path()); code != 0)
            return fail(cannotRead(folder.path(), QString::fromLocal8Bit(std::strerror(code))));
        QString why;
        const std::optional<QList<FolderHandle::Name>> names = folder.names(&why);
        if (!names)
            return fail(why);
        for (const FolderHandle::Name &n : *names) {
            if (!passOver.isEmpty() && passOver.contains(QDir::cleanPath(folder.pathOf(n.name))))
                continue;
            const QByteArray native = QFile::encodeName(n.name);
            RecordFile::Kind kind = n.kind;
            if (kind == RecordFile::Kind::Missing) {
                // The file system does not tell the kind in its listing: looked at, not followed.
                QString lookWhy;
                kind = folder.kindAt(n.name, nullptr, &lookWhy);
                if (kind == RecordFile::Kind::Missing)
                    continue; // gone since the listing
                if (kind == RecordFile::Kind::Failed)
                    return fail(cannotRead(folder.pathOf(n.name), lookWhy));
            }
            const QString relative = prefix + n.name;
            if (kind == RecordFile::Kind::Link) {
                // A link the start took is the folder it leads to; one whose folder is away now
                // (a share gone) is said as such, never passed over as if it held nothing.
                QString refusal;
                const int taken = TakenFolders::openTakenLink(folder.fd(), native, folder.pathOf(n.name), &refusal);
                if (taken >= 0) {
                    ::close(taken);
                    kind = RecordFile::Kind::Folder;
                } else if (!refusal.isEmpty()) {
                    // A folder's place, whatever became of it: no entry of one folder's own.
                    if (!deep)
                        continue;
                    return fail(refusal);
                }
            }
            if (kind == RecordFile::Kind::Folder) {
                if (!deep)
                    continue;
                const FolderHandle below = folder.openFolder(n.name, &why);
                if (!below.isOpen())
                    return fail(why);
                if (!list(below, relative + QLatin1Char('/')))
                    return false;
                continue;
            }
            if (wanted && !wanted(n.name))
                continue;
            if (kind == RecordFile::Kind::Link) {
                // Any other link is listed as what it leads to: a regular file is one.
                struct stat st{};
                kind = Uninterrupted::call([&] { return ::fstatat(folder.fd(), native.constData(), &st, 0); }) == 0 &&
                               S_ISREG(st.st_mode)
                           ? RecordFile::Kind::File
                           : RecordFile::Kind::Other;
            }
            out.items.append({relative, kind == RecordFile::Kind::File ? RecordFile::Kind::File : RecordFile::Kind::Other});
        }
        return true;
    }

    bool fail(const QString &why)
    {
        out.error = why;
        out.items.clear();
        return false;
    }
};
} // namespace

QStringList FolderListing::files() const
{
    QStringList out;
    for (const Item &item : items)
        if (item.kind == RecordFile::Kind::File)
            out << item.relative;
    return out;
}

FolderListing FolderListing::below(const QString &folder, const std::function<bool(const QString &name)> &wanted,
                                   const QStringList &passOver)
{
    return list(folder, wanted, true, passOver);
}

FolderListing FolderListing::in(const QString &folder, const std::function<bool(const QString &name)> &wanted)
{
    return list(folder, wanted, false, {});
}

FolderListing FolderListing::list(const QString &folder, const std::function<bool(const QString &name)> &wanted, bool deep,
                                  const QStringList &passOver)
{
    FolderListing out;
    QString why;
    const FolderHandle top = TakenFolders::reach(folder, false, &why);
    if (!top.isOpen()) {
        // Missing is how a first start finds each folder before it is made; anything else there
        // (a file, a link leading nowhere, a folder that may not be entered) is a folder that
        // cannot be read.
        QString lookWhy;
        const RecordFile::Kind kind = RecordFile::kindAt(folder, &lookWhy);
        if (kind == RecordFile::Kind::Missing) {
            // Missing only where the folder above it is there: through a link that leads nowhere
            // (the data folder's link to a share gone) nothing can be told of it. A folder above
            // that Pollix goes through no more (the start's link whose disk is away, one made a
            // link since) is said as every save and backup says it, with the way out.
            if (const QString refused = TakenFolders::refusalOnTheWayTo(folder); !refused.isEmpty())
                out.error = refused;
            else if (const QString dead = deadLinkAbove(folder); !dead.isEmpty())
                out.error = QStringLiteral("%1 cannot be read: %2 is %3 that leads nowhere")
                                .arg(folder, dead, RecordFile::kindText(RecordFile::Kind::Link));
            else
                out.missing = true;
        } else if (kind == RecordFile::Kind::File || kind == RecordFile::Kind::Other)
            out.error = QStringLiteral("%1 cannot be listed: it is %2").arg(folder, RecordFile::kindText(kind));
        else
            out.error = why.isEmpty() ? QStringLiteral("%1 cannot be read: %2").arg(folder, lookWhy) : why;
        return out;
    }
    return listHeld(top, wanted, deep, passOver);
}

FolderListing FolderListing::below(const FolderHandle &folder, const std::function<bool(const QString &name)> &wanted,
                                   const QStringList &passOver)
{
    return listHeld(folder, wanted, true, passOver);
}

FolderListing FolderListing::listHeld(const FolderHandle &folder, const std::function<bool(const QString &name)> &wanted,
                                      bool deep, const QStringList &passOver)
{
    FolderListing out;
    QStringList passed;
    for (const QString &path : passOver)
        passed << QDir::cleanPath(path);
    Walk{wanted, out, deep, passed}.list(folder, QString());
    return out;
}

FolderListing FolderListing::withExtension(const QString &folder, const QString &extension)
{
    const QString ending = QLatin1Char('.') + extension;
    return below(folder, [&ending](const QString &name) {
        return name.size() > ending.size() - 1 && name.endsWith(ending, Qt::CaseInsensitive);
    });
}

void FolderListing::setReadHookForTesting(std::function<int(const QString &folder)> hook)
{
    const std::lock_guard lock(g_hookMutex);
    g_readHook = std::move(hook);
}

std::optional<QList<FolderHandle::Name>> FolderListing::namesIn(int folderFd, const QString &path, QString *why)
{
    const int fd = folderFd < 0 ? -1 : Uninterrupted::call([&] { return ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    DIR *dir = fd < 0 ? nullptr : Uninterrupted::call([&] { return ::fdopendir(fd); });
    if (!dir) {
        const int code = errno;
        if (fd >= 0)
            ::close(fd);
        if (why)
            *why = QStringLiteral("%1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)));
        return std::nullopt;
    }
    QList<FolderHandle::Name> out;
    int code = 0;
    std::optional<bool> diskRoot; // looked at once, when the file system's own folder's name is met
    for (;;) {
        // readdir tells its end from its failure only by errno.
        errno = 0;
        const dirent *d = Uninterrupted::call([&] { return ::readdir(dir); });
        if (!d) {
            code = errno;
            break;
        }
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        if (std::strcmp(d->d_name, kFileSystemsOwn) == 0 && (d->d_type == DT_DIR || d->d_type == DT_UNKNOWN)) {
            if (!diskRoot)
                diskRoot = DiskNames::isMountRoot(folderFd);
            if (*diskRoot)
                continue;
        }
        FolderHandle::Name n;
        n.name = QFile::decodeName(QByteArray(d->d_name));
        switch (d->d_type) {
        case DT_UNKNOWN:
            break;
        case DT_REG:
            n.kind = RecordFile::Kind::File;
            break;
        case DT_DIR:
            n.kind = RecordFile::Kind::Folder;
            break;
        case DT_LNK:
            n.kind = RecordFile::Kind::Link;
            break;
        default:
            n.kind = RecordFile::Kind::Other;
        }
        out << n;
    }
    ::closedir(dir);
    if (code != 0) {
        if (why)
            *why = QStringLiteral("%1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)));
        return std::nullopt;
    }
    return out;
}
