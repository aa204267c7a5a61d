#pragma once

#include <QByteArray>
#include <QString>

// The note a start leaves in each folder it takes (TakenFolders::keepMarks), by which that
// folder is known again at other numbers, its disk mounted again.
namespace TakenFolderNotes {

// The note in the folder fd, where it is a regular file of a note's size; empty otherwise.
QByteArray markIn(int fd);
// Whether note holds the token of a start.
bool noteHolds(const QByteArray &note, const QByteArray &token);
// The note to leave in a folder whose note is now had: token, this start's, added to those of
// the starts that took the folder and may still run.
QByteArray noteWith(const QByteArray &had, const QByteArray &token);

// The folder a disk or share is mounted on that holds folder (a real path): the folder itself
// or the nearest one above it that is the root of a mount; empty where that is the system's root.
QString mountPointOf(const QString &folder);

} // namespace TakenFolderNotes
