#include "RestoreRefusal.h"

#include "core/store/BackupsFolder.h"
#include "core/store/DataFolderLayout.h"
#include "core/store/DataRecovery.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/DiskNames.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/RecordFile.h"
#include "platform/disk/TakenFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The way out moves what is on a disk, but not the file system's own lost+found at its root
// (where a disk check puts what it finds, which only the administrator may open): said where the
// root holds one.
bool holdsDisksOwn(const FolderHandle &root)
{
    return root.kindAt(QStringLiteral("lost+found")) == RecordFile::Kind::Folder;
}

QString butDisksOwn(bool held)
{
    return held ? QStringLiteral(" but the disk's own lost+found folder") : QString();
}

// Why a restore cannot put the restored data in the data folder's place: that folder, where it
// really lies, is the root of a mounted disk or share (a link to one, or a mount over the data
// folder itself), which no rename moves; empty otherwise. Said before the question, with the way
// to a data folder a restore can replace.
QString mountRootRefusal(const QString &dataRoot)
{
    const QString given = QDir::cleanPath(dataRoot);
    const QFileInfo info(given);
    const QString data = info.isSymLink() ? info.canonicalFilePath() : given;
    const FolderHandle folder = FolderHandle::open(data, true);
    if (!folder.isOpen() || !DiskNames::isMountRoot(folder.fd()))
        return QString();
    const QString shown = QDir::toNativeSeparators(data);
    const QString why = QStringLiteral("A restore puts the restored data in the data folder's place by renaming folders, and the "
                                       "root of a mount cannot be renamed, so nothing was replaced.");
    if (data != given)
        return QStringLiteral("%1, the folder the data folder %2 leads to, is the root of a disk or share mounted there. %3 To "
                              "restore, quit Pollix, move everything in %1%5 into a folder of its own there (%4, say), point the "
                              "link %2 to that folder, then start Pollix again and restore again.")
            .arg(shown, QDir::toNativeSeparators(given), why, QDir::toNativeSeparators(data + QStringLiteral("/Pollix Data")),
                 butDisksOwn(holdsDisksOwn(folder)));
    return QStringLiteral("The data folder %1 is the root of a disk or share mounted there. %2 To restore, quit Pollix, mount "
                          "that disk or share elsewhere, move everything on it%3 into a folder of its own there, put a link to "
                          "that folder in the place of %1, then start Pollix again and restore again.")
        .arg(shown, why, butDisksOwn(holdsDisksOwn(folder)));
}

// The same for the data folder's own folders (ownFolders) a disk or share is mounted right at: the
// rename would carry that disk, mounted in the data it replaces, into Backups, and the restored
// files would go beside it. Empty where none is.
QString mountedInsideRefusal(const QString &dataRoot, const QStringList &ownFolders)
{
    QStringList mounted;
    bool disksOwn = false;
    for (const QString &own : ownFolders) {
        const FolderHandle folder = FolderHandle::open(QDir::cleanPath(own), false);
        if (folder.isOpen() && DiskNames::isMountRoot(folder.fd())) {
            mounted << QDir::toNativeSeparators(QDir::cleanPath(own));
            disksOwn = disksOwn || holdsDisksOwn(folder);
        }
    }
    if (mounted.isEmpty())
        return QString();
    const QString each = mounted.size() == 1 ? QStringLiteral("%1 is the root of a disk or share mounted there").arg(mounted.first())
                                             : QStringLiteral("%1 are the roots of disks or shares mounted there").arg(DiskNames::listed(mounted));
    return QStringLiteral("%1, in the data folder %2. A restore puts the restored data in the data folder's place by renaming "
                          "folders, and would carry what is mounted in it along with the data it replaces, so nothing was "
                          "replaced. To restore, quit Pollix, mount each such disk or share elsewhere, move everything on it%3 "
                          "into a folder of its own there, put a link to that folder in the place where it was mounted, then "
                          "start Pollix again and restore again.")
        .arg(each, QDir::toNativeSeparators(dataRoot), butDisksOwn(disksOwn));
}

} // namespace

QString RestoreRefusal::stops(const QString &refusal)
{
    return refusal + (refusal.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) +
           QStringLiteral(" A restore does not go through such a link either, so nothing was replaced.");
}

QString RestoreRefusal::of(const QString &data, const QStringList &ownFolders, bool keepingReplaced)
{
    const QString root = QDir::cleanPath(data);
    if (QString why; AtomicFile::changeRefused(root, &why))
        return why;
    // Every folder the restore would stop at, in one answer: put back one at a time, each would
    // be met only once the one before was.
    QStringList said;
    if (const QString links = TakenFolders::refusalOf(QStringList{root} + ownFolders); !links.isEmpty())
        said << links;
    // The data replaced are kept in Backups, where there are any (as the question promises).
    if (const QString backups = BackupsFolder::refusal();
        keepingReplaced && !backups.isEmpty() && (!said.isEmpty() || DataFolderLayout::holdsDataFile(data)))
        said << backups;
    // Refusals in sentences of their own, each with its way out.
    QString whole = mountRootRefusal(root);
    if (whole.isEmpty())
        whole = mountedInsideRefusal(root, ownFolders);
    if (const QString foreign = DataRecovery::restoreNotesRefusal(data); !foreign.isEmpty())
        whole += (whole.isEmpty() ? QString() : QStringLiteral("\n")) + foreign;
    if (said.isEmpty())
        return whole;
    return stops(said.join(QLatin1Char('\n'))) + (whole.isEmpty() ? QString() : QLatin1Char('\n') + whole);
}
