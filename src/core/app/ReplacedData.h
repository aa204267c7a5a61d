#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The data a restore replaced, kept in <application folder>/Backups: the names they are kept
// under, the archive a restore takes back that is made of a folder of them, and what goes of them
// once an archive holds it. A restore (zipHelper) hands them over; the start finishes what an
// earlier one left (StartRecovery).
class ReplacedData
{
public:
    // Steps done so far and in all; called on the thread that runs the work.
    using Progress = std::function<void(int done, int total)>;

    // "<application folder>/Backups/Before restore 2024-05-01 14-07-09.zip", with " (2)" and up
    // before ".zip" while the name is taken.
    static QString archivePath(const QDateTime &when);
    // Where a restore keeps the replaced data folder: "<application folder>/Backups/Before restore
    // <date and time>" (a name free also with ".zip"), made ready on the data folder's disk; empty,
    // with the reason, when there is no such place.
    static QString folderPath(const QString &data, QString *errorText = nullptr);
    // Whether Backups (or, not made yet, the folder it will be made in) lies on the disk of the
    // data folder data, so that a restore keeps the data it replaces by a rename there and writes
    // their archive afterwards; where it does not, the archive is written first.
    static bool keptByRename(const QString &data);
    // Why Backups takes no folder of the data a restore replaces now, in the system's words
    // ("Permission denied" for a folder this account may not write, "Operation not permitted" for
    // one made unchangeable, "Read-only file system"): tried by making a file there and removing
    // it, as the permissions do not tell (root passes them, and an unchangeable folder or a disk
    // mounted read-only refuses what they allow). A Backups not made yet is tried in the folder
    // it would be made in. Empty where it takes them.
    static QString backupsRefusal();

    // The data a restore replaced, swapped out to old beside the data folder, where no folder of
    // them is kept (none was wanted, or they were written as the archive first): removed as far
    // as the archive at archive (or, with none, a backup) holds them. What stays (a file no archive
    // holds, one a backup refuses) is kept: moved into Backups as a folder Pollix set aside, or,
    // where it cannot go there, left where it is with a note that keeps a start from removing it;
    // and named in the log.
    static void removeReplaced(const QString &old, const QString &data, const QString &archive);

    // Writes the data files of a folder a restore kept (laid out as the data folder) as a backup
    // archive beside it ("<folder>.zip"), then removes from the folder every file that archive
    // holds with the same bytes (size and CRC-32) and what the data folder now holds as the very
    // same file (carried over by the restore), each only while its name leads to the file checked
    // (FolderHandle::removeTree), once the archive is on the disk and unless the
    // folder holds a change of those data left unfinished; what the archive does not hold stays
    // and is named in the log. Only a folder carrying Pollix's own mark (FolderMark::Kind::Kept,
    // naming that very folder) is archived or touched at all; the mark goes last, so that a
    // removal cut short is finished by a later call, which, with the archive there already,
    // removes the files left only once that archive reads whole. When the archive cannot be
    // written (a file among them that a backup refuses or this account cannot read, a full disk),
    // the folder stays as it is.
    // A folder holding no data files gets no archive (*archivePath stays empty): what is
    // Pollix's in it goes all the same, and a file of the teacher's stays.
    // Made to run after the restore, on a thread of its own (FolderWork::runInBackground).
    static bool archiveKeptFolder(const QString &folder, QString *archivePath = nullptr, QString *errorText = nullptr,
                                  const Progress &progress = {});
    // The folders of replaced data in Backups ("Before restore ...") that carry Pollix's mark and
    // are still there: without their archive (a kill, an ending, a full disk cut it short, so
    // Restore cannot bring them back until archiveKeptFolder has made it), or with it but not yet
    // removed. The folders there without the mark (the teacher's, or kept by an earlier version)
    // are named once in the log and left alone. Real folders only, not reached through a link.
    static QStringList keptFoldersToFinish();
    // What became of a folder's archive: written now, there already (archive), or not written
    // (failure, as archiveKeptFolder says it).
    struct Archived
    {
        QString folder;
        QString archive; // empty where none is there
        bool writtenNow = false;
        QString failure;
    };
    // archiveKeptFolder for each, on the calling thread, each outcome logged.
    static QList<Archived> archiveKeptFolders(const QStringList &folders);
    // Called by archiveKeptFolder, on its thread, with the path of the archive once it is written
    // and before the folder's files go. None is set in the program; a test holds the work there.
    static void setArchiveWrittenHook(std::function<void(const QString &archive)> hook);
};
