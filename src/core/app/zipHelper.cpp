#include "zipHelper.h"

#include "BackupArchive.h"
#include "BackupWriter.h"
#include "DataFolders.h"
#include "RecordDeletion.h"
#include "ZipArchive.h"
#include "core/store/BackupsFolder.h"
#include "core/store/DataFolderLayout.h"
#include "core/store/DataRecovery.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/FolderWork.h"
#include "platform/base/Log.h"
#include "platform/disk/SideFiles.h"
#include "platform/disk/TakenFolders.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

#include <cerrno>

namespace {
bool fail(QString *errorText, const QString &why)
{
    if (errorText)
        *errorText = why;
    PollixLog(why);
    return false;
}

// Why nothing goes into or out of the data folder now: another Pollix holds it, or its path no
// longer leads to the folder this Pollix took; empty when it may be changed.
QString dataFolderRefused(const DataFolders &f)
{
    if (QString why; AtomicFile::changeRefused(f.dataRoot(), &why))
        return why;
    return TakenFolders::refusalOf({f.dataRoot()});
}
} // namespace

// ---- Backup ----

bool zipHelper::backupFilTo(const QString &archivePath, QString *errorText, const Progress &progress, bool *otherFolder)
{
    const DataFolders f = DataFolders::current();
    if (!f.valid())
        return fail(errorText, QStringLiteral("no data folder"));
    return addFlodersToZipTo(archivePath, {f.sessions, f.pointsOnly, f.classes, f.data}, errorText, progress, otherFolder);
}

QString zipHelper::nothingToBackUp()
{
    const DataFolders f = DataFolders::current();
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
    const bool written = BackupWriter::write(DataFolders::current().dataRoot(), folderList,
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
    return Restore::archiveReplacedFirst(archivePath, errorText, progress);
}

QString zipHelper::restoreRefused(bool keepingReplaced)
{
    return Restore::refusedNow(keepingReplaced);
}

bool zipHelper::checkBackup(const QString &archivePath, QString *errorText, const Progress &progress, BackupArchive::Checked *checked)
{
    return Restore::checkArchive(archivePath, errorText, progress, checked);
}

quint64 zipHelper::roomToRestore(const QString &archivePath)
{
    return Restore::roomNeeded(archivePath);
}

bool zipHelper::unZipAllFileFrom(const QString &archivePath, QString *errorText, const Progress &progress, QString *keptArchive,
                                 QList<Unlinked> *unlinked, const BackupArchive::Checked *checked)
{
    return Restore(archivePath, progress, checked).run(errorText, keptArchive, unlinked);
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
    const DataFolders f = DataFolders::current();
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
    const DataFolders f = DataFolders::current();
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
