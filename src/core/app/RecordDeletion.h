#pragma once

#include "platform/disk/FolderHandle.h"
#include "platform/disk/RecordFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// What Delete All Records and Clear Activity Records remove: files found by the one listing of
// the data (FolderListing), listed once and removed from that listing through their folders held
// open, never a folder below entered through a link but one the start took (TakenFolders), so
// that a folder swapped for a link while they run leads no removal elsewhere; and what stays is
// named, never passed over.
namespace RecordDeletion {

// What a delete did, counted as it went: reported done only when nothing stayed.
struct Outcome
{
    QStringList removed; // the paths of the files removed
    QStringList stayed;  // each a phrase naming a path and why it stays (the disk's reason)
};

// The files in and below a folder (reached as GlobalFunctions::heldFolder reaches it) whose
// names wanted takes, listed once and each looked at, before anything goes.
class Listing
{
public:
    // passOver: folders below folder left out whole (FolderListing::below). A folder that is not
    // there holds nothing.
    static Listing of(const QString &folder, const std::function<bool(const QString &name)> &wanted,
                      const QStringList &passOver = {});

    // Where folder, a folder below it or a look at an entry failed, each named with the disk's
    // reason: a delete then removes nothing, lest the teacher be told gone what it could not see.
    const QStringList &unread() const { return m_unread; }

    // Removes the regular files listed whose names which takes (all without which); anything else
    // listed under such a name stays, named ("... is a symbolic link", "... is no regular file").
    // A file gone since counts as gone.
    void remove(Outcome &outcome, const std::function<bool(const QString &name)> &which = {}) const;
    // Once all is removed: where the folder's name no longer leads to the folder emptied (a link
    // or another folder put in its place), that stays named. A look that fails is logged: every
    // file was removed from the folder listed.
    void finish(Outcome &outcome) const;

private:
    struct Entry
    {
        QString folder; // relative to the folder listed, "" for itself
        QString name;
        RecordFile::Kind kind;
    };
    QString m_folder;
    FolderHandle m_top;
    std::map<QString, FolderHandle> m_folders; // by relative path, below m_top
    QList<Entry> m_entries;
    QStringList m_unread;

    const FolderHandle &folderOf(const Entry &e) const;
};

// What went, counted by folder in the order first met ("Deleted: 2 files in <folder>, 1 file in
// <folder>."), or "Nothing was deleted.": a delete that left something says how far it got.
QString wentText(const QStringList &removed);

// Called by Listing::of with its folder once what is to go is listed and looked at, before the
// first file goes. None is set in the program; a test swaps a folder there.
void setListedHook(std::function<void(const QString &folder)> hook);

} // namespace RecordDeletion
