#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Where a room that owns system calls (SystemCallObjects) makes one that a signal may cut short
// (EINTR) other than through Uninterrupted::call: on a network share a signal arriving mid-call is
// ordinary, and a call made once where it is made again everywhere else fails a step for nothing.
// Read from the text alone, with comments and the insides of literals left out. Which rooms make
// which calls the objects the compiler made tell, whatever the form; the text tells whether a call
// of a room that owns it is wrapped, which the objects cannot.
namespace BareSystemCalls {

struct Call
{
    QString file; // below the root looked at; empty for a text
    int line = 0;
    QString name; // "::openat", "fsync", ...
};

// Every mention outside Uninterrupted::call of the names given (SystemCallNames::all() unless
// told) that is the system's, in line order: called or not (its address taken, handed on, in
// parentheses), global ("::fsync", "return::fsync") or bare, and any in a macro's definition, which
// may stand anywhere. Not the system's: a member, a name a class or a namespace qualifies, a record
// ("struct stat"), and a bare one of shared (SystemCallNames::shared() unless told), which a
// function of the sources may bear.
QList<Call> in(const QByteArray &text, const QStringList &names = QStringList(),
               const std::optional<QStringList> &shared = std::nullopt);
// Every such mention in the source files in and below folder of root, in file and line order.
QList<Call> below(const QString &root, const QString &folder, const QStringList &names = QStringList());
// The names of the list that the text mentions inside Uninterrupted::call, bare or global.
QSet<QString> wrappedIn(const QByteArray &text);

QString describe(const Call &call);

} // namespace BareSystemCalls
