#include "Restore.h"

#include "BackupWriter.h"
#include "ReplacedData.h"
#include "RestoreRefusal.h"
#include "core/store/BackupsFolder.h"
#include "core/store/DataFolderLayout.h"
#include "core/store/DataRemovals.h"
#include "core/store/DataRecovery.h"
#include "core/store/TovUserListXmlDatabase.h"
#include "platform/base/Log.h"
#include "platform/base/PostedCalls.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/ChangeJournal.h"
#include "platform/disk/FolderMark.h"
#include "platform/disk/RecordFile.h"
#include "platform/disk/SideFiles.h"
#include "platform/disk/TakenFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {
bool fail(QString *errorText, const QString &why)
{
    if (errorText)
        *errorText = why;
    PollixLog(why);
    return false;
}

// The notes Pollix leaves in a folder of data to say what it is (never carried into another).
bool isPollixNote(const QString &name)
{
    return name == FolderSwap::keepNoteName() || name == FolderMark::noteName(FolderMark::Kind::Kept) ||
           name == FolderMark::noteName(FolderMark::Kind::Restored) || name == FolderSwap::holdName();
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

// A data folder reached through a link is replaced where it really lies; the link stays.
QString whereItLies(const DataFolders &f)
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

// ---- Before the question ----

QString Restore::refusedNow(bool keepingReplaced)
{
    const DataFolders f = DataFolders::current();
    if (!f.valid())
        return QStringLiteral("no data folder");
    return RestoreRefusal::of(f.data, {f.sessions, f.pointsOnly, f.classes}, keepingReplaced);
}

bool Restore::checkArchive(const QString &archivePath, QString *errorText, const Progress &progress, BackupArchive::Checked *checked)
{
    BackupArchive archive;
    return archive.open(archivePath, errorText) && archive.read(nullptr, progress, errorText, nullptr, checked);
}

quint64 Restore::roomNeeded(const QString &archivePath)
{
    const DataFolders f = DataFolders::current();
    BackupArchive listing;
    if (!f.valid() || !listing.open(archivePath))
        return 0;
    const std::optional<DataFolderLayout::Room> room = DataFolderLayout::roomOn(QFileInfo(whereItLies(f)).absolutePath());
    return room ? restoreTakes(listing, *room) : 0;
}

bool Restore::beforeQuestion(const QString &archivePath, const Progress &progress, Question *question)
{
    // No restore is offered that would be refused whatever the archive: the teacher is
    // told why and what to do instead.
    question->refused = refusedNow();
    // The archive is read whole and checked before the question, which then offers only
    // a restore its archive allows: a damaged one is refused at once, with its reason.
    if (!question->refused.isEmpty() || !checkArchive(archivePath, &question->damaged, progress, &question->checked))
        return false;
    Promise &promise = question->promise;
    const QString data = DataFolderLayout::dataFolder();
    // Backups on another disk: the restore writes their archive first, or replaces nothing.
    if (!ReplacedData::keptByRename(data)) {
        promise = {Promise::Kept::ArchivedFirst, QString()};
        return true;
    }
    // Whether Backups takes their folder, tried there: where it takes none, they stay beside the
    // data folder, as the report after the restore says, and no archive is made of them.
    if (const QString refused = ReplacedData::backupsRefusal(); !refused.isEmpty()) {
        promise = {Promise::Kept::Beside, refused};
        return true;
    }
    // The report after the restore goes by the same look, with the restored files then on the
    // disk that the archive must share with them now.
    if (const QString refusal = DataFolderLayout::backupRefusal(data, roomNeeded(archivePath)); !refusal.isEmpty()) {
        promise = {Promise::Kept::NotArchivable, refusal};
        return true;
    }
    promise = {Promise::Kept::Archived, QString()};
    return true;
}

// ---- The restore ----

Restore::Restore(const QString &archivePath, const Progress &progress, const BackupArchive::Checked *checked)
    : m_archivePath(archivePath), m_progress(progress), m_checked(checked), m_folders(DataFolders::current())
{
}

bool Restore::run(QString *errorText, QString *keptArchive, QList<Unlinked> *unlinked)
{
    m_errorText = errorText;
    if (!m_folders.valid())
        return fail(errorText, QStringLiteral("no data folder"));
    if (keptArchive)
        keptArchive->clear();
    if (unlinked)
        unlinked->clear();
    // Said before the archive is read through (and by the question before the restore); the
    // carrying over says it again of a link made meanwhile.
    if (const QString refused = refusedNow(keptArchive != nullptr); !refused.isEmpty())
        return fail(errorText, refused);
    if (!m_listing.open(m_archivePath, errorText))
        return false;
    if (!fitsBesideData() || !stageBesideData())
        return false;
    if (!readArchive() || !carryOverKept() || !keepReplaced(keptArchive) || !swapIn())
        return false;
    putReplacedAway(keptArchive);
    finish(unlinked);
    return true;
}

bool Restore::fitsBesideData()
{
    m_data = whereItLies(m_folders);
    // The new files are written beside the old ones, which stay until the swap.
    m_parent = QFileInfo(m_data).absolutePath();
    if (const std::optional<DataFolderLayout::Room> room = DataFolderLayout::roomOn(m_parent)) {
        if (const quint64 needed = restoreTakes(m_listing, *room); needed > room->free)
            return fail(m_errorText, QStringLiteral("%1 cannot be restored: its files need %2, and the disk of the data "
                                                    "folder has %3 free (No space left on device).")
                                         .arg(m_listing.archiveName(), DataFolderLayout::megabytes(needed),
                                              DataFolderLayout::megabytes(room->free)));
    }
    return true;
}

bool Restore::stageBesideData()
{
    QString why;
    m_stagingPath = FolderSwap::makeSibling(m_data, QStringLiteral("restore"), &why, &m_hold);
    if (m_stagingPath.isEmpty())
        return fail(m_errorText, why);
    DataRecovery::noteStarted(m_stagingPath);
    m_besideData = FolderHandle::open(m_parent, true);
    m_dataFolder = FolderHandle::open(m_data, false);
    m_staging.root = FolderHandle::open(m_stagingPath, false, &why);
    if (!m_staging.root.isOpen())
        return abandon(why);
    return true;
}

bool Restore::abandon(const QString &reason)
{
    // A swap that could not be undone leaves the data folder missing: staging then holds the
    // data the next start puts in its place.
    if (QFileInfo::exists(m_data)) {
        m_dataFolder.removeFile(FolderSwap::keepNoteName());
        if (m_keptMarked)
            FolderMark::remove(m_dataFolder, FolderMark::Kind::Kept);
        m_besideData.removeTree(QFileInfo(m_stagingPath).fileName());
        DataRecovery::noteFinished(m_stagingPath);
    }
    return fail(m_errorText, reason);
}

bool Restore::readArchive()
{
    QString why;
    const QString &archiveName = m_listing.archiveName();
    // Folders first, so that the readers only write files.
    for (const BackupArchive::Target &t : m_listing.targets())
        if (!m_staging.make(QFileInfo(t.relative).path(), &why))
            return abandon(QStringLiteral("%1: the folder %2 cannot be made: %3").arg(archiveName, QFileInfo(t.relative).path(), why));
    if (!m_listing.read(&m_staging, m_progress, &why, m_checked))
        return abandon(why);

    // After any restore the program has a login: an archive without accounts gets the built-in one.
    if (!m_listing.holds(DataFolderLayout::loginFile()) &&
        !AtomicFile::write(m_staging.root, DataFolderLayout::loginFile(), TovUserListXmlDatabase::builtInContent(), &why))
        return abandon(why);
    for (const QString &sub : m_folders.layout())
        m_staging.make(sub, nullptr);
    return true;
}

bool Restore::carryOverKept()
{
    QString why;
    // The data folder as the start took it, looked at again after the reading: a link put in its
    // place meanwhile is said as such.
    if (const QString refused = TakenFolders::refusalOf({m_folders.dataRoot()}); !refused.isEmpty())
        return abandon(RestoreRefusal::stops(refused));
    if (const FolderHandle oldData = FolderHandle::open(m_data, false, &why);
        oldData.isOpen() ? !carryOver(oldData, m_staging.root, QString(), &why) : RecordFile::kindAt(m_data) != RecordFile::Kind::Missing)
        return abandon(why);
    FolderSwap::takeMode(m_staging.root, m_dataFolder);
    return true;
}

bool Restore::keepReplaced(QString *keptArchive)
{
    // The data about to be replaced are kept in Backups: their folder, moved there by a rename
    // once swapped out (no time, no space), its place made ready now, so that nothing is replaced
    // when there is none. Where Backups is not on the data folder's disk, they are written as an
    // archive there first instead.
    if (!keptArchive || !DataFolderLayout::holdsDataFile(m_data))
        return true;
    QString why, folderWhy;
    m_keptFolder = ReplacedData::folderPath(m_data, &folderWhy);
    if (m_keptFolder.isEmpty()) {
        const int restoreSteps = int(m_listing.targets().size());
        const Progress backupProgress = [&](int done, int total) {
            if (m_progress)
                m_progress(restoreSteps + done, restoreSteps + total + 1);
        };
        if (!archiveReplacedFirst(keptArchive, &why, backupProgress))
            return abandon(QStringLiteral("The data now here could not be saved first, so nothing was replaced: %1 %2")
                               .arg(folderWhy, why));
        return true;
    }
    // Noted in the data themselves, so that wherever a kill leaves them during the swap,
    // the next start moves them to keptFolder instead of removing them as leftovers.
    // The note names the folder within Backups: a start moves a folder nowhere else. The
    // mark names the folder itself (a rename keeps it): only a folder carrying it is
    // archived and removed as Pollix's.
    if (!m_dataFolder.isOpen() ||
        !AtomicFile::write(m_dataFolder, FolderSwap::keepNoteName(), QFileInfo(m_keptFolder).fileName().toUtf8(), &why))
        return abandon(QStringLiteral("The data now here could not be kept first, so nothing was replaced: %1").arg(why));
    m_keptMarked = true; // taken out again however far it was written
    if (!FolderMark::write(m_dataFolder, FolderMark::Kind::Kept, &why))
        return abandon(QStringLiteral("The data now here could not be kept first, so nothing was replaced: %1").arg(why));
    return true;
}

bool Restore::swapIn()
{
    QString why;
    // Staged whole: only a folder so marked takes the data folder's place, also when a start
    // finishes a swap cut short.
    if (!FolderMark::write(m_staging.root, FolderMark::Kind::Restored, &why))
        return abandon(why);
    // Named as the teacher knows them, where they led as the swap takes them out.
    for (const QString &link : TakenFolders::linksIn(m_data))
        m_links.append({QDir(m_folders.dataRoot()).filePath(QFileInfo(link).fileName()), QFileInfo(link).canonicalFilePath()});
    if (!FolderSwap::syncFileSystemOf(m_stagingPath, &why) ||
        !FolderSwap::exchange(m_staging.root, m_data, &why, &m_old, m_dataFolder.isOpen() ? &m_dataFolder : nullptr)) {
        // A link put in the data folder's place while the files were synced goes nowhere, said as
        // the restore's other steps say it.
        if (const QString refused = TakenFolders::refusalOf({m_folders.dataRoot()}); !refused.isEmpty())
            return abandon(RestoreRefusal::stops(refused));
        return abandon(why);
    }
    DataRemovals::removed(m_data);
    // In place: the mark has done its work (a start takes away one left by a kill here).
    if (QString markWhy; !FolderMark::remove(FolderHandle::open(m_data, false, &markWhy), FolderMark::Kind::Restored, &markWhy))
        PollixLog(QStringLiteral("The restored data folder keeps its note %1: %2").arg(FolderMark::noteName(FolderMark::Kind::Restored), markWhy));
    return true;
}

void Restore::putReplacedAway(QString *keptArchive)
{
    if (!m_keptFolder.isEmpty() && !m_old.isEmpty()) {
        // Into Backups as the start moves them, never through a link put in its place since.
        QString moveWhy;
        const FolderHandle backups = BackupsFolder::open(false, &moveWhy);
        const QString keptName = QFileInfo(m_keptFolder).fileName();
        if (backups.isOpen() && m_besideData.moveTo(QFileInfo(m_old).fileName(), backups, keptName, &moveWhy)) {
            *keptArchive = m_keptFolder;
            backups.openFolder(keptName).removeFile(FolderSwap::keepNoteName());
            AtomicFile::syncAfterRename(backups, keptName);
        } else {
            // Their note stays in them: the next start moves them (and no start removes them).
            *keptArchive = m_old;
            PollixLog(QStringLiteral("The data replaced by the restore are kept in %1; they go to %2 at the next start: %3")
                          .arg(m_old, m_keptFolder, moveWhy));
        }
    } else if (!m_old.isEmpty()) {
        ReplacedData::removeReplaced(m_old, m_data, keptArchive ? *keptArchive : QString());
    }
}

void Restore::finish(QList<Unlinked> *unlinked)
{
    // The hold went with the restored folder into the data folder's place.
    m_hold.release(FolderHandle::open(m_data, false));
    DataRecovery::noteFinished(m_stagingPath);
    if (m_progress) {
        const int steps = int(m_listing.targets().size()) + 1;
        m_progress(steps, steps);
    }
    if (unlinked)
        *unlinked = m_links;
}

// ---- The report ----

bool Restore::keptInBackups(const QString &kept)
{
    const QString backups = BackupsFolder::path();
    return !kept.isEmpty() && QFileInfo(kept).isDir() && QFileInfo(kept).absolutePath() == backups;
}

Restore::Replaced Restore::replaced(const QString &kept)
{
    if (kept.isEmpty())
        return {};
    if (!QFileInfo(kept).isDir())
        return {Replaced::Where::ArchivedFirst, kept, QString(), QString()};
    if (!keptInBackups(kept)) {
        // Not moved into Backups: they say themselves where they go at a later start, which
        // moves them only once Backups takes them.
        QString destination = DataRecovery::keptPlace(kept);
        if (destination.isEmpty())
            destination = BackupsFolder::path();
        return {Replaced::Where::Beside, kept, destination, ReplacedData::backupsRefusal()};
    }
    // Said of the folder as the restore left it: the archive written next may already have
    // taken its place by the time the report is shown. No archive is begun that the report
    // does not promise: each start tries again, as it says.
    return {Replaced::Where::InBackups, kept, QString(), DataFolderLayout::backupRefusal(kept)};
}

void Restore::archiveReplaced(const QStringList &folders, const Told &told)
{
    // Kept for good, on the application's thread: the work ends on a thread of its own, and the
    // teacher is told on that one.
    static PostedCalls *const toWindows = [] {
        auto *calls = new PostedCalls;
        calls->moveToThread(QCoreApplication::instance()->thread());
        return calls;
    }();
    const QString backups = BackupsFolder::path();
    FolderWork::runInBackground([folders, told, backups] {
        const QList<ReplacedData::Archived> done = ReplacedData::archiveKeptFolders(folders);
        toWindows->post([done, told, backups] {
            // Told of the application folder it was done in (a test's next one is another).
            if (BackupsFolder::path() != backups)
                return;
            told(done);
        });
    });
}

// ---- At the next start ----

Restore::DataFolderAtStart Restore::dataFolderAtStart()
{
    DataFolderAtStart at;
    at.usable = DataRecovery::dataFolderUsable(DataFolderLayout::dataFolder(), &at.why);
    // Its swap noted down and held by the Pollix making it: no leftover to be tried again.
    if (!at.usable)
        at.restoring = DataRecovery::restoreUnderWay(DataFolderLayout::dataFolder());
    return at;
}

QString Restore::takeDataFolderAtStart()
{
    // Another Pollix on the same data folder carries into the folder it restores the notes it
    // finds in the data folder once that folder is staged: one under way as these are left may
    // put in place a folder without this start's, in which this Pollix would then refuse every
    // save. The start ends then, as while the data folder is aside; a restored folder put in place
    // in that very moment is taken as a new start would take it.
    // Each take is a moment: a folder replaced at every one of them is left to the saves to tell.
    constexpr int kMostTakes = 3;
    const QString data = DataFolderLayout::dataFolder();
    for (int take = 1;; ++take) {
        TakenFolders::keepMarks();
        if (const QString restoring = DataRecovery::restoreUnderWay(data); !restoring.isEmpty())
            return restoring;
        const QString changed = TakenFolders::refusalOf({data});
        if (changed.isEmpty() || take == kMostTakes || !TakenFolders::takeAgain())
            return QString();
        // Said as what happened, not as the refusal a save would meet, whose way out is not this.
        PollixLog(QStringLiteral("The data folder %1 was replaced as the start took it (another Pollix restoring it, say), "
                                 "and is taken again as it is now, with this start's notes left there again")
                      .arg(data));
    }
}

bool Restore::archiveReplacedFirst(QString *archivePath, QString *errorText, const Progress &progress)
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
    const DataFolders f = DataFolders::current();
    if (!BackupWriter::write(f.dataRoot(), {f.sessions, f.pointsOnly, f.classes, f.data},
                             {backups, QFileInfo(path).fileName(), path, false, why}, errorText, progress))
        return false;
    *archivePath = path;
    return true;
}
