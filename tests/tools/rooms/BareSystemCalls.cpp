#include "BareSystemCalls.h"

#include "DiskChanges.h"
#include "SourceFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace {

// Names that are the system's only where written with the global "::": bare, a class of the
// sources may well have a read() or an open() of its own.
const QString &globalOnly()
{
    static const QString names = QStringLiteral("open|read|write|stat|rename|link|unlink|mkdir|rmdir|dup|access|readlink|lseek");
    return names;
}

// Names no function of the sources shares, bare or global.
const QString &eitherWay()
{
    static const QString names = QStringLiteral(
        "openat2?|fstatat|newfstatat|statx|renameat2?|linkat|unlinkat|mkdirat|symlinkat|symlink|readlinkat|"
        "fsync|fdatasync|syncfs|pread|pread64|pwrite|pwrite64|ftruncate|truncate|fallocate|flock|fcntl|"
        "fchmod|fchmodat|fchown|fchownat|faccessat|futimens|utimensat|fstat|lstat|statfs|fstatfs|statvfs|fstatvfs|"
        "opendir|fdopendir|readdir|getdents64|dup2|dup3|ioctl|tcsetattr|tcgetattr|tcdrain|tcflush|poll|ppoll|"
        "copy_file_range|sendfile");
    return names;
}

// Words after which a bare name is called, not declared ("return fsync(fd)" against
// "int fsync(int fd)"): the statements' and the operators spelt as words ("not fsync(fd)",
// "fd >= 0 and fsync(fd)").
bool callsAfter(const QString &word)
{
    static const QSet<QString> words{QStringLiteral("return"), QStringLiteral("case"),   QStringLiteral("else"),
                                     QStringLiteral("do"),     QStringLiteral("co_return"), QStringLiteral("co_await"),
                                     QStringLiteral("throw"),  QStringLiteral("not"),    QStringLiteral("and"),
                                     QStringLiteral("or"),     QStringLiteral("xor"),    QStringLiteral("bitand"),
                                     QStringLiteral("bitor"),  QStringLiteral("compl"),  QStringLiteral("not_eq")};
    return word.isEmpty() || words.contains(word);
}

// The word just before position at (skipping spaces and the marks of pointers and references);
// empty after an operator, which only a call follows: one of logic ("fd >= 0 && tcflush(...)"),
// or a "&" or "*" with blanks on both sides, which the sources write so only between two values
// ("ok & fsync(fd)", "k * pread(...)"), never between a type and the name it declares.
QString wordBefore(const QString &code, qsizetype at)
{
    qsizetype k = at;
    while (k > 0 && code.at(k - 1).isSpace())
        --k;
    if (k > 1 && (QStringView(code).mid(k - 2, 2) == u"&&" || QStringView(code).mid(k - 2, 2) == u"||"))
        return QString();
    const auto pointerMark = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('&'); };
    if (k > 1 && k < at && pointerMark(code.at(k - 1)) && code.at(k - 2).isSpace())
        return QString();
    while (k > 0 && (code.at(k - 1).isSpace() || pointerMark(code.at(k - 1))))
        --k;
    const qsizetype end = k;
    while (k > 0 && (code.at(k - 1).isLetterOrNumber() || code.at(k - 1) == QLatin1Char('_')))
        --k;
    return code.mid(k, end - k);
}

// Where the parenthesis opened at open closes; the end of the text when it never does.
qsizetype closing(const QString &code, qsizetype open)
{
    int depth = 0;
    for (qsizetype k = open; k < code.size(); ++k) {
        if (code.at(k) == QLatin1Char('('))
            ++depth;
        else if (code.at(k) == QLatin1Char(')') && --depth == 0)
            return k;
    }
    return code.size();
}

} // namespace

namespace BareSystemCalls {

QList<Call> in(const QByteArray &text)
{
    const QString code = QString::fromUtf8(DiskChanges::codeOnly(text));
    // What each Uninterrupted::call( ... ) encloses.
    QList<QPair<qsizetype, qsizetype>> wrapped;
    static const QRegularExpression wrapper(QStringLiteral(R"((?<![\w:])Uninterrupted\s*::\s*call\s*\()"));
    for (auto it = wrapper.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        wrapped.append({m.capturedStart(), closing(code, m.capturedEnd() - 1)});
    }
    static const QRegularExpression calls(QStringLiteral(R"((?<![\w.>:])(::\s*)?\b(%1|%2)\s*\()").arg(globalOnly(), eitherWay()));
    static const QRegularExpression bare(QStringLiteral("^(%1)$").arg(eitherWay()));
    QList<Call> out;
    for (auto it = calls.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool global = m.capturedLength(1) > 0;
        const QString name = m.captured(2);
        if (!global && (!bare.match(name).hasMatch() || !callsAfter(wordBefore(code, m.capturedStart()))))
            continue;
        const qsizetype at = m.capturedStart();
        const bool inside = std::any_of(wrapped.cbegin(), wrapped.cend(), [at](const auto &w) { return at > w.first && at < w.second; });
        if (!inside)
            out.append({QString(), int(code.left(at).count(QLatin1Char('\n'))) + 1, (global ? QStringLiteral("::") : QString()) + name});
    }
    return out;
}

QList<Call> below(const QString &root, const QString &folder)
{
    QList<Call> out;
    const QDir base(root);
    for (const QString &file : SourceFiles::below(root, folder)) {
        const std::optional<QByteArray> text = SourceFiles::read(base.filePath(file));
        if (!text) {
            out.append({file, 0, QStringLiteral("(unreadable)")});
            continue;
        }
        for (Call c : in(*text)) {
            c.file = file;
            out.append(c);
        }
    }
    return out;
}

QString describe(const Call &call)
{
    return QStringLiteral("%1:%2: %3").arg(call.file).arg(call.line).arg(call.name);
}

} // namespace BareSystemCalls
