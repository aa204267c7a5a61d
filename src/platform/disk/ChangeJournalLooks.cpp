// Whether the journal folder may hold a journal, told without reading it at every save.
#include "ChangeJournalLooks.h"

#include "ChangeJournal.h"
#include "FolderHandle.h"
#include "RecordFile.h"
#include "platform/base/Log.h"
#include "platform/base/Uninterrupted.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {
// The journal folder as last seen holding no journal, and when it was last changed then. While
// the folder is the same and its change time (which no program can set) is the same, no name
// came into it or left it, so no journal either, whichever process would have written one. A
// file system's clock may give closely following changes the same time (one tick of the
// kernel's clock, or the two seconds of some network and FAT file systems), so a look is kept
// only when the folder's last change was well before it; a folder changed meanwhile is read
// again. (Over a network share, changes made on another computer may reach this one late; its
// lock keeps two Pollix from writing there at once.)
struct EmptyLook
{
    QString folder;
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    timespec modified{};
};
std::mutex g_lookMutex;
std::optional<EmptyLook> g_emptyLook;
std::function<qint64()> g_clock;
constexpr qint64 kSettledNs = 3'000'000'000;

qint64 nowNs()
{
    {
        std::lock_guard lock(g_lookMutex);
        if (g_clock)
            return g_clock();
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether a name in folder is a journal's; true too when the folder cannot be read, also when
// its reading fails half-way.
bool anyJournalName(const QString &folder)
{
    const FolderListing listing = ChangeJournalLooks::journalNamesIn(folder);
    return listing.failed() || !listing.items.isEmpty();
}

} // namespace

namespace ChangeJournalLooks {

void forgetEmptyLook()
{
    std::lock_guard lock(g_lookMutex);
    g_emptyLook.reset();
}

// The journals' names in folder, as the one listing reads the folder.
FolderListing journalNamesIn(const QString &folder)
{
    return FolderListing::in(folder, [](const QString &name) {
        return name.startsWith(QLatin1String(".change-")) && ChangeJournal::isJournalName(name);
    });
}

// Whether folder may hold a journal: false only when it holds none, found by the look above or,
// when the folder changed since, by reading its names (neither sorted nor each looked at).
bool mayHoldJournals(const QString &folder)
{
    struct stat st{};
    if (Uninterrupted::call([&] { return ::stat(QFile::encodeName(folder).constData(), &st); }) != 0)
        return errno != ENOENT && errno != ENOTDIR;
    {
        std::lock_guard lock(g_lookMutex);
        if (g_emptyLook && g_emptyLook->folder == folder && g_emptyLook->device == st.st_dev &&
            g_emptyLook->inode == st.st_ino && sameTime(g_emptyLook->changed, st.st_ctim) &&
            sameTime(g_emptyLook->modified, st.st_mtim))
            return false;
    }
    const bool any = anyJournalName(folder);
    const qint64 age = nowNs() - (qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec);
    std::lock_guard lock(g_lookMutex);
    if (!any && age > kSettledNs)
        g_emptyLook = EmptyLook{folder, st.st_dev, st.st_ino, st.st_ctim, st.st_mtim};
    else
        g_emptyLook.reset();
    return any;
}

Hold holdJournal(const QString &path, int *fd)
{
    *fd = -1;
    const QFileInfo info(path);
    const FolderHandle folder = FolderHandle::open(info.absolutePath(), true);
    // Opened to write where it may be: a network share's lock service grants a whole-file lock to
    // a writer only.
    const int opened = folder.isOpen() ? folder.openToLock(info.fileName(), false) : -1;
    if (opened < 0)
        return errno == ENOENT ? Hold::Gone : Hold::Held; // read (and refused) as before
    if (Uninterrupted::call([&] { return ::flock(opened, LOCK_EX | LOCK_NB); }) != 0 && errno == EWOULDBLOCK) {
        ::close(opened);
        return Hold::InUse;
    }
    // Held only while its name still leads to it: a journal its maker rewrote meanwhile is the
    // new one, which that maker holds.
    struct stat held{}, there{};
    QString why;
    const bool looked = Uninterrupted::call([&] { return ::fstat(opened, &held); }) == 0;
    // No journal (a pipe, say, under such a name): read, and refused, as before.
    if (looked && !S_ISREG(held.st_mode)) {
        ::close(opened);
        return Hold::Held;
    }
    const RecordFile::Kind kind = looked ? folder.kindAt(info.fileName(), &there, &why) : RecordFile::Kind::Failed;
    if (kind != RecordFile::Kind::File || held.st_dev != there.st_dev || held.st_ino != there.st_ino) {
        ::close(opened);
        return kind == RecordFile::Kind::Missing ? Hold::Gone : Hold::InUse;
    }
    *fd = opened;
    return Hold::Held;
}

HeldJournal::HeldJournal(const QString &path, const QString &what)
{
    m_hold = holdJournal(path, &m_fd);
    if (m_hold == Hold::InUse)
        PollixLog(QStringLiteral("Left %1: the Pollix that is carrying out that %2 still runs").arg(path, what));
}

HeldJournal::~HeldJournal()
{
    rewritten(-1);
}

void HeldJournal::rewritten(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

} // namespace ChangeJournalLooks

namespace ChangeJournal {

void setClockForTesting(std::function<qint64()> clock)
{
    std::lock_guard lock(g_lookMutex);
    g_clock = std::move(clock);
    g_emptyLook.reset();
}

} // namespace ChangeJournal
