#pragma once

#include "FolderListing.h"

#include <QString>

// ChangeJournal's looks at its journal folder: the journals' names, as the one listing reads the
// folder, and whether it may hold a journal at all, the look every save makes first.
namespace ChangeJournalLooks {

// The names in folder that are journals' (FolderListing::in).
FolderListing journalNamesIn(const QString &folder);
// Whether folder may hold a journal: false only when it holds none, found by the look kept from
// the last time or, when the folder changed since, by reading its names; true when it cannot be
// read, also half-way.
bool mayHoldJournals(const QString &folder);
// A journal was written: the folder is read again at the next look.
void forgetEmptyLook();

// Whether a start may carry out what the journal at path notes (a change of several files, or a
// folder's swap), asked of the journal's kernel lock (flock), which its maker holds from the
// journal's making to its removal, and which reaches across a network share where a process
// number would not.
enum class Hold {
    Held,   // this process holds it now (or the disk has no such locks): fd, to close once done with
    InUse,  // the Pollix making that change, or another start carrying it out, still runs
    Gone,   // no journal there any more: its change was finished meanwhile
};
Hold holdJournal(const QString &path, int *fd);

// A journal held for a start to carry out what it notes, from its making to its end; one in use
// is logged as left to the Pollix carrying out that what ("change", "replacement").
class HeldJournal
{
public:
    HeldJournal(const QString &path, const QString &what);
    ~HeldJournal();
    HeldJournal(const HeldJournal &) = delete;
    HeldJournal &operator=(const HeldJournal &) = delete;
    bool mayCarryOut() const { return m_hold == Hold::Held; }
    // Whether this process holds the file's lock (not where the disk has no such locks).
    bool locked() const { return m_fd >= 0; }
    // The journal rewritten (a new file): its lock in place of the old one's.
    void rewritten(int fd);

private:
    Hold m_hold = Hold::Gone;
    int m_fd = -1;
};

} // namespace ChangeJournalLooks
