#pragma once

// A change of Pollix's own that a start can neither finish nor put back, as ChangeJournal's own
// files share it: what the teacher is told of it.
#include "ChangeJournal.h"

namespace ChangeJournal {

// What a start says of the change noted in the journal at journalPath (going direction) whose side
// files are gone both ways (why names them): its files disagree, which of them keep the new bytes
// and which the old, as the journal's digests tell (or that it cannot be told, and why), and what
// the teacher can do. One line, its last sentence without a full stop.
QString neitherWayText(const QString &journalPath, const QList<Step> &steps, Direction direction, const QString &why);

} // namespace ChangeJournal
