#pragma once

#include "FolderHandle.h"
#include "RecordFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FolderHandle;

// What a folder holds at any depth: the one listing of the data folder and its folders. Each
// folder below is entered without following a link but one the start took (TakenFolders), and
// each folder's listing is read to its end. A folder that answers with an error (no permission,
// a share whose server went away, an input/output error half-way) is no empty folder: the whole
// listing is then that error, naming the folder and the disk's reason, and lists nothing, so
// that nothing built on it (a backup, a purge, a class list) works from part of the data. Every
// reading of a folder's names is this listing's (namesIn, which FolderHandle::names reads by):
// the file system's own lost+found at a disk's root is left out there, for every caller.
class FolderListing
{
public:
    struct Item
    {
        QString relative; // below the folder listed, "/" separated, the name as the disk has it
        // File: a regular file, or a link that leads to one; anything else (a pipe, a device, a
        // link leading to nothing or to no regular file) is Other.
        RecordFile::Kind kind = RecordFile::Kind::File;
    };

    QList<Item> items;
    // Nothing stands at the folder's path (a folder not made yet): no item and no error.
    bool missing = false;
    // "<folder> cannot be read: <reason>" (or a refusal of a link the start took whose folder is
    // away); items is then empty.
    QString error;

    bool failed() const { return !error.isEmpty(); }
    // The regular files listed, as relative paths.
    QStringList files() const;

    // Every entry below folder that is no folder and whose name wanted() takes (all without
    // wanted); every folder below is entered, whatever its name.
    // passOver: folders below folder (paths as folder is given) that are neither entered nor
    // listed, whatever stands there: a delete tells a folder Pollix goes through no more in a
    // sentence of its own, and lists the rest.
    static FolderListing below(const QString &folder, const std::function<bool(const QString &name)> &wanted = {},
                               const QStringList &passOver = {});
    // The same below a folder held open: what is listed is the very folder held, whatever its
    // path leads to by now, so that what is done by the names listed is done where they were
    // found. passOver as the folder's path() gives it.
    static FolderListing below(const FolderHandle &folder, const std::function<bool(const QString &name)> &wanted = {},
                               const QStringList &passOver = {});
    // The entries of folder itself that are no folder, its folders not entered.
    static FolderListing in(const QString &folder, const std::function<bool(const QString &name)> &wanted = {});
    // The same for the names ending in "." + extension, in any letter case.
    static FolderListing withExtension(const QString &folder, const QString &extension);

    // What the folder open as folderFd holds, by name alone (path: its path, for messages), read
    // to its end: FolderHandle::names, the one read of a folder's names. None with *why when it
    // cannot be read, also half-way; the file system's own lost+found at a disk's root is left out.
    static std::optional<QList<FolderHandle::Name>> namesIn(int folderFd, const QString &path, QString *why = nullptr);

    // Tests: an error (an errno value) the reading of the folder at a path gets instead of its
    // names; 0 lets the disk answer. An empty function ends it.
    static void setReadHookForTesting(std::function<int(const QString &folder)> hook);

private:
    static FolderListing list(const QString &folder, const std::function<bool(const QString &name)> &wanted, bool deep,
                              const QStringList &passOver);
    static FolderListing listHeld(const FolderHandle &folder, const std::function<bool(const QString &name)> &wanted,
                                  bool deep, const QStringList &passOver);
};
