#pragma once

#include <QByteArray>
#include <QString>

class FolderHandle;

// The notes the starts leave in each folder they take (TakenFolders::keepMarks), by which that
// folder is known again at other numbers, its disk mounted again. Each start leaves a note of its
// own under a name of its own (".pollix-taken-<token>"), made whole under a second name and
// renamed into place: two computers taking one share at the same moment each make a file no
// other start ever writes, so neither can drop the other's, as a change of one shared note could.
namespace TakenFolderNotes {

// The name of the note a start of token leaves.
QString noteName(const QByteArray &token);
// Whether a file name is that of a start's note, or of the one shared note of an earlier version
// (TakenFolders::markName), which stays for the starts of that version.
bool isNoteName(const QString &name);
// Leaves a new note of this start's in folder, and drops the notes of the starts of this computer
// that ended (those of another computer are dropped by a start there). The token of the note,
// found in place once all that is done; empty, with *why, where it could not be left or was gone
// right after.
QByteArray leave(const FolderHandle &folder, QString *why = nullptr);
// Whether the folder fd holds the note of token, a regular file of a note's size.
bool holds(int fd, const QByteArray &token);

// Whether the folder at the path (followed) is the root of a mounted disk or share now.
bool isMountRootAt(const QString &folder);
// The folder a disk or share is mounted on that holds folder (a real path): the folder itself
// or the nearest one above it that is the root of a mount; empty where that is the system's root.
QString mountPointOf(const QString &folder);

} // namespace TakenFolderNotes
