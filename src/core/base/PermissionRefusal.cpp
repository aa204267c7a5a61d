/*
 * Tells whether an error text holds a refusal by permission or a read-only disk, by matching the C
 * library's own messages for EACCES, EPERM and EROFS, and words one sentence saying whom to ask.
 * advice and withAdvice both go through holds.
 */
#include "PermissionRefusal.h"

#include <QStringList>

#include <cerrno>
#include <cstring>

namespace {
const QStringList &refusals()
{
    // Built on the first call and kept, so the messages are in the words of the locale at that
    // moment.
    static const QStringList words{QString::fromLocal8Bit(std::strerror(EACCES)),
                                   QString::fromLocal8Bit(std::strerror(EPERM)),
                                   QString::fromLocal8Bit(std::strerror(EROFS))};
    return words;
}

// Said for the data folder's own folders too, which the teacher cannot choose: no other way is
// offered.
QString whomToAsk()
{
    return QStringLiteral("This account cannot write in that folder: ask whoever manages this computer to let it write there");
}

QString told()
{
    return PermissionRefusal::wayOut(QStringLiteral("try again"));
}
} // namespace

namespace PermissionRefusal {

QString wayOut(const QString &again)
{
    return QStringLiteral("%1, then %2.").arg(whomToAsk(), again);
}

bool holds(const QString &reason)
{
    for (const QString &words : refusals())
        if (reason.contains(words, Qt::CaseInsensitive))
            return true;
    return false;
}

QString advice(const QString &reason)
{
    // A reason that already holds this sentence gets none, so withAdvice(withAdvice(r)) adds only
    // one advice line.
    return holds(reason) && !reason.contains(whomToAsk()) ? told() : QString();
}

QString withAdvice(const QString &reason)
{
    const QString told = advice(reason);
    return told.isEmpty() ? reason : reason + QLatin1Char('\n') + told;
}

} // namespace PermissionRefusal
