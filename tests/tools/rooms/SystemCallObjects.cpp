/*
 * Finds the system calls that the compiled objects of one source folder refer to, and checks them
 * against the rooms that own them. objectsOf reads compile_commands.json in the build folder,
 * keeps the entries whose file lies below the folder, takes each object from its -o argument, and
 * reads all their symbols in one run of nm. It fails with a reason in *why when the file, an
 * object or any usable call is missing. strays reports calls an object's room does not own.
 * unwrappedInText looks in each source and its header for owned calls that BareSystemCalls reports
 * as made bare or as not wrapped.
 */
#include "SystemCallObjects.h"

#include "BareSystemCalls.h"
#include "SourceFiles.h"
#include "SystemCallNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// undefined holds the symbols nm types U or w, which the object refers to but does not hold;
// defined holds every other symbol nm lists.
struct Symbols
{
    QStringList undefined;
    QStringList defined;
};

// The symbols of each object, by the object's path, through one run of nm.
std::optional<QHash<QString, Symbols>> symbolsOf(const QStringList &objects, QString *why)
{
    // -A puts the object's path before each symbol, so one run can cover every object; -P gives
    // "name type ..." fields split by spaces.
    QProcess nm;
    nm.start(QStringLiteral("nm"), QStringList{"-A", "-P"} + objects);
    // Five hundred objects or so take a few seconds on a busy machine.
    if (!nm.waitForFinished(240000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        *why = QStringLiteral("nm could not read the objects (%1): %2")
                   .arg(nm.error() == QProcess::FailedToStart ? QStringLiteral("it did not start") : QStringLiteral("exit %1").arg(nm.exitCode()),
                        QString::fromLocal8Bit(nm.readAllStandardError()).left(2000));
        return std::nullopt;
    }
    QHash<QString, Symbols> out;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        // "/build/src/CMakeFiles/x.dir/File.cpp.o: fsync U"; a mangled name holds no ": ".
        const qsizetype colon = line.lastIndexOf(": ");
        // This skips blank lines and lines without a path in front. Because the last ": " is
        // taken, a path that itself holds ": " still splits correctly.
        if (colon <= 0)
            continue;
        const QList<QByteArray> fields = line.mid(colon + 2).split(' ');
        // operator[] creates an object's entry at its first symbol. An object nm lists nothing for
        // has no entry, and value() later gives it empty lists.
        Symbols &symbols = out[QString::fromLocal8Bit(line.left(colon))];
        (fields.value(1) == "U" || fields.value(1) == "w" ? symbols.undefined : symbols.defined) << QString::fromLatin1(fields.value(0));
    }
    return out;
}

// Joins the calls of every owner entry for the room, so a room named twice owns both lists. A room
// with no entry owns nothing, and each of its calls becomes a stray.
QSet<QString> ownedBy(const QString &room, const QList<SystemCallObjects::Owner> &owners)
{
    QSet<QString> calls;
    for (const SystemCallObjects::Owner &owner : owners)
        if (owner.room == room)
            calls.unite(QSet<QString>(owner.calls.cbegin(), owner.calls.cend()));
    return calls;
}

} // namespace

namespace SystemCallObjects {

std::optional<QList<Object>> objectsOf(const QString &buildDir, const QString &sourceDir, const QString &folder, QString *why)
{
    QFile commands(QDir(buildDir).filePath(QStringLiteral("compile_commands.json")));
    if (!commands.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1 cannot be read (%2); ./dev configures the build with CMAKE_EXPORT_COMPILE_COMMANDS")
                   .arg(commands.fileName(), commands.errorString());
        return std::nullopt;
    }
    // The trailing '/' keeps a folder from matching a sibling whose name merely starts the same
    // way.
    const QString below = QDir(sourceDir).filePath(folder) + QLatin1Char('/');
    QList<Object> out;
    QStringList missing;
    for (const QJsonValue &value : QJsonDocument::fromJson(commands.readAll()).array()) {
        const QJsonObject entry = value.toObject();
        const QString source = QDir::cleanPath(entry.value(QStringLiteral("file")).toString());
        if (!source.startsWith(below))
            continue;
        const QStringList arguments = QProcess::splitCommand(entry.value(QStringLiteral("command")).toString());
        // The object is the argument after the first "-o", made absolute against the entry's own
        // directory. An entry with no such argument counts as missing.
        const qsizetype o = arguments.indexOf(QStringLiteral("-o"));
        const QString object = o < 0 || o + 1 >= arguments.size()
                                   ? QString()
                                   : QDir::cleanPath(QDir(entry.value(QStringLiteral("directory")).toString()).absoluteFilePath(arguments.at(o + 1)));
        if (object.isEmpty() || !QFileInfo(object).isFile())
            missing << QStringLiteral("%1 (of %2)").arg(object.isEmpty() ? QStringLiteral("no object named") : object, source);
        else
            out.append({QDir(sourceDir).relativeFilePath(source), object, {}, {}});
    }
    // Missing objects are gathered rather than failing at the first, so the reason gives their
    // count and names up to ten of them.
    if (!missing.isEmpty()) {
        *why = QStringLiteral("%1 objects that %2 names were not made (build the libraries first):\n%3")
                   .arg(missing.size())
                   .arg(commands.fileName(), missing.mid(0, 10).join(QLatin1Char('\n')));
        return std::nullopt;
    }
    // A folder with no sources fails instead of passing as a folder with no calls.
    if (out.isEmpty()) {
        *why = QStringLiteral("%1 names no source below %2").arg(commands.fileName(), below);
        return std::nullopt;
    }
    // Sorting by source puts every later finding in path order.
    std::sort(out.begin(), out.end(), [](const Object &a, const Object &b) { return a.source < b.source; });
    QStringList files;
    for (const Object &o : out)
        files << o.file;
    const std::optional<QHash<QString, Symbols>> symbols = symbolsOf(files, why);
    if (!symbols)
        return std::nullopt;
    bool anyCall = false;
    for (Object &o : out) {
        o.symbols = symbols->value(o.file).undefined;
        o.defined = symbols->value(o.file).defined;
        anyCall = anyCall || !callsOf(o).isEmpty();
    }
    // The run fails when no object refers to any listed call at all.
    if (!anyCall) {
        // Objects made for link-time optimisation hold no symbols nm reads without its plug-in.
        *why = QStringLiteral("nm found no system call in any of the %1 objects below %2: it read nothing it could use")
                   .arg(out.size())
                   .arg(buildDir);
        return std::nullopt;
    }
    return out;
}

QString roomOf(const QString &source)
{
    // Drops the top folder and the file name and keeps at most two folders:
    // "src/core/store/Data.cpp" gives "core/store", and "src/platform/disk/x/F.cpp" gives
    // "platform/disk". A file directly in the top folder gives "".
    const QStringList parts = source.split(QLatin1Char('/'));
    return parts.mid(1, parts.size() - 2).mid(0, 2).join(QLatin1Char('/'));
}

QStringList callsOf(const Object &object)
{
    // The set merges symbols that stand for one call, such as "open" and "open64", and the sort
    // keeps the output stable.
    QSet<QString> calls;
    for (const QString &symbol : object.symbols)
        if (const QString call = SystemCallNames::callOf(symbol); !call.isEmpty())
            calls.insert(call);
    QStringList out(calls.cbegin(), calls.cend());
    std::sort(out.begin(), out.end());
    return out;
}

QList<Stray> strays(const QList<Object> &objects, const QList<Owner> &owners)
{
    QList<Stray> out;
    for (const Object &object : objects) {
        // These come from the object alone, so they carry no line.
        const QSet<QString> allowed = ownedBy(roomOf(object.source), owners);
        for (const QString &call : callsOf(object))
            if (!allowed.contains(call))
                out.append({object.source, call});
    }
    return out;
}

QList<Stray> unwrappedInText(const QList<Object> &objects, const QList<Owner> &owners, const QString &sourceDir)
{
    QList<Stray> out;
    for (const Object &object : objects) {
        const QSet<QString> allowed = ownedBy(roomOf(object.source), owners);
        QStringList calls = callsOf(object);
        // Only owned calls are looked for in the text, since strays already reports the rest.
        calls.removeIf([&](const QString &call) { return !allowed.contains(call); });
        if (calls.isEmpty())
            continue;
        QSet<QString> wrapped;
        // The header is the source with its last suffix replaced by ".h". When no such file
        // exists, read fails and the header is skipped.
        const QString header = object.source.left(object.source.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".h");
        for (const QString &file : {object.source, header}) {
            const std::optional<QByteArray> text = SourceFiles::read(QDir(sourceDir).filePath(file));
            if (!text)
                continue;
            wrapped.unite(BareSystemCalls::wrappedIn(*text));
            // Each bare call found is reported with its file and line. namesOfItsOwn gives the
            // call names that this object's own mangled symbols also carry.
            for (const BareSystemCalls::Call &c : BareSystemCalls::in(*text, calls, namesOfItsOwn(object)))
                out.append({file, c.name, c.line});
        }
        // A call the object refers to that neither text shows wrapped is reported against the
        // source, without a line.
        for (const QString &call : calls)
            if (!wrapped.contains(call))
                out.append({object.source, call});
    }
    return out;
}

QStringList namesOfItsOwn(const Object &object)
{
    // A mangled name holds each name with its length before it: "_ZN10SerialPort4readER10QByteArrayi".
    static const QList<std::pair<QString, QRegularExpression>> patterns = [] {
        QList<std::pair<QString, QRegularExpression>> out;
        for (const QString &name : SystemCallNames::all())
            out.append({name, QRegularExpression(QStringLiteral("^_Z.*\\D%1%2").arg(name.size()).arg(name))});
        return out;
    }();
    QStringList out;
    for (const auto &named : patterns) {
        const auto bears = [&named](const QString &symbol) { return named.second.match(symbol).hasMatch(); };
        if (std::any_of(object.symbols.cbegin(), object.symbols.cend(), bears) ||
            std::any_of(object.defined.cbegin(), object.defined.cend(), bears))
            out << named.first;
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString describe(const Stray &stray)
{
    // A line of 0 means the finding came from the object, not the text, so it is written as "file:
    // call".
    return stray.line > 0 ? QStringLiteral("%1:%2: %3").arg(stray.source).arg(stray.line).arg(stray.call)
                          : QStringLiteral("%1: %2").arg(stray.source, stray.call);
}

} // namespace SystemCallObjects
