#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Where the sources make a system call that a signal may cut short (EINTR) other than through
// Uninterrupted::call: on a network share a signal arriving mid-call is ordinary, and a call made
// once where it is made again everywhere else fails a step for nothing. close() is not one: the
// descriptor is gone whatever it answers, and a second close may take another thread's.
// Read from the text alone, with comments and the insides of literals left out.
namespace BareSystemCalls {

struct Call
{
    QString file; // below the root looked at; empty for a text
    int line = 0;
    QString name; // "::openat", "fsync", ...
};

// Every such call in one source text, in line order.
QList<Call> in(const QByteArray &text);
// Every such call in the source files in and below folder of root, in file and line order.
QList<Call> below(const QString &root, const QString &folder);

QString describe(const Call &call);

} // namespace BareSystemCalls
