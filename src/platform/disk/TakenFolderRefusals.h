#pragma once

#include <QList>
#include <QString>

// What became of a folder Pollix goes through (TakenFolders judges it), and the one wording of
// each case: the refusal of every step over such a folder, with its way out, which a window
// saving work that nothing else holds (TakenFolders::UnsavedWork) turns into its own.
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

// The refusal in whole sentences with its way out; empty for Case::None.
QString wording(const Refusal &r);
// Each case once, in the order found: the folders that became links named together.
QString wording(const QList<Refusal> &found);

} // namespace TakenFolderRefusals
