/*
 * Finds uses of system-call names in C/C++ source text that are not enclosed in an
 * Uninterrupted::call(...) and reports each with its line and its name as written. A cached regex
 * finds each listed name, with or without a "64" suffix. kindAt then reads what precedes it to
 * drop members and class- or namespace-qualified names, and a bare name that the shared predicate
 * accepts is dropped as well. wrappers gives the argument spans that count as wrapped. Macro
 * bodies are scanned separately and reported on the line where their #define begins. below runs in
 * over each source file under a folder and stamps the file on every call.
 */
#include "BareSystemCalls.h"

#include "DiskChanges.h"
#include "SourceFiles.h"
#include "SystemCallNames.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

bool inName(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

qsizetype blanksBack(const QString &code, qsizetype at)
{
    while (at > 0 && code.at(at - 1).isSpace())
        --at;
    return at;
}

QString wordEndingAt(const QString &code, qsizetype end)
{
    qsizetype k = end;
    while (k > 0 && inName(code.at(k - 1)))
        --k;
    return code.mid(k, end - k);
}

// Words after which "::" is the global scope ("return::fsync(fd)"), not a class's or a namespace's.
bool keywordBeforeGlobal(const QString &word)
{
    static const QSet<QString> words{"return", "co_return", "co_yield", "co_await", "throw", "case",  "else",  "do",
                                     "not",    "and",       "or",       "xor",      "bitand", "bitor", "compl", "not_eq",
                                     "and_eq", "or_eq",     "xor_eq",   "sizeof",   "new",   "delete", "using"};
    return words.contains(word);
}

enum class Kind { Other, Bare, Global };

// What the name at position at is: the global scope's, bare, or another's (a member after "." or
// "->", a class's or a namespace's, a record after "struct").
Kind kindAt(const QString &code, qsizetype at)
{
    const qsizetype k = blanksBack(code, at);
    // A name after "::" is qualified when an identifier precedes the "::" (std::read is Other)
    // unless that identifier is a keyword (return ::fsync is Global); with nothing before it, as
    // in "  ::fsync", it is Global.
    if (k >= 2 && QStringView(code).mid(k - 2, 2) == u"::") {
        const qsizetype j = blanksBack(code, k - 2);
        if (j > 0 && inName(code.at(j - 1)))
            return keywordBeforeGlobal(wordEndingAt(code, j)) ? Kind::Global : Kind::Other;
        // A template's own: Store<int>::read.
        if (j == k - 2 && j > 0 && code.at(j - 1) == QLatin1Char('>'))
            return Kind::Other;
        return Kind::Global;
    }
    if (k >= 1 && code.at(k - 1) == QLatin1Char('.'))
        return Kind::Other;
    if (k >= 2 && QStringView(code).mid(k - 2, 2) == u"->")
        return Kind::Other;
    static const QSet<QString> records{"struct", "class", "union", "enum"};
    if (k > 0 && inName(code.at(k - 1)) && records.contains(wordEndingAt(code, k)))
        return Kind::Other;
    return Kind::Bare;
}

// Where the bracket opened at open closes; the end of the text when it never does.
qsizetype closing(const QString &code, qsizetype open, QChar opening, QChar closed)
{
    int depth = 0;
    // Depth starts at zero and the character at open raises it to one, so the first closer that
    // brings it back to zero is returned: for "(a(b))" from 0 this gives 5.
    for (qsizetype k = open; k < code.size(); ++k) {
        if (code.at(k) == opening)
            ++depth;
        else if (code.at(k) == closed && --depth == 0)
            return k;
    }
    return code.size();
}

// What each Uninterrupted::call( ... ) encloses, with its template's arguments given or not.
QList<QPair<qsizetype, qsizetype>> wrappers(const QString &code)
{
    static const QRegularExpression wrapper(QStringLiteral(R"((?<![\w:])Uninterrupted\s*::\s*call\b\s*)"));
    QList<QPair<qsizetype, qsizetype>> out;
    for (auto it = wrapper.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        qsizetype k = m.capturedEnd();
        // Template arguments and the blanks after them are skipped, so in
        // "Uninterrupted::call<int> (x)" the parenthesis is still found.
        if (k < code.size() && code.at(k) == QLatin1Char('<')) {
            k = closing(code, k, QLatin1Char('<'), QLatin1Char('>')) + 1;
            while (k < code.size() && code.at(k).isSpace())
                ++k;
        }
        // Without a following "(" no span is recorded, so a name after this match does not count
        // as wrapped.
        if (k < code.size() && code.at(k) == QLatin1Char('('))
            out.append({k, closing(code, k, QLatin1Char('('), QLatin1Char(')'))});
    }
    return out;
}

const QRegularExpression &namesPattern(const QStringList &names)
{
    static QHash<QString, QRegularExpression> patterns;
    const QString alternatives = names.join(QLatin1Char('|'));
    auto it = patterns.find(alternatives);
    // One regex is built per distinct joined list and kept for all later calls; group 1 holds the
    // name without the "64" suffix.
    if (it == patterns.end())
        it = patterns.insert(alternatives, QRegularExpression(QStringLiteral(R"((?<!\w)(%1)(?:64)?(?!\w))").arg(alternatives)));
    return *it;
}

struct Mention
{
    int line = 0;
    QString name; // as written, with "::" when global
    QString call; // the name of the list: "openat" for "::openat64"
    bool wrapped = false;
};

// The mentions of names in code that are the system's; a bare one of those shared is not.
QList<Mention> mentions(const QString &code, const QStringList &names, const std::function<bool(const QString &)> &shared)
{
    const QList<QPair<qsizetype, qsizetype>> wrapped = wrappers(code);
    QList<Mention> out;
    for (auto it = namesPattern(names).globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype at = m.capturedStart();
        const Kind kind = kindAt(code, at);
        if (kind == Kind::Other || (kind == Kind::Bare && shared(m.captured(1))))
            continue;
        // The test is strict, so the brackets themselves are outside the span; an unclosed call
        // reaches the end of the text because closing returns its size.
        const bool inside = std::any_of(wrapped.cbegin(), wrapped.cend(), [at](const auto &w) { return at > w.first && at < w.second; });
        // Lines are 1-based: the count of newlines before the match plus one.
        out.append({int(code.left(at).count(QLatin1Char('\n'))) + 1,
                    (kind == Kind::Global ? QStringLiteral("::") : QString()) + m.captured(0), m.captured(1), inside});
    }
    return out;
}

// The bodies of the text's macro definitions, each as code on the line the definition begins, with
// its lines joined.
QList<QPair<int, QString>> definitions(const QByteArray &text)
{
    static const QRegularExpression define(QStringLiteral(R"(^[ \t]*#[ \t]*define\b((?:[^\n]*\\\n)*[^\n]*))"),
                                           QRegularExpression::MultilineOption);
    QList<QPair<int, QString>> out;
    const QString all = QString::fromUtf8(text);
    for (auto it = define.globalMatch(all); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QByteArray body = m.captured(1).toUtf8();
        body.replace("\\\n", "  ");
        out.append({int(all.left(m.capturedStart()).count(QLatin1Char('\n'))),
                    QString::fromUtf8(DiskChanges::codeOnly(body))});
    }
    return out;
}

} // namespace

namespace BareSystemCalls {

QList<Call> in(const QByteArray &text, const QStringList &names, const std::optional<QStringList> &shared)
{
    // An empty name list means every name SystemCallNames knows.
    const QStringList &looked = names.isEmpty() ? SystemCallNames::all() : names;
    // A given shared list replaces SystemCallNames::shared entirely, so an empty list drops no
    // bare name.
    const auto isShared = [&](const QString &name) { return shared ? shared->contains(name) : SystemCallNames::shared(name); };
    QList<Call> out;
    for (const Mention &m : mentions(QString::fromUtf8(DiskChanges::codeOnly(text)), looked, isShared))
        if (!m.wrapped)
            out.append({QString(), m.line, m.name});
    for (const auto &[line, body] : definitions(text))
        for (const Mention &m : mentions(body, looked, isShared))
            if (!m.wrapped)
                out.append({QString(), line + m.line, m.name});
    // The stable sort keeps the order within a line: mentions in the code come before those from a
    // macro on the same line.
    std::stable_sort(out.begin(), out.end(), [](const Call &a, const Call &b) { return a.line < b.line; });
    return out;
}

QSet<QString> wrappedIn(const QByteArray &text)
{
    QSet<QString> out;
    // The predicate accepts nothing, so bare shared names also count here; the set holds list
    // names, without "::" or "64".
    for (const Mention &m : mentions(QString::fromUtf8(DiskChanges::codeOnly(text)), SystemCallNames::all(), [](const QString &) { return false; }))
        if (m.wrapped)
            out.insert(m.call);
    return out;
}

QList<Call> below(const QString &root, const QString &folder, const QStringList &names)
{
    QList<Call> out;
    const QDir base(root);
    for (const QString &file : SourceFiles::below(root, folder)) {
        const std::optional<QByteArray> text = SourceFiles::read(base.filePath(file));
        if (!text) {
            out.append({file, 0, QStringLiteral("(unreadable)")});
            continue;
        }
        for (Call c : in(*text, names)) {
            c.file = file;
            out.append(c);
        }
    }
    return out;
}

QString describe(const Call &call)
{
    // Yields "file:line: name", with an empty file part for calls that in returned directly.
    return QStringLiteral("%1:%2: %3").arg(call.file).arg(call.line).arg(call.name);
}

} // namespace BareSystemCalls
