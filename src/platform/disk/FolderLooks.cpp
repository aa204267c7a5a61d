// What a folder held open holds and what its disk can hold: looks alone. The one name made here
// to try the disk is made and removed through the folder's own writes, and so is what such a
// trial cut short left.
#include "DiskNames.h"
#include "FolderHandle.h"
#include "FolderListing.h"
#include "platform/base/Log.h"
#include "SideFiles.h"
#include "platform/base/Uninterrupted.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What a trial file holds: a note naming that very file (its device and inode), so that a later
// start knows one a kill left behind by its name and, being Pollix's, by its note: never a file
// of someone else's named alike, nor a copy of one.
QByteArray trialNote(const struct stat &st)
{
    return QByteArrayLiteral("Pollix tried with this file whether the folder takes new files, and removes it. Device ") +
           QByteArray::number(quint64(st.st_dev)) + ", file " + QByteArray::number(quint64(st.st_ino)) + ".\n";
}

// The names the trials give their files, before the side file's tag.
const QString kNewFilesLike = QStringLiteral("Pollix");
const QString kColonLike = QStringLiteral("Names 2000-01-01T00:00:00.xml");
const QString kNoColonLike = QStringLiteral("Names 2000-01-01T00-00-00.xml");

// Removes what trials of the names likes left in folder when a kill ended them before their
// removal: each regular file named as such a trial's (by this Pollix or an earlier one) that holds
// its own note, which alone tells it for Pollix's. Anything else named so stays.
void removeTrialsOf(const FolderHandle &folder, const QStringList &likes)
{
    // The names are compared as the disk gives them, and only those named so are looked at more
    // closely: the folder may hold many files.
    QList<QByteArray> stems;
    for (const QString &like : likes)
        stems << QFile::encodeName(like + QStringLiteral(".tmp-"));
    QStringList named;
    // A folder that cannot be read has no trial of its own read either: nothing goes.
    for (const FolderHandle::Name &n : folder.names().value_or(QList<FolderHandle::Name>())) {
        const QByteArray native = QFile::encodeName(n.name);
        const std::string_view name(native.constData(), size_t(native.size()));
        if (std::any_of(stems.cbegin(), stems.cend(),
                        [&](const QByteArray &stem) { return name.starts_with(std::string_view(stem.constData(), size_t(stem.size()))); }))
            named << n.name;
    }
    for (const QString &name : std::as_const(named)) {
        if (std::none_of(likes.cbegin(), likes.cend(), [&](const QString &like) {
                return SideFiles::isBeside(folder.pathOf(name), folder.pathOf(like), SideFiles::Kind::Temporary,
                                           SideFiles::Naming::EarlierToo);
            }))
            continue;
        // A regular file alone (never through a link), holding the note that names it.
        struct stat st{};
        const int file = folder.openFile(name, nullptr, &st);
        if (file < 0)
            continue;
        const QByteArray expected = trialNote(st);
        QByteArray held(expected.size() + 1, '\0');
        const ssize_t got = Uninterrupted::call([&] { return ::pread(file, held.data(), size_t(held.size()), 0); });
        ::close(file);
        if (got != expected.size() || held.left(expected.size()) != expected)
            continue;
        folder.removeWritten(name, st);
        PollixLog(QStringLiteral("Removed %1, left by a start's trial of its folder that was cut short").arg(folder.pathOf(name)));
    }
}

// Makes a file named as like is, as a side file of Pollix's holding its own note, and removes it
// at once, as long as it is the very file made; 0, or the system's error that refused it.
int tryNewFile(const FolderHandle &folder, const QString &like)
{
    for (int tries = 0; tries < 16; ++tries) {
        // Where no look finds a free name, the making itself says why in the system's words.
        const QString made = QFileInfo(SideFiles::nameBeside(folder.pathOf(like), SideFiles::Kind::Temporary)).fileName();
        struct stat st{};
        const int code = folder.writeSelfNoted(made, trialNote, &st);
        if (code == 0)
            folder.removeWritten(made, st);
        if (code != EEXIST)
            return code;
    }
    return EEXIST;
}
} // namespace

QString FolderHandle::namesRefused() const
{
    // Named as a session is, with the time's ':' in it. Disks answer a ':' in their own words
    // (EINVAL from the kernel's FAT, EPERM or ENOENT from a FUSE one): the same name without it
    // tells a refusal of the name from one of anything made there (a read-only folder), which is
    // no concern here.
    const int code = tryNewFile(*this, kColonLike);
    if (code == 0 || code == EEXIST || tryNewFile(*this, kNoColonLike) != 0)
        return QString();
    return QString::fromLocal8Bit(std::strerror(code));
}

QString FolderHandle::newFilesRefused() const
{
    // Tried, not asked of the permissions: root passes any access check, and a disk mounted
    // read-only or a share's own rules refuse what the permissions allow.
    if (m_fd < 0)
        return QString::fromLocal8Bit(std::strerror(EBADF));
    const int code = tryNewFile(*this, kNewFilesLike);
    return code == 0 ? QString() : QString::fromLocal8Bit(std::strerror(code));
}

void FolderHandle::removeTrialsLeft() const
{
    removeTrialsOf(*this, {kNewFilesLike, kColonLike, kNoColonLike});
}

QString FolderHandle::describeDisk() const
{
    return DiskNames::describeFolder(m_fd);
}

std::optional<QList<FolderHandle::Name>> FolderHandle::names(QString *why) const
{
    return FolderListing::namesIn(m_fd, m_path, why);
}
