#pragma once

#include <QString>

// A write the system refused for want of permission (EACCES, EPERM) or because the disk is
// mounted read-only (EROFS): trying again changes nothing, nor does waiting for the disk; only
// whoever manages the computer, or another folder, does. Reasons travel as the system's words,
// so they are told apart by those words.
namespace PermissionRefusal {

// Whether the reason (one or more lines in the system's words) holds such a refusal.
bool holds(const QString &reason);

// What helps with it, one sentence; empty when the reason holds none, or already says whom to ask.
QString advice(const QString &reason);

// That sentence, ending with the way to try again ("press Save again").
QString wayOut(const QString &again);

// The reason, and on a line of its own below it the advice where there is one.
QString withAdvice(const QString &reason);

} // namespace PermissionRefusal
