#include "zipHelper.h"

#include "BackupArchive.h"
#include "BackupWriter.h"
#include "Orvenda_AppDelegate.h"
#include "RecordDeletion.h"
#include "ReplacedData.h"
#include "RestoreRefusal.h"
#include "ZipArchive.h"
#include "core/store/BackupsFolder.h"
#include "core/store/DataFolderLayout.h"
#include "core/store/DataRemovals.h"
#include "core/store/DataRecovery.h"
#include "core/store/TovUserListXmlDatabase.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/ChangeJournal.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/FolderMark.h"
#include "platform/disk/FolderSwap.h"
#include "platform/disk/FolderWork.h"
#include "platform/base/Log.h"
#include "platform/disk/RecordFile.h"
#include "platform/disk/SideFiles.h"
#include "platform/disk/TakenFolders.h"
#include "platform/base/Uninterrupted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <vector>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool fail(QString *errorText, const QString &why)
{
    if (errorText)
        *errorText = why;
    PollixLog(why);
    return false;
}

struct Folders
{
    QString data; // ends in "/"
    QString sessions, pointsOnly, classes;
    bool valid() const { return !data.isEmpty(); }
    // The data folder without its trailing slash: the part cut off file paths to name entries.
    QString dataRoot() const { return QDir::cleanPath(data); }
    // The sub-folders the program keeps, relative to the data folder ("Quiz", ...).
    QStringList layout() const
    {
        const QDir root(data);
        return {root.relativeFilePath(sessions), root.relativeFilePath(pointsOnly), root.relativeFilePath(classes)};
    }
};

Folders folders()
{
    const Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    if (!app)
        return {};
    return {app->strDataFilePath(), app->strQuizXmlDataFilePath(), app->strCourseGradeFilePath(),
            app->strClassXmlDataFilePath()};
}

// The notes Pollix leaves in a folder of data to say what it is (never carried into another).
bool isPollixNote(const QString &name)
{
    return name == FolderSwap::keepNoteName() || name == FolderMark::noteName(FolderMark::Kind::Kept) ||
           name == FolderMark::noteName(FolderMark::Kind::Restored) || name == FolderSwap::holdName();
}

// Why nothing goes into or out of the data folder now: another Pollix holds it, or its path no
// longer leads to the folder this Pollix took; empty when it may be changed.
QString dataFolderRefused(const Folders &f)
{
    if (QString why; AtomicFile::changeRefused(f.dataRoot(), &why))
        return why;
    return TakenFolders::refusalOf({f.dataRoot()});
}

// Keeps what a restore does not replace (files that are no data files, and links) in the new
// folder, each under a second name there (a copy where the disk has none). Both folders are held
// open and every folder below them reached without following a link: a folder of the data
// swapped for a link meanwhile is not entered (what it held stays with the data replaced), and
// one of the new folder refuses the restore, so that no file is led elsewhere. A change of the old
// data left unfinished (its journal and the side files with its bytes) stays with the old data:
// carried over, the next start would finish it over the restored files.
bool carryOver(const FolderHandle &from, const FolderHandle &to, const QString &relative, QString *errorText)
{
    QString why;
    const std::optional<QList<FolderHandle::Entry>> list = from.entries(&why);
    if (!list) {
        // What cannot be read stays with the data replaced, kept as they are.
        PollixLog(QStringLiteral("Not carried over into the restored data: %1").arg(why));
        return true;
    }
    FolderHandle made; // relative's folder in to, made for its first file
    for (const FolderHandle::Entry &e : *list) {
        const QString path = relative.isEmpty() ? e.name : relative + QLatin1Char('/') + e.name;
        // A folder of the data that the start took as a link (moved to another disk) is gone
        // through as saves go through it: what the restore does not replace there is kept, and
        // the restored folder takes its place in the data folder, the link staying with the
        // data replaced.
        QString linkWhy;
        const bool takenLink = e.kind == RecordFile::Kind::Link && from.openFolder(e.name, &linkWhy).isOpen();
        // One of its own folders made a link since the start, or a taken link whose folder went
        // away or that leads elsewhere now (the restored data have that folder): said as what
        // became of it, not as the name the link takes in the way of that folder.
        if (e.kind == RecordFile::Kind::Link && !takenLink && relative.isEmpty() && DataFolderLayout::keptFolders().contains(e.name))
            return fail(errorText, RestoreRefusal::stops(linkWhy));
        if (e.kind == RecordFile::Kind::Folder || takenLink) {
            const FolderHandle below = from.openFolder(e.name, &why);
            if (!below.isOpen())
                PollixLog(QStringLiteral("Not carried over into the restored data: %1").arg(why));
            else if (!carryOver(below, to, path, errorText))
                return false;
            continue;
        }
        if ((e.kind != RecordFile::Kind::File && e.kind != RecordFile::Kind::Link) || DataFolderLayout::isDataFileName(e.name) ||
            ChangeJournal::isJournalName(e.name) || SideFiles::kindOf(e.name) || isPollixNote(e.name))
            continue;
        if (!relative.isEmpty() && !made.isOpen()) {
            made = to.makeFolder(relative, &why);
            if (!made.isOpen())
                return fail(errorText, QStringLiteral("%1 cannot be kept: %2").arg(from.pathOf(e.name), why));
        }
        if (!from.linkOrCopyTo(e.name, relative.isEmpty() ? to : made, e.name, &why))
            return fail(errorText, why);
    }
    return true;
}
} // namespace

// ---- Backup ----

bool zipHelper::backupFilTo(const QString &archivePath, QString *errorText, const Progress &progress, bool *otherFolder)
{
    const Folders f = folders();
    if (!f.valid())
        return fail(errorText, QStringLiteral("no data folder"));
    return addFlodersToZipTo(archivePath, {f.sessions, f.pointsOnly, f.classes, f.data}, errorText, progress, otherFolder);
}

QString zipHelper::nothingToBackUp()
{
    const Folders f = folders();
    // A data folder that is not the one the start took is said before a place is asked for.
    if (f.valid())
        if (const QString refused = BackupWriter::notTheData(f.dataRoot()); !refused.isEmpty())
            return refused;
    // A data file that cannot be read is no reason to say there is nothing: the backup names it.
    if (!f.valid() || DataFolderLayout::holdsDataFile(f.data) || !DataFolderLayout::unreadableBelow(f.dataRoot()).isEmpty())
        return QString();
    return BackupWriter::noDataFiles(f.dataRoot());
}

bool zipHelper::addFlodersToZipTo(const QString &archivePath, const QStringList &folderList, QString *errorText,
                                  const Progress &progress, bool *otherFolder)
{
    // The folder the teacher chose, as its path leads now, held from here to the archive's rename.
    const QFileInfo info(archivePath);
    QString why;
    const FolderHandle folder = FolderHandle::open(info.absolutePath(), true, &why);
    const int openError = folder.isOpen() ? 0 : errno;
    bool refused = false;
    const bool written = BackupWriter::write(folders().dataRoot(), folderList,
                                             {folder, info.fileName(), archivePath, true, why, &refused, openError},
                                             errorText, progress);
    if (otherFolder)
        *otherFolder = refused;
    // The teacher chose the folder, and can choose another.
    if (refused && errorText)
        *errorText += QStringLiteral(" Choose another folder for the backup.");
    return written;
}

// ---- Restore ----

bool zipHelper::recoverFileFrom(const QString &archivePath, QString *errorText, const Progress &progress, QString *keptArchive,
                                QList<Unlinked> *unlinked, const BackupArchive::Checked *checked)
{
    return unZipAllFileFrom(archivePath, errorText, progress, keptArchive, unlinked, checked);
}

QString zipHelper::backupsFolder()
{
    return BackupsFolder::path();
}

bool zipHelper::backupBeforeRestore(QString *archivePath, QString *errorText, const Progress &progress)
{
    archivePath->clear();
    // Nothing to keep: no archive, which a restore would refuse as empty anyway.
    if (!DataFolderLayout::holdsDataFile(DataFolderLayout::dataFolder()))
        return true;
    const QString path = ReplacedData::archivePath(QDateTime::currentDateTime());
    if (path.isEmpty())
        return fail(errorText, QStringLiteral("no application folder"));
    // Backups held from its check to the archive's rename: a link put in its place meanwhile
    // leads the archive nowhere else.
    QString why;
    const FolderHandle backups = BackupsFolder::open(true, &why);
    if (!backups.isOpen())
        return fail(errorText, QStringLiteral("%1 cannot be used: %2").arg(QFileInfo(path).absolutePath(), why));
    const Folders f = folders();
    if (!BackupWriter::write(f.dataRoot(), {f.sessions, f.pointsOnly, f.classes, f.data},
                             {backups, QFileInfo(path).fileName(), path, false, why}, errorText, progress))
        return false;
    *archivePath = path;
    return true;
}

QString zipHelper::restoreRefused(bool keepingReplaced)
{
    const Folders f = folders();
    if (!f.valid())
        return QStringLiteral("no data folder");
    return RestoreRefusal::of(f.data, {f.sessions, f.pointsOnly, f.classes}, keepingReplaced);
}

bool zipHelper::checkBackup(const QString &archivePath, QString *errorText, const Progress &progress, BackupArchive::Checked *checked)
{
    BackupArchive archive;
    return archive.open(archivePath, errorText) && archive.read(nullptr, progress, errorText, nullptr, checked);
}

namespace {
// A data folder reached through a link is replaced where it really lies; the link stays.
QString whereItLies(const Folders &f)
{
    const QFileInfo dataInfo(f.dataRoot());
    return dataInfo.isSymLink() ? dataInfo.canonicalFilePath() : f.dataRoot();
}

// What a restore of listing takes of the disk beside the data folder: its files, each at least
// a block.
quint64 restoreTakes(const BackupArchive &listing, const DataFolderLayout::Room &room)
{
    return listing.total() + quint64(listing.targets().size()) * room.block;
}
} // namespace

quint64 zipHelper::roomToRestore(const QString &archivePath)
{
    const Folders f = folders();
    BackupArchive listing;
    if (!f.valid() || !listing.open(archivePath))
        return 0;
    const std::optional<DataFolderLayout::Room> room = DataFolderLayout::roomOn(QFileInfo(whereItLies(f)).absolutePath());
    return room ? restoreTakes(listing, *room) : 0;
}

bool zipHelper::unZipAllFileFrom(const QString &archivePath, QString *errorText, const Progress &progress, QString *keptArchive,
                                 QList<Unlinked> *unlinked, const BackupArchive::Checked *checked)
{
    FolderWork::Running work;
    const Folders f = folders();
    if (!f.valid())
        return fail(errorText, QStringLiteral("no data folder"));
    if (keptArchive)
        keptArchive->clear();
    if (unlinked)
        unlinked->clear();
    // Said before the archive is read through (and by the question before the restore); the
    // carrying over says it again of a link made meanwhile.
    if (const QString refused = restoreRefused(keptArchive != nullptr); !refused.isEmpty())
        return fail(errorText, refused);
    BackupArchive listing;
    if (!listing.open(archivePath, errorText))
        return false;
    const QString &archiveName = listing.archiveName();

    const QString data = whereItLies(f);
    // The new files are written beside the old ones, which stay until the swap.
    const QString parent = QFileInfo(data).absolutePath();
    if (const std::optional<DataFolderLayout::Room> room = DataFolderLayout::roomOn(parent)) {
        if (const quint64 needed = restoreTakes(listing, *room); needed > room->free)
            return fail(errorText, QStringLiteral("%1 cannot be restored: its files need %2, and the disk of the data "
                                                  "folder has %3 free (No space left on device).")
                                       .arg(archiveName, DataFolderLayout::megabytes(needed), DataFolderLayout::megabytes(room->free)));
    }

    QString why;
    // Held from its making to the restore's end: another Pollix starting on this data folder
    // (another computer on a share) leaves the restore's folders and notes to it.
    FolderSwap::Hold hold;
    const QString stagingPath = FolderSwap::makeSibling(data, QStringLiteral("restore"), &why, &hold);
    if (stagingPath.isEmpty())
        return fail(errorText, why);
    DataRecovery::noteStarted(stagingPath);
    const FolderHandle besideData = FolderHandle::open(parent, true);
    // The data folder where it lies, held open: its notes are written there, never through a link
    // put in its place or under their names.
    const FolderHandle dataFolder = FolderHandle::open(data, false);
    bool keptMarked = false;
    const auto abandon = [&](const QString &reason) {
        // A swap that could not be undone leaves the data folder missing: staging then holds the
        // data the next start puts in its place.
        if (QFileInfo::exists(data)) {
            dataFolder.removeFile(FolderSwap::keepNoteName());
            if (keptMarked)
                FolderMark::remove(dataFolder, FolderMark::Kind::Kept);
            besideData.removeTree(QFileInfo(stagingPath).fileName());
            DataRecovery::noteFinished(stagingPath);
        }
        return fail(errorText, reason);
    };
    BackupArchive::Staging staging;
    staging.root = FolderHandle::open(stagingPath, false, &why);
    if (!staging.root.isOpen())
        return abandon(why);
    // Folders first, so that the readers only write files.
    for (const BackupArchive::Target &t : listing.targets())
        if (!staging.make(QFileInfo(t.relative).path(), &why))
            return abandon(QStringLiteral("%1: the folder %2 cannot be made: %3").arg(archiveName, QFileInfo(t.relative).path(), why));
    if (!listing.read(&staging, progress, &why, checked))
        return abandon(why);

    // After any restore the program has a login: an archive without accounts gets the built-in one.
    if (!listing.holds(DataFolderLayout::loginFile()) &&
        !AtomicFile::write(staging.root, DataFolderLayout::loginFile(), TovUserListXmlDatabase::builtInContent(), &why))
        return abandon(why);
    for (const QString &sub : f.layout())
        staging.make(sub, nullptr);
    // The data folder as the start took it, looked at again after the reading: a link put in its
    // place meanwhile is said as such.
    if (const QString refused = TakenFolders::refusalOf({f.dataRoot()}); !refused.isEmpty())
        return abandon(RestoreRefusal::stops(refused));
    if (const FolderHandle oldData = FolderHandle::open(data, false, &why);
        oldData.isOpen() ? !carryOver(oldData, staging.root, QString(), &why) : RecordFile::kindAt(data) != RecordFile::Kind::Missing)
        return abandon(why);
    if (const std::optional<struct stat> old = dataFolder.stat())
        Uninterrupted::call([&] { return ::fchmod(staging.root.fd(), old->st_mode & 07777); });
    // The data about to be replaced are kept in Backups: their folder, moved there by a rename
    // once swapped out (no time, no space), its place made ready now, so that nothing is replaced
    // when there is none. Where Backups is not on the data folder's disk, they are written as an
    // archive there first instead.
    QString keptFolder;
    if (keptArchive && DataFolderLayout::holdsDataFile(data)) {
        QString folderWhy;
        keptFolder = ReplacedData::folderPath(data, &folderWhy);
        if (keptFolder.isEmpty()) {
            const int restoreSteps = int(listing.targets().size());
            const Progress backupProgress = [&](int done, int total) {
                if (progress)
                    progress(restoreSteps + done, restoreSteps + total + 1);
            };
            if (!backupBeforeRestore(keptArchive, &why, backupProgress))
                return abandon(QStringLiteral("The data now here could not be saved first, so nothing was replaced: %1 %2")
                                   .arg(folderWhy, why));
        } else {
            // Noted in the data themselves, so that wherever a kill leaves them during the swap,
            // the next start moves them to keptFolder instead of removing them as leftovers.
            // The note names the folder within Backups: a start moves a folder nowhere else. The
            // mark names the folder itself (a rename keeps it): only a folder carrying it is
            // archived and removed as Pollix's.
            if (!dataFolder.isOpen() || !AtomicFile::write(dataFolder, FolderSwap::keepNoteName(), QFileInfo(keptFolder).fileName().toUtf8(), &why))
                return abandon(QStringLiteral("The data now here could not be kept first, so nothing was replaced: %1").arg(why));
            keptMarked = true; // taken out again however far it was written
            if (!FolderMark::write(dataFolder, FolderMark::Kind::Kept, &why))
                return abandon(QStringLiteral("The data now here could not be kept first, so nothing was replaced: %1").arg(why));
        }
    }
    // Staged whole: only a folder so marked takes the data folder's place, also when a start
    // finishes a swap cut short.
    if (!FolderMark::write(staging.root, FolderMark::Kind::Restored, &why))
        return abandon(why);
    // Named as the teacher knows them, where they led as the swap takes them out.
    QList<Unlinked> links;
    for (const QString &link : TakenFolders::linksIn(data))
        links.append({QDir(f.dataRoot()).filePath(QFileInfo(link).fileName()), QFileInfo(link).canonicalFilePath()});
    QString old;
    if (!FolderSwap::syncFileSystemOf(stagingPath, &why) ||
        !FolderSwap::exchange(staging.root, data, &why, &old, dataFolder.isOpen() ? &dataFolder : nullptr)) {
        // A link put in the data folder's place while the files were synced goes nowhere, said as
        // the restore's other steps say it.
        if (const QString refused = TakenFolders::refusalOf({f.dataRoot()}); !refused.isEmpty())
            return abandon(RestoreRefusal::stops(refused));
        return abandon(why);
    }
    DataRemovals::removed(data);
    // In place: the mark has done its work (a start takes away one left by a kill here).
    if (QString markWhy; !FolderMark::remove(FolderHandle::open(data, false, &markWhy), FolderMark::Kind::Restored, &markWhy))
        PollixLog(QStringLiteral("The restored data folder keeps its note %1: %2").arg(FolderMark::noteName(FolderMark::Kind::Restored), markWhy));
    if (!keptFolder.isEmpty() && !old.isEmpty()) {
        // Into Backups as the start moves them, never through a link put in its place since.
        QString moveWhy;
        const FolderHandle backups = BackupsFolder::open(false, &moveWhy);
        const QString keptName = QFileInfo(keptFolder).fileName();
        if (backups.isOpen() && besideData.moveTo(QFileInfo(old).fileName(), backups, keptName, &moveWhy)) {
            *keptArchive = keptFolder;
            backups.openFolder(keptName).removeFile(FolderSwap::keepNoteName());
            AtomicFile::syncAfterRename(backups, keptName);
        } else {
            // Their note stays in them: the next start moves them (and no start removes them).
            *keptArchive = old;
            PollixLog(QStringLiteral("The data replaced by the restore are kept in %1; they go to %2 at the next start: %3")
                          .arg(old, keptFolder, moveWhy));
        }
    } else if (!old.isEmpty()) {
        ReplacedData::removeReplaced(old, data, keptArchive ? *keptArchive : QString());
    }
    // The hold went with the restored folder into the data folder's place.
    hold.release(FolderHandle::open(data, false));
    DataRecovery::noteFinished(stagingPath);
    if (progress) {
        const int steps = int(listing.targets().size()) + 1;
        progress(steps, steps);
    }
    if (unlinked)
        *unlinked = links;
    return true;
}

bool zipHelper::unZipAllFileFrom(const QString &archivePath, const QString &folder, QString *errorText)
{
    ZipArchive zip;
    if (!zip.UnzipOpenFile(archivePath, errorText))
        return false;
    if (!zip.UnzipFileTo(folder, true))
        return fail(errorText, QStringLiteral("%1 could not be unpacked into %2").arg(archivePath, folder));
    return true;
}

bool zipHelper::UnzipFile(const QString &archivePath, const QString &entryName, const QString &folder)
{
    ZipArchive zip;
    return zip.UnzipOpenFile(archivePath) && zip.UnzipFile(archivePath, entryName, folder);
}

// ---- Deleting ----

namespace {
// What earlier versions left of an interrupted write of a data file: "<file>.xml" and six
// letters, or its side file's name before side files carried a check (a copy of the data all the
// same, which a delete of all records leaves nowhere).
bool isOldTemporaryName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^.+\\.xml\\.([A-Za-z]{6}|(tmp|new|old)-[0-9a-f]{8})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

bool isDataFileName(const QString &name)
{
    return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
}

// The deletes wait for this process's own folder work: a backup's or an archive's part file, a
// restore's folder, would otherwise be taken for what an interrupted one left, or lose the
// files it is reading.
bool waitForFolderWork(QString *errorText)
{
    if (FolderWork::runningOnThisThread())
        return fail(errorText, QStringLiteral("Pollix is still writing a backup, a restore or the archive of the data a "
                                              "restore replaced; nothing was deleted."));
    FolderWork::waitUntilIdle();
    return true;
}

// A delete goes over folders read whole or not at all: one that cannot be read may hold what the
// teacher would be told is gone.
QString nothingDeleted(QStringList unread)
{
    unread.removeDuplicates();
    const QString listed = unread.join(QStringLiteral("; "));
    return QStringLiteral("Pollix cannot read every folder of the data, so nothing was deleted: %1%2")
        .arg(listed, listed.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

// What a delete that left something says: each thing that stays with its reason, and what went,
// counted by folder, so that the teacher knows where the delete stopped.
QString stayedText(const RecordDeletion::Outcome &done)
{
    QStringList stayed = done.stayed;
    stayed.removeDuplicates();
    return QStringLiteral("These files could not be deleted: %1. %2")
        .arg(stayed.join(QStringLiteral("; ")), RecordDeletion::wentText(done.removed));
}

// Every folder listed whole before a file of any goes: where one cannot be read, nothing is.
bool deleteDataFilesIn(const QStringList &folders, QString *errorText)
{
    std::vector<RecordDeletion::Listing> listings;
    QStringList unread;
    for (const QString &folder : folders) {
        listings.push_back(RecordDeletion::Listing::of(folder, isDataFileName));
        unread << listings.back().unread();
    }
    if (!unread.isEmpty())
        return fail(errorText, nothingDeleted(unread));
    RecordDeletion::Outcome done;
    for (const RecordDeletion::Listing &listing : listings) {
        listing.remove(done);
        listing.finish(done);
    }
    return done.stayed.isEmpty() || fail(errorText, stayedText(done));
}
} // namespace

bool zipHelper::DelAllRecords(QString *errorText)
{
    if (!waitForFolderWork(errorText))
        return false;
    const Folders f = folders();
    if (!f.valid())
        return fail(errorText, QStringLiteral("no data folder"));
    if (const QString refused = dataFolderRefused(f); !refused.isEmpty())
        return fail(errorText, refused + QStringLiteral(" Nothing was deleted."));
    // A folder of sessions or classes that Pollix goes through no more is left out of the listing
    // and told apart below; any other folder that cannot be read stops the delete before anything
    // goes. The copies interrupted writes left are listed with the data files, in the one listing.
    QStringList refused;
    for (const QString &folder : {f.sessions, f.pointsOnly, f.classes})
        if (!TakenFolders::refusalOf({folder}).isEmpty())
            refused << folder;
    const auto isCopy = [](const QString &name) { return SideFiles::kindOf(name) || isOldTemporaryName(name); };
    const RecordDeletion::Listing listing =
        RecordDeletion::Listing::of(f.data, [&](const QString &name) { return isDataFileName(name) || isCopy(name); }, refused);
    if (!listing.unread().isEmpty())
        return fail(errorText, nothingDeleted(listing.unread()));
    RecordDeletion::Outcome done;
    listing.remove(done, isDataFileName);
    DataRecovery::removeLeftovers();
    // Every copy of data files an interrupted write left.
    listing.remove(done, [&](const QString &name) { return !isDataFileName(name) && isCopy(name); });
    listing.finish(done);
    // A folder of sessions or classes that is a link the start did not take (or one that leads
    // elsewhere since, or whose folder went away) was not entered. Its refusal is whole
    // sentences of its own, told after the list of files, never as an item of it.
    QStringList said;
    if (!done.stayed.isEmpty())
        said << stayedText(done);
    for (const QString &folder : {f.sessions, f.pointsOnly, f.classes})
        if (const QString refusal = TakenFolders::refusalOf({folder}); !refusal.isEmpty())
            said << refusal + QStringLiteral(" What it leads to was not deleted.");
    return said.isEmpty() || fail(errorText, said.join(QLatin1Char(' ')));
}

bool zipHelper::clearSession(QString *errorText)
{
    if (!waitForFolderWork(errorText))
        return false;
    const Folders f = folders();
    if (!f.valid())
        return fail(errorText, QStringLiteral("no data folder"));
    if (const QString refused = dataFolderRefused(f); !refused.isEmpty())
        return fail(errorText, refused + QStringLiteral(" Nothing was deleted."));
    return deleteDataFilesIn({f.sessions, f.pointsOnly}, errorText);
}

bool zipHelper::DelRecordByPath(const QString &folder, QString *errorText)
{
    return deleteDataFilesIn({folder}, errorText);
}
