#include "TakenFolders.h"
#include "TakenFolderNotes.h"
#include "TakenFolderRefusals.h"

#include "DiskNames.h"
#include "platform/base/Log.h"
#include "platform/base/Uninterrupted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using namespace TakenFolderNotes;
using namespace TakenFolderRefusals;

// A link as the start took it: the folder it led to (its device and inode), and, to tell the
// teacher what became of it, what it said and the folder's path then.
struct Link
{
    QByteArray name; // in the folder that holds it
    QByteArray text;
    QString target;
    dev_t device = 0;
    ino_t inode = 0;
    // Whether it led to a folder then: a link in the data folder's place that led to none (its
    // folder set aside by a restore cut short, which the start puts back) is taken as leading to
    // the folder it first leads to.
    bool known = true;
    // This start's token in the note left in that folder (keepMarks); empty where none could be
    // left.
    QByteArray mark;
    // Where the disk that holds the folder was mounted then (the folder itself, for a disk
    // mounted right at a folder's place): the place to mount it again.
    QString mountPoint;
};

struct Taken
{
    QString application, data; // clean, without a trailing "/"
    // The data folder as it was taken: its links are known by the folder that holds them, so
    // that a path that names it otherwise (through a link to the data folder) finds them too.
    dev_t dataDevice = 0;
    ino_t dataInode = 0;
    QList<Link> links;
    // The data folder's own folders, as the start was told of them, but for a link there then
    // that led to no folder, which is noted apart; and as told, to take them again.
    QList<QByteArray> own;
    QStringList ownGiven;
    QList<Link> deadLinks;
    // The data folder's own folders that were the root of a disk or share mounted right at their
    // place (no link), taken with that disk as a link's folder is: name, numbers, note; and the
    // data folder itself, where a disk was mounted at its place.
    QList<Link> mounts;
    std::optional<Link> dataMount;
    // Whether the start found the data folder's path leading anywhere (a folder or a link), and
    // the link it found in its place (on a share, say). Missing then (a new application folder),
    // it is taken as it is first reached: a folder made there, or a link put there.
    bool dataTaken = false;
    std::optional<Link> dataLink;
    // The application folder as it was taken: the folder its path led to then (its device and
    // inode, and its real path, to say so), and the link in its place, where one was (a school's
    // profile may name one). Missing then, it is taken as it is first reached.
    bool applicationTaken = false;
    dev_t applicationDevice = 0;
    ino_t applicationInode = 0;
    QString applicationReal;
    std::optional<Link> applicationLink;
    QByteArray applicationMark; // the note this start left in it (keepMarks)
};

std::mutex g_mutex;
Taken g_taken;
// Whether the start took a disk mounted at one of the data folder's own folders: each folder a
// walk enters is judged only then.
std::atomic<bool> g_mounts{false};

Taken taken()
{
    const std::lock_guard lock(g_mutex);
    return g_taken;
}

QString clean(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool same(const struct stat &st, dev_t device, ino_t inode)
{
    return st.st_dev == device && st.st_ino == inode;
}

bool failWith(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

// What the link name in the folder dirFd says; empty when it is none.
QByteArray linkText(int dirFd, const char *name)
{
    QByteArray text(PATH_MAX, '\0');
    const ssize_t n = Uninterrupted::call([&] { return ::readlinkat(dirFd, name, text.data(), size_t(text.size())); });
    return n < 0 ? QByteArray() : text.left(n);
}

// Whether the folder name in dirFd leads to now, which is there (as just opened), is the one
// that holds mark: the folder a start took, its disk mounted again (a mount hands its folders
// other numbers, an exFAT stick or a share even on the same device).
bool holdsMark(int dirFd, const QByteArray &name, const struct stat &there, const QByteArray &mark)
{
    if (mark.isEmpty())
        return false;
    const int fd = Uninterrupted::call([&] { return ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return false;
    struct stat st{};
    const bool held = Uninterrupted::call([&] { return ::fstat(fd, &st); }) == 0 && same(st, there.st_dev, there.st_ino) &&
                      TakenFolderNotes::holds(fd, mark);
    ::close(fd);
    return held;
}

// The folder a start took, known again at new numbers (its disk mounted again): every note of it
// follows, the data folder's own with a link to it.
void takenAgain(dev_t device, ino_t inode, const QByteArray &mark, const struct stat &now, const QString &path)
{
    {
        const std::lock_guard lock(g_mutex);
        const auto follow = [&](Link &link) {
            if (link.known && link.mark == mark && link.device == device && link.inode == inode) {
                link.device = now.st_dev;
                link.inode = now.st_ino;
            }
        };
        for (Link &link : g_taken.links)
            follow(link);
        for (Link &mount : g_taken.mounts)
            follow(mount);
        if (g_taken.dataLink)
            follow(*g_taken.dataLink);
        if (g_taken.dataMount)
            follow(*g_taken.dataMount);
        if (g_taken.applicationLink)
            follow(*g_taken.applicationLink);
        if (g_taken.dataDevice == device && g_taken.dataInode == inode) {
            g_taken.dataDevice = now.st_dev;
            g_taken.dataInode = now.st_ino;
        }
        if (g_taken.applicationMark == mark && g_taken.applicationDevice == device && g_taken.applicationInode == inode) {
            g_taken.applicationDevice = now.st_dev;
            g_taken.applicationInode = now.st_ino;
            // A data folder of its own (no link) came back with it, under new numbers too.
            struct stat data{}, own{};
            if (!g_taken.dataLink && !g_taken.data.isEmpty() && Uninterrupted::call([&] { return ::lstat(native(g_taken.data).constData(), &own); }) == 0 &&
                S_ISDIR(own.st_mode) && Uninterrupted::call([&] { return ::stat(native(g_taken.data).constData(), &data); }) == 0) {
                g_taken.dataDevice = data.st_dev;
                g_taken.dataInode = data.st_ino;
            }
        }
    }
    // Known by the note alone: its disk mounted again, or a restore carried the note into the
    // folder it put in that one's place.
    PollixLog(QStringLiteral("%1 holds the note Pollix left in the folder it took at its start (its disk mounted again, or "
                             "a restore put that folder in its place): Pollix goes on through it")
                  .arg(path));
}

// The link at path (in the folder dirFd) as taken now: the folder it leads to, where it leads to
// one (held: as just opened).
Link takenLink(int dirFd, const QByteArray &name, const QString &path, const struct stat *held)
{
    Link link;
    link.name = name;
    link.text = linkText(dirFd, name.constData());
    link.target = QFileInfo(path).canonicalFilePath();
    if (link.target.isEmpty())
        link.target = QFileInfo(path).symLinkTarget();
    struct stat there{};
    link.known =
        held || (Uninterrupted::call([&] { return ::fstatat(dirFd, name.constData(), &there, 0); }) == 0 && S_ISDIR(there.st_mode));
    if (held)
        there = *held;
    if (link.known) {
        link.device = there.st_dev;
        link.inode = there.st_ino;
        link.mountPoint = mountPointOf(link.target);
    }
    return link;
}

void logLinkTaken(const QString &path, const Link &link)
{
    PollixLog(QStringLiteral("%1 is a symbolic link to %2: Pollix goes through it while it leads to that folder").arg(path, link.target));
}

// The link name in the folder st describes among links (those taken, or those that led to no
// folder); none where that folder is not the data folder as it was taken.
const Link *linkIn(const Taken &t, const struct stat &folder, const QByteArray &name, const QList<Link> &links)
{
    if (links.isEmpty() || !same(folder, t.dataDevice, t.dataInode))
        return nullptr;
    for (const Link &link : links)
        if (link.name == name)
            return &link;
    return nullptr;
}

const Link *linkIn(const Taken &t, const struct stat &folder, const QByteArray &name)
{
    return linkIn(t, folder, name, t.links);
}

// Whether name in the folder st describes is one of the data folder's own folders, as the start
// was told of them: in the data folder as it was taken, or, made since, as its path leads now.
bool isOwn(const Taken &t, const struct stat &folder, const QByteArray &name)
{
    struct stat data{};
    return t.own.contains(name) && (same(folder, t.dataDevice, t.dataInode) ||
                                    (Uninterrupted::call([&] { return ::stat(native(t.data).constData(), &data); }) == 0 &&
                                     same(folder, data.st_dev, data.st_ino)));
}

// Where a clean path lies: the taken folder it lies in or below, and the part below it.
struct Place
{
    QString root, below;
};

std::optional<Place> placeOf(const Taken &t, const QString &path)
{
    // The data folder first: it may lie below the application folder, and is reached as the
    // start took it, not as a folder of the application folder.
    for (const QString &root : {t.data, t.application}) {
        if (root.isEmpty())
            continue;
        if (path == root)
            return Place{root, QString()};
        if (path.startsWith(root + QLatin1Char('/')))
            return Place{root, path.mid(root.size() + 1)};
    }
    return std::nullopt;
}

// What the taken link name in the folder dirFd is now, held: the folder it was opened as, where
// it was (else it is opened here, and *opened gets the descriptor when asked for and it leads to
// its folder).
Refusal judged(const Link &link, int dirFd, const QByteArray &name, const QString &path, const struct stat *held,
               int *opened = nullptr)
{
    struct stat there{};
    int code = 0;
    int fd = -1;
    if (held) {
        there = *held;
    } else {
        fd = Uninterrupted::call([&] { return ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        code = fd < 0 || Uninterrupted::call([&] { return ::fstat(fd, &there); }) != 0 ? errno : 0;
    }
    const auto closed = [&](Refusal r) {
        if (fd >= 0)
            ::close(fd);
        return r;
    };
    const auto through = [&] {
        if (fd >= 0 && opened)
            *opened = fd;
        else if (fd >= 0)
            ::close(fd);
        return Refusal{};
    };
    if (code == 0 && same(there, link.device, link.inode))
        return through();
    // Told apart by what the link says: pointed elsewhere, or as it was with its folder gone;
    // and where it leads to a folder, by what that folder holds: the very folder mounted again
    // still holds the note this start left in it. Else by its disk: an empty folder where a disk
    // was mounted is of another disk, one put where the folder was is of the same.
    const QByteArray now = linkText(dirFd, name.constData());
    if (now != link.text)
        return closed({Case::Elsewhere, path, link.target, now.isEmpty() ? QStringLiteral("no folder") : QFile::decodeName(now)});
    if (code)
        return closed({Case::Unreachable, path, link.target, QString::fromLocal8Bit(std::strerror(code))});
    if (holdsMark(dirFd, name, there, link.mark)) {
        takenAgain(link.device, link.inode, link.mark, there, path);
        return through();
    }
    if (there.st_dev == link.device)
        return closed({Case::Supplanted, path, link.target, {}});
    // Its disk back where it was mounted, the folder there may well be that one: without the
    // note this start could not leave, nothing tells it from another, and mounting the disk
    // again is no way out.
    if (!link.mountPoint.isEmpty() && isMountRootAt(link.mountPoint))
        return closed({link.mark.isEmpty() ? Case::Unnoted : Case::NoteGone, path, link.target, link.mountPoint});
    return closed({Case::Unmounted, path, link.target, link.mountPoint});
}

// What the folder open as fd is against the folder a disk was mounted right at (at path) as the
// start took it: that very folder, or it mounted again (a disk's root that holds this start's
// note); else the disk is away, and the folder there is the one it was mounted on, or another
// one. The note alone is no disk: a copy of it may lie in the folder the disk was mounted on.
Refusal mountJudged(const Link &mount, int fd, const QString &path)
{
    struct stat there{};
    if (Uninterrupted::call([&] { return ::fstat(fd, &there); }) != 0)
        return {};
    if (same(there, mount.device, mount.inode))
        return {};
    if (!DiskNames::isMountRoot(fd))
        return {Case::MountAway, path, {}, {}};
    if (TakenFolderNotes::holds(fd, mount.mark)) {
        takenAgain(mount.device, mount.inode, mount.mark, there, path);
        return {};
    }
    return {mount.mark.isEmpty() ? Case::MountAway : Case::NoteGone, path, {}, {}};
}

// The same for what stands at name in the folder dirFd, where it is a folder the start took with
// the disk mounted at its place; Case::None for any other.
Refusal mountRefusal(const Taken &t, int dirFd, const QByteArray &name, const QString &path)
{
    struct stat folder{};
    if (t.mounts.isEmpty() || Uninterrupted::call([&] { return ::fstat(dirFd, &folder); }) != 0)
        return {};
    const Link *mount = linkIn(t, folder, name, t.mounts);
    if (!mount)
        return {};
    const int fd = Uninterrupted::call([&] { return ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (fd < 0)
        return {};
    const Refusal r = mountJudged(*mount, fd, path);
    ::close(fd);
    return r;
}

// What the link name in the folder dirFd is as Pollix would go through it (judged, where the start
// took it); Case::None for anything else there, and for a link that is no own folder of the data
// folder, which is no folder Pollix goes through anyway.
Refusal linkRefusal(const Taken &t, int dirFd, const QByteArray &name, const QString &path, int *opened)
{
    struct stat folder{}, st{};
    if (Uninterrupted::call([&] { return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW); }) != 0)
        return {};
    if (!S_ISLNK(st.st_mode) || Uninterrupted::call([&] { return ::fstat(dirFd, &folder); }) != 0)
        return {};
    if (const Link *link = linkIn(t, folder, name))
        return judged(*link, dirFd, name, path, nullptr, opened);
    if (const Link *dead = linkIn(t, folder, name, t.deadLinks))
        return {Case::DeadAtStart, path, dead->target, {}};
    if (isOwn(t, folder, name))
        return {Case::BecameLink, path, {}, {}};
    return {};
}

// What the data folder's path leads to now, against the folder the start took: held, the folder
// it was just opened as (nullptr: none). A folder in its place is the data folder (a restore
// puts one there); a link there is followed only where the start took one, while it leads to the
// folder it led to then.
Refusal dataRefusal(const struct stat *held)
{
    const Taken t = taken();
    if (t.data.isEmpty())
        return {};
    const QByteArray path = native(t.data);
    struct stat st{};
    if (Uninterrupted::call([&] { return ::lstat(path.constData(), &st); }) != 0)
        return {};
    if (!t.dataTaken) {
        const std::lock_guard lock(g_mutex);
        if (!g_taken.dataTaken && g_taken.data == t.data) {
            g_taken.dataTaken = true;
            if (S_ISLNK(st.st_mode))
                g_taken.dataLink = takenLink(AT_FDCWD, path, t.data, held);
        }
        return {};
    }
    if (!S_ISLNK(st.st_mode)) {
        // The folder held must be that one, not one a link in its place led to a moment ago.
        if (held && !same(*held, st.st_dev, st.st_ino))
            return {Case::BecameLink, t.data, {}, {}};
        if (t.dataMount && !same(st, t.dataMount->device, t.dataMount->inode)) {
            const int fd = Uninterrupted::call([&] { return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
            const Refusal r = fd < 0 ? Refusal{Case::MountAway, t.data, {}, {}} : mountJudged(*t.dataMount, fd, t.data);
            if (fd >= 0)
                ::close(fd);
            return r;
        }
        return {};
    }
    if (!t.dataLink)
        return {Case::BecameLink, t.data, {}, {}};
    if (!t.dataLink->known) {
        struct stat there{};
        if (!held && (Uninterrupted::call([&] { return ::stat(path.constData(), &there); }) != 0 || !S_ISDIR(there.st_mode)))
            return {};
        const struct stat &now = held ? *held : there;
        const std::lock_guard lock(g_mutex);
        if (g_taken.dataLink && !g_taken.dataLink->known && g_taken.data == t.data) {
            g_taken.dataLink->device = now.st_dev;
            g_taken.dataLink->inode = now.st_ino;
            g_taken.dataLink->known = true;
        }
        return {};
    }
    return judged(*t.dataLink, AT_FDCWD, path, t.data, held);
}

// What the application folder's path leads to now, against the folder the start took: held, the
// folder it was just opened as (nullptr: none could be). A folder there that is not the one taken
// (another application folder, which another Pollix may hold) is gone through by nothing; where
// the start found no folder there yet, the first one reached is taken.
Refusal applicationJudged(const struct stat *held)
{
    const Taken t = taken();
    if (t.application.isEmpty() || (t.applicationTaken && held && same(*held, t.applicationDevice, t.applicationInode)))
        return {};
    const QByteArray path = native(t.application);
    struct stat own{};
    const bool link = Uninterrupted::call([&] { return ::lstat(path.constData(), &own); }) == 0 && S_ISLNK(own.st_mode);
    if (!t.applicationTaken) {
        const std::lock_guard lock(g_mutex);
        if (held && !g_taken.applicationTaken && g_taken.application == t.application) {
            g_taken.applicationTaken = true;
            g_taken.applicationDevice = held->st_dev;
            g_taken.applicationInode = held->st_ino;
            g_taken.applicationReal = QFileInfo(t.application).canonicalFilePath();
            if (link)
                g_taken.applicationLink = takenLink(AT_FDCWD, path, t.application, held);
        }
        return {};
    }
    if (link && t.applicationLink)
        return judged(*t.applicationLink, AT_FDCWD, path, t.application, held);
    if (link)
        return {Case::BecameLink, t.application, {}, {}};
    // Nothing opened, and no link in its place to tell of: the system's reason says it.
    if (!held)
        return {};
    if (holdsMark(AT_FDCWD, path, *held, t.applicationMark)) {
        takenAgain(t.applicationDevice, t.applicationInode, t.applicationMark, *held, t.application);
        return {};
    }
    return {Case::Replaced, t.application, t.applicationReal, {}};
}

bool atOrBelow(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && folder != QLatin1String("/") &&
           (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// What the application folder's path leads to now, looked at by its path.
Refusal applicationNow(const Taken &t)
{
    struct stat st{};
    const bool held = Uninterrupted::call([&] { return ::stat(native(t.application).constData(), &st); }) == 0;
    return applicationJudged(held ? &st : nullptr);
}

// The data folder as opened for reach: kept where it is the folder the start took, else closed
// with the refusal (and one that could not be opened says why, where its link is the reason).
FolderHandle asTaken(FolderHandle data, QString *why)
{
    // The application folder first, where the data folder lies in it: with its path pointed at
    // another application folder, what is amiss is that path, never the other folder's own Data
    // (a link there from its start), which the teacher must not be sent to change.
    if (const Taken t = taken(); atOrBelow(t.data, t.application)) {
        if (const Refusal r = applicationNow(t); r.what != Case::None) {
            failWith(why, worded({r}));
            return {};
        }
    }
    const std::optional<struct stat> st = data.stat();
    const Refusal refusal = dataRefusal(st ? &*st : nullptr);
    if (refusal.what == Case::None)
        return data;
    failWith(why, worded({refusal}));
    return {};
}
} // namespace

namespace TakenFolders {

void take(const QString &applicationFolder, const QString &dataFolder, const QStringList &ownFolders)
{
    Taken t;
    t.application = clean(applicationFolder);
    t.data = clean(dataFolder);
    t.ownGiven = ownFolders;
    // Known also where the data folder is made after the start (a new application folder).
    for (const QString &own : ownFolders)
        if (RecordFile::nameProblem(own).isEmpty() && !own.contains(QLatin1Char('/')))
            t.own << QFile::encodeName(own);
    if (struct stat st{}; !t.application.isEmpty() &&
                          Uninterrupted::call([&] { return ::stat(native(t.application).constData(), &st); }) == 0 && S_ISDIR(st.st_mode)) {
        t.applicationTaken = true;
        t.applicationDevice = st.st_dev;
        t.applicationInode = st.st_ino;
        t.applicationReal = QFileInfo(t.application).canonicalFilePath();
        if (struct stat own{};
            Uninterrupted::call([&] { return ::lstat(native(t.application).constData(), &own); }) == 0 && S_ISLNK(own.st_mode))
            t.applicationLink = takenLink(AT_FDCWD, native(t.application), t.application, &st);
    }
    {
        // Opened below as the application folder just taken.
        const std::lock_guard lock(g_mutex);
        g_taken = t;
    }
    const FolderHandle data = t.data.isEmpty() ? FolderHandle() : FolderHandle::open(t.data, true);
    const std::optional<struct stat> dataSt = data.stat();
    if (struct stat st{}; !t.data.isEmpty() && Uninterrupted::call([&] { return ::lstat(native(t.data).constData(), &st); }) == 0) {
        t.dataTaken = true;
        if (S_ISLNK(st.st_mode))
            t.dataLink = takenLink(AT_FDCWD, native(t.data), t.data, dataSt ? &*dataSt : nullptr);
        if (t.dataLink && t.dataLink->known)
            logLinkTaken(t.data, *t.dataLink);
    }
    if (dataSt) {
        t.dataDevice = dataSt->st_dev;
        t.dataInode = dataSt->st_ino;
        for (const QString &own : ownFolders) {
            if (!RecordFile::nameProblem(own).isEmpty() || own.contains(QLatin1Char('/')) ||
                data.kindAt(own) != RecordFile::Kind::Link)
                continue;
            const QByteArray name = QFile::encodeName(own);
            struct stat target{};
            if (Uninterrupted::call([&] { return ::fstatat(data.fd(), name.constData(), &target, 0); }) != 0 || !S_ISDIR(target.st_mode)) {
                PollixLog(QStringLiteral("%1 is a symbolic link that leads to no folder: nothing is saved through it")
                              .arg(data.pathOf(own)));
                t.own.removeAll(QFile::encodeName(own)); // no link made since the start
                t.deadLinks << takenLink(data.fd(), name, data.pathOf(own), nullptr);
                continue;
            }
            t.links << takenLink(data.fd(), name, data.pathOf(own), &target);
            logLinkTaken(data.pathOf(own), t.links.last());
        }
        // A disk mounted right at a folder's place is taken with that folder, as a link's is.
        const auto mounted = [](const FolderHandle &folder, const QByteArray &name) -> std::optional<Link> {
            const std::optional<struct stat> st = folder.stat();
            if (!st || !DiskNames::isMountRoot(folder.fd()))
                return std::nullopt;
            PollixLog(QStringLiteral("A disk or share is mounted at %1: Pollix goes through that folder while that disk is "
                                     "mounted there")
                          .arg(folder.path()));
            Link mount;
            mount.name = name;
            mount.target = mount.mountPoint = folder.path();
            mount.device = st->st_dev;
            mount.inode = st->st_ino;
            return mount;
        };
        if (!t.dataLink)
            t.dataMount = mounted(data, {});
        for (const QString &own : ownFolders)
            if (RecordFile::nameProblem(own).isEmpty() && !own.contains(QLatin1Char('/')) &&
                data.kindAt(own) == RecordFile::Kind::Folder)
                if (const std::optional<Link> mount = mounted(data.openFolder(own), QFile::encodeName(own)))
                    t.mounts << *mount;
    }
    const std::lock_guard lock(g_mutex);
    g_mounts = !t.mounts.isEmpty();
    g_taken = std::move(t);
}

bool takeAgain()
{
    // The application folder holds this start's lock: another one in its place is no folder
    // this start may take.
    const Taken t = taken();
    if (applicationNow(t).what != Case::None)
        return false;
    take(t.application, t.data, t.ownGiven);
    return true;
}

void replaced(const struct stat &was, const struct stat &now)
{
    const std::lock_guard lock(g_mutex);
    if (std::optional<Link> &link = g_taken.dataLink; link && link->known && same(was, link->device, link->inode)) {
        link->device = now.st_dev;
        link->inode = now.st_ino;
    }
}

QString markName()
{
    return QStringLiteral(".pollix-taken");
}

bool isMarkName(const QString &name)
{
    return TakenFolderNotes::isNoteName(name);
}

void keepMarks()
{
    const Taken t = taken();
    // A note of its own for each folder: the link's judgement asks for the very folder it led to.
    const auto leave = [](const FolderHandle &folder, dev_t device, ino_t inode) -> QByteArray {
        const std::optional<struct stat> st = folder.stat();
        if (!st || !same(*st, device, inode))
            return {};
        QString why;
        if (const QByteArray token = TakenFolderNotes::leave(folder, &why); !token.isEmpty())
            return token;
        PollixLog(QStringLiteral("No note of the folder taken could be left in %1: %2. Mounted again, it is not gone through "
                                 "until Pollix starts again")
                      .arg(folder.path(), why));
        return {};
    };
    QByteArray application, data;
    QList<QByteArray> own, mounts;
    if (t.applicationTaken)
        application = leave(FolderHandle::open(t.application, true), t.applicationDevice, t.applicationInode);
    const FolderHandle dataFolder = t.data.isEmpty() ? FolderHandle() : FolderHandle::open(t.data, true);
    if (t.dataLink && t.dataLink->known)
        data = leave(dataFolder, t.dataLink->device, t.dataLink->inode);
    else if (t.dataMount)
        data = leave(dataFolder, t.dataMount->device, t.dataMount->inode);
    for (const Link &link : t.links)
        own << (dataFolder.isOpen() ? leave(dataFolder.openFolder(QFile::decodeName(link.name)), link.device, link.inode)
                                    : QByteArray());
    for (const Link &mount : t.mounts)
        mounts << (dataFolder.isOpen() ? leave(dataFolder.openFolder(QFile::decodeName(mount.name)), mount.device, mount.inode)
                                       : QByteArray());
    const std::lock_guard lock(g_mutex);
    if (g_taken.application != t.application || g_taken.data != t.data)
        return;
    g_taken.applicationMark = application;
    if (g_taken.applicationLink)
        g_taken.applicationLink->mark = application;
    if (g_taken.dataLink)
        g_taken.dataLink->mark = data;
    if (g_taken.dataMount)
        g_taken.dataMount->mark = data;
    for (qsizetype i = 0; i < own.size() && i < g_taken.links.size(); ++i)
        g_taken.links[i].mark = own.at(i);
    for (qsizetype i = 0; i < mounts.size() && i < g_taken.mounts.size(); ++i)
        g_taken.mounts[i].mark = mounts.at(i);
}

QString refusalEntering(int dirFd, const QByteArray &name, int fd, const QString &path)
{
    if (!g_mounts)
        return QString();
    const Taken t = taken();
    struct stat folder{};
    const Link *mount = Uninterrupted::call([&] { return ::fstat(dirFd, &folder); }) == 0 ? linkIn(t, folder, name, t.mounts) : nullptr;
    return mount ? worded({mountJudged(*mount, fd, path)}) : QString();
}

FolderHandle reach(const QString &path, bool make, QString *why)
{
    const QString at = clean(path);
    const Taken t = taken();
    const std::optional<Place> place = placeOf(t, at);
    if (!place)
        return make ? FolderHandle::makePath(at, why) : FolderHandle::open(at, true, why);
    FolderHandle base = make ? FolderHandle::makePath(place->root, why) : FolderHandle::open(place->root, true, why);
    if (place->root == t.data)
        base = asTaken(std::move(base), why);
    if (place->below.isEmpty() || !base.isOpen())
        return base;
    return make ? base.makeFolder(place->below, why) : base.openFolder(place->below, why);
}

FolderHandle reachToWrite(const QString &path, QString *why)
{
    const QString at = clean(path);
    const Taken t = taken();
    if (const std::optional<Place> place = placeOf(t, at); place && !place->below.isEmpty())
        return reach(at, false, why);
    FolderHandle folder = FolderHandle::open(at, true, why);
    if (!folder.isOpen() && errno == EACCES)
        folder = FolderHandle::openToReach(at, true, why);
    return at == t.data ? asTaken(std::move(folder), why) : std::move(folder);
}

QString applicationAbove(const QString &path, QString *below)
{
    const QString at = clean(path);
    const QString application = taken().application;
    if (!QDir::isAbsolutePath(at) || !atOrBelow(at, application))
        return QString();
    if (below)
        *below = at.mid(application.size() + 1);
    return application;
}

QString applicationRefusal(int fd)
{
    struct stat st{};
    const bool held = fd >= 0 && Uninterrupted::call([&] { return ::fstat(fd, &st); }) == 0;
    return worded({applicationJudged(held ? &st : nullptr)});
}

int openTakenLink(int dirFd, const QByteArray &name, const QString &path, QString *refusal)
{
    int fd = -1;
    const QString said = worded({linkRefusal(taken(), dirFd, name, path, &fd)});
    if (refusal)
        *refusal = said;
    return fd;
}

RecordFile::Kind kindAsReached(const QString &path)
{
    const RecordFile::Kind kind = RecordFile::kindAt(path);
    if (kind != RecordFile::Kind::Link)
        return kind;
    const Taken t = taken();
    const QFileInfo info(path);
    struct stat folder{}, there{};
    const Link *link = t.links.isEmpty() || Uninterrupted::call([&] { return ::stat(native(info.absolutePath()).constData(), &folder); }) != 0
                           ? nullptr
                           : linkIn(t, folder, QFile::encodeName(info.fileName()));
    if (!link || Uninterrupted::call([&] { return ::stat(native(path).constData(), &there); }) != 0)
        return kind;
    if (same(there, link->device, link->inode))
        return RecordFile::Kind::Folder;
    if (linkText(AT_FDCWD, native(path).constData()) != link->text || !holdsMark(AT_FDCWD, native(path), there, link->mark))
        return kind;
    takenAgain(link->device, link->inode, link->mark, there, path);
    return RecordFile::Kind::Folder;
}

QString refusalOf(const QStringList &paths)
{
    const Taken t = taken();
    QList<Refusal> found;
    // The application folder first: nothing below it is looked at where its path leads elsewhere.
    if (std::any_of(paths.cbegin(), paths.cend(), [&](const QString &path) { return atOrBelow(clean(path), t.application); })) {
        if (const Refusal r = applicationNow(t); r.what != Case::None)
            found << r;
    }
    for (const QString &given : paths) {
        const QString path = clean(given);
        const auto below = [&](const Refusal &r) { return path == r.path || path.startsWith(r.path + QLatin1Char('/')); };
        if (path.isEmpty() || std::any_of(found.cbegin(), found.cend(), below))
            continue;
        Refusal r;
        if (path == t.data) {
            r = dataRefusal(nullptr);
        } else if (const QFileInfo info(path); !info.fileName().isEmpty()) {
            // Looked at in its folder as the path leads there: the link itself, never followed.
            const int dirFd =
                Uninterrupted::call([&] { return ::open(native(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
            if (dirFd >= 0) {
                // A link the start took, or a folder it took with the disk mounted at its place.
                const QByteArray name = QFile::encodeName(info.fileName());
                r = linkRefusal(t, dirFd, name, path, nullptr);
                if (r.what == Case::None)
                    r = mountRefusal(t, dirFd, name, path);
                ::close(dirFd);
            }
        }
        if (r.what != Case::None)
            found << r;
    }
    return worded(found);
}

QString refusalOnTheWayTo(const QString &path)
{
    const Taken t = taken();
    const QString at = clean(path);
    const std::optional<Place> place = placeOf(t, at);
    if (!place)
        return QString();
    // Each folder from the taken one down to the file's own.
    QStringList way{place->root};
    const QStringList parts = place->below.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        way << way.last() + QLatin1Char('/') + parts.at(i);
    return refusalOf(way);
}

QStringList linksIn(const QString &folder)
{
    const Taken t = taken();
    struct stat own{};
    if (t.links.isEmpty() || Uninterrupted::call([&] { return ::stat(native(folder).constData(), &own); }) != 0 ||
        !same(own, t.dataDevice, t.dataInode))
        return {};
    QStringList out;
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const Link &link : std::as_const(t.links))
        if (kindAsReached(base + QFile::decodeName(link.name)) == RecordFile::Kind::Folder)
            out << base + QFile::decodeName(link.name);
    return out;
}

} // namespace TakenFolders
