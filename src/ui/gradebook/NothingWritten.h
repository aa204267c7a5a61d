#pragma once

#include <QString>

// The informative text of a gradebook step that wrote nothing because the disk failed it (a share
// gone away, a disk's error): why, then again, how to take the same step once the disk answers.
// Another program's change is told as PollixAlert::refusedSave tells it, whose way on is another.
class NothingWritten
{
public:
    static QString informativeText(const QString &why, const QString &again);
};
