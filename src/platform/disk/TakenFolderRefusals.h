#pragma once

#include <QList>
#include <QString>

// What became of a folder Pollix goes through, as TakenFolders judges it: the facts of each case,
// which the room above that tells the teacher words (core's TakenFolderWords), the disk's room
// keeping no sentence of its own.
namespace TakenFolderRefusals {

enum class Case {
    None,        // Pollix goes through it
    BecameLink,  // a link in a folder's place that was none as the start took it
    Unreachable, // a taken link that says what it said, whose folder cannot be reached now
    Unmounted,   // the same, leading to a folder of another disk now: its disk is not mounted there
    Unnoted,     // the same, its disk mounted there again, but no note of this start's could be left in it
    Supplanted,  // the same, leading to another folder of its disk now: one put where it was
    Elsewhere,   // a taken link pointed at another place since
    DeadAtStart, // a link in an own folder's place that led to no folder as the start took it
    Replaced,    // the application folder's path leads to another folder, with no link in its place
    MountAway,   // a folder of the data a disk was mounted right at, another folder there now
    NoteGone,    // a taken link's folder (target) or one a disk was mounted right at (no target), a
                 // disk mounted there again, but the note this start left in it gone from it
};

struct Refusal
{
    Case what = Case::None;
    QString path;   // the link's
    QString target; // where a taken link led at the start
    QString detail; // why that folder cannot be reached, or what the link says now
};

// The words of what was found, in the order found: empty where nothing was (Case::None alone).
using Wording = QString (*)(const QList<Refusal> &found);
// Set by the room that owns the words, as the folders are taken (TakenFolderWords::install).
void setWording(Wording wording);
// found in the words set. Where none were set, the facts alone, a line each: a refusal is never
// empty, for an empty one would let the step through.
QString worded(const QList<Refusal> &found);

} // namespace TakenFolderRefusals
