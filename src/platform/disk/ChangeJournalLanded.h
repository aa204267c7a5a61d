#pragma once

// The journals of changes that landed but stayed on the disk, as ChangeJournal's own files share
// them: none holds back a later save, and each is finished off before the next change.
#include "ChangeJournal.h"

namespace ChangeJournal {

// Notes the journal at journalPath (in journals, held open, where given) of a change whose files
// are all in place: it holds back no later save. unsynced: the change's steps, where the sync of
// their folders failed; its journal and side files then stay until that sync succeeds.
void noteLanded(const QString &journalPath, const FolderHandle *journals, const QList<Step> &unsynced = {});
// Before the next change: syncs what could not be synced, removes what could not be removed, and
// forgets what is gone; what fails again stays noted, logged.
void removeLanded();
// Whether the journal at path (its clean path) is one noted so.
bool landedJournal(const QString &path);

// ChangeJournal.cpp's own steps, for the above: the sync of the folders of steps, and the removal
// of a finished change's journal and side files.
bool syncFolders(const QList<Step> &steps, QString *errorText);
void removeFinished(const QString &journalPath, const QList<Step> &steps);

} // namespace ChangeJournal
