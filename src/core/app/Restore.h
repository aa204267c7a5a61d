#pragma once

#include "BackupArchive.h"
#include "DataFolders.h"
#include "ReplacedData.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/FolderSwap.h"
#include "platform/disk/FolderWork.h"

#include <QList>
#include <QString>

#include <functional>

// A restore of a backup archive over the data folder, one step each, in the order the teacher
// meets them. Before its question: why it would be refused now whatever the archive (refusedNow)
// and the archive read whole and checked (checkArchive). Once agreed (run): refused again if so
// now; the archive opened and its room on the data folder's disk weighed; the restored data
// staged beside the data folder under the hold of the replacement, and read whole; what they do
// not replace carried over from the data folder; the data they replace kept (noted for Backups, or
// written there as an archive first); the staged folder marked whole and swapped in; the data
// replaced moved into Backups, or removed as far as an archive holds them. A step that fails
// abandons the staging, and the data folder stays as it was. After it: where the data replaced
// are (replaced) and their archive, written on a thread of its own (archiveReplaced). At the next
// start, once DataRecovery has finished a swap cut short: whether the data folder may be used
// (dataFolderAtStart) and its taking again (takeDataFolderAtStart). The disk's mechanics of each
// step (the hold, the rename, the mode, the sync) are FolderSwap's and FolderHandle's; what the
// teacher is asked and told, DataManagementCtrl's and StartRecovery's. zipHelper's restore calls
// are these.
class Restore
{
public:
    // Steps done so far and in all; called on the thread that runs the restore.
    using Progress = std::function<void(int done, int total)>;
    struct Unlinked
    {
        QString path;   // the folder in the data folder, a link until the restore
        QString target; // the folder it led to
    };

    // ---- Before the question ----
    // Why a restore would be refused now whatever the archive (RestoreRefusal::of, for this data
    // folder); empty when none.
    static QString refusedNow(bool keepingReplaced = true);
    // Every check of the archive, writing nothing anywhere (zipHelper::checkBackup).
    static bool checkArchive(const QString &archivePath, QString *errorText, const Progress &progress,
                             BackupArchive::Checked *checked);
    // What a restore of the archive takes of the disk beside the data folder; 0 where the archive
    // or the disk does not say.
    static quint64 roomNeeded(const QString &archivePath);
    // What the question before a restore promises of the data it replaces: an archive in Backups
    // only where one can be written, as the report after it says.
    struct Promise
    {
        enum class Kept {
            ArchivedFirst, // Backups lies on another disk: they are written there as an archive first
            Beside,        // Backups takes no folder of them now (why): they stay beside the data folder
            NotArchivable, // kept in a folder in Backups, of which no archive can be written now (why)
            Archived,      // kept in Backups and written there as an archive
        };
        Kept kept = Kept::Archived;
        QString why;
    };
    // What the question rests on, found in this order: why a restore would be refused now whatever
    // the archive (refused); else why the archive is (damaged), read whole; else what the read
    // found (checked, for the restore that follows) and what becomes of the data replaced.
    struct Question
    {
        QString refused, damaged;
        BackupArchive::Checked checked;
        Promise promise;
    };
    // False where no restore of the archive is offered (refused or damaged says why).
    static bool beforeQuestion(const QString &archivePath, const Progress &progress, Question *question);

    // ---- The restore ----
    Restore(const QString &archivePath, const Progress &progress, const BackupArchive::Checked *checked);
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;
    // Every step in its order (zipHelper::recoverFileFrom says what each gives back).
    bool run(QString *errorText, QString *keptArchive, QList<Unlinked> *unlinked);

    // ---- The report ----
    // Where the data a restore replaced are (run's *keptArchive), as its report says.
    struct Replaced
    {
        enum class Where {
            Nowhere,       // there were no data files
            ArchivedFirst, // path: the archive written in Backups before they were replaced
            Beside,        // path: a folder beside the data folder, which a later start moves to destination;
                           // why: why Backups takes none (empty: it took none as the restore ended)
            InBackups,     // path: their folder in Backups; why: why no archive of it can be written now
        };
        Where where = Where::Nowhere;
        QString path, destination, why;
        // Their archive is written now, after the restore (its folder as the restore left it told
        // first: the archive may take its place before the report is shown).
        bool archiveNow() const { return where == Where::InBackups && why.isEmpty(); }
    };
    static Replaced replaced(const QString &kept);
    // Whether kept is a folder of Backups (where the restore moved the data it replaced).
    static bool keptInBackups(const QString &kept);
    // Writes the archives of the folders of replaced data in Backups on a thread of its own
    // (ReplacedData::archiveKeptFolders), after a restore or at a start, and hands what became of
    // each to told on the application's own thread once all are done: not when the application
    // folder is another by then (a test's next one).
    using Told = std::function<void(const QList<ReplacedData::Archived> &done)>;
    static void archiveReplaced(const QStringList &folders, const Told &told);

    // ---- At the next start ----
    // After DataRecovery::run has finished a swap cut short and kept the data it set aside:
    // whether Pollix may work in the data folder (DataRecovery::dataFolderUsable); where it may
    // not, why, and where another Pollix (another computer on a share) holds a restore of it under
    // way, if one does.
    struct DataFolderAtStart
    {
        bool usable = true;
        QString why;
        QString restoring;
    };
    static DataFolderAtStart dataFolderAtStart();
    // Leaves this start's notes in the folders it took (TakenFolders::keepMarks), taking the data
    // folder again where a restore put another in its place as they were left. Where another
    // Pollix restores the data folder now: the place it holds, and the start ends; else empty.
    static QString takeDataFolderAtStart();

    // The data folder's files written as an archive in Backups before a restore replaces them,
    // where their folder cannot be kept there by a rename (zipHelper::backupBeforeRestore).
    static bool archiveReplacedFirst(QString *archivePath, QString *errorText, const Progress &progress);

private:
    bool fitsBesideData();
    bool stageBesideData();
    bool readArchive();
    bool carryOverKept();
    bool keepReplaced(QString *keptArchive);
    bool swapIn();
    void putReplacedAway(QString *keptArchive);
    void finish(QList<Unlinked> *unlinked);
    // Takes the staging away (but where the data folder went missing in a swap that could not be
    // undone: it holds the data the next start puts in its place) and fails with reason.
    bool abandon(const QString &reason);

    // One piece of folder work from the first step to the last.
    FolderWork::Running m_work;
    const QString m_archivePath;
    const Progress m_progress;
    const BackupArchive::Checked *const m_checked;
    QString *m_errorText = nullptr;
    DataFolders m_folders;
    BackupArchive m_listing;
    QString m_data;   // where the data folder really lies
    QString m_parent; // the folder it lies in
    // Held from its making to the restore's end: another Pollix starting on this data folder
    // (another computer on a share) leaves the restore's folders and notes to it.
    FolderSwap::Hold m_hold;
    QString m_stagingPath;
    FolderHandle m_besideData;
    // The data folder where it lies, held open: its notes are written there, never through a link
    // put in its place or under their names.
    FolderHandle m_dataFolder;
    bool m_keptMarked = false;
    BackupArchive::Staging m_staging;
    QString m_keptFolder; // in Backups, where the data replaced go by a rename
    QList<Unlinked> m_links;
    QString m_old; // the data replaced, swapped out beside the data folder
};
