/*
 * Looks at what lies at a name without following a link, and checks names read from records before
 * they are used as paths below their folder. Every look at a name goes through lookedAt: it first
 * asks the test hook, under its mutex, and otherwise calls fstatat with AT_SYMLINK_NOFOLLOW.
 * kindIn turns that answer into a Kind, keeping a missing name apart from a look the disk refused,
 * and kindAt builds on it. read reaches the record's folder through FolderHandle and leaves the
 * reading to it. wayProblem expects a name that nameProblem has accepted.
 */
#include "RecordFile.h"

#include "FolderHandle.h"
#include "TakenFolders.h"
#include "platform/base/Uninterrupted.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Guards the hook on both sides, since setLookHookForTesting may replace it while looks on other
// threads call it.
std::mutex g_lookHookMutex;
std::function<int(const QString &)> g_lookHook;

// lstat of name in the folder folderFd (shown to the hook as path): 0, or the error the disk (or
// a test) answered with.
int lookedAt(int folderFd, const QString &name, const QString &path, struct stat *st)
{
    {
        std::lock_guard lock(g_lookHookMutex);
        // A nonzero answer from the hook stands in place of the disk's; zero lets the real fstatat
        // run.
        if (g_lookHook)
            if (const int code = g_lookHook(path); code != 0)
                return code;
    }
    const QByteArray entry = native(name);
    return Uninterrupted::call([&] { return ::fstatat(folderFd, entry.constData(), st, AT_SYMLINK_NOFOLLOW); }) == 0 ? 0 : errno;
}

} // namespace

namespace RecordFile {

std::optional<QByteArray> read(const QString &path, qint64 limit, QString *why)
{
    const QFileInfo info(path);
    QString problem;
    // Reached, not listed: a record in a folder that may be passed through but not read is read.
    const FolderHandle folder = FolderHandle::openToReach(info.absolutePath(), true, &problem);
    if (!folder.isOpen()) {
        if (why)
            *why = problem;
        return std::nullopt;
    }
    return folder.readFile(info.fileName(), limit, why);
}

QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("it names no file");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("%1 is no name inside its folder").arg(name);
    if (name.contains(QChar(0)))
        return QStringLiteral("a name in it holds a null character");
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return QStringLiteral("%1 leads out of its folder").arg(name);
        if (part.isEmpty() || part == QLatin1String("."))
            return QStringLiteral("%1 is no plain name").arg(name);
    }
    return QString();
}

QString wayProblem(const QString &folder, const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    // The trailing slash is trimmed so that "/data/" joined with "a" gives "/data/a", not
    // "/data//a".
    QString way = folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
    QString shown;
    // Only the folders before the last component are looked at: for "a/b/c" that is folder/a and
    // folder/a/b, never c.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        way += QLatin1Char('/') + parts.at(i);
        shown += (shown.isEmpty() ? QString() : QStringLiteral("/")) + parts.at(i);
        // A link the start took is the folder it leads to, as every change goes through it.
        const Kind kind = TakenFolders::kindAsReached(way);
        // Nothing can lie below a missing folder, so the walk stops there with no problem.
        if (kind == Kind::Missing)
            return QString();
        if (kind != Kind::Folder)
            return QStringLiteral("%1 leads through %2, which is %3").arg(name, shown, kindText(kind));
    }
    return QString();
}

Kind kindOf(const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

Kind kindIn(int folderFd, const QString &name, const QString &path, struct stat *st, QString *why)
{
    struct stat own{};
    if (const int code = lookedAt(folderFd, name, path, &own); code != 0) {
        // ENOTDIR also counts as missing, because a file standing on the way means nothing lies at
        // the name.
        if (code == ENOENT || code == ENOTDIR)
            return Kind::Missing;
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(code));
        // Nothing a caller kept from an earlier look passes for this one's answer.
        if (st)
            *st = {};
        return Kind::Failed;
    }
    if (st)
        *st = own;
    return kindOf(own);
}

Kind kindAt(const QString &path, QString *why)
{
    // With AT_FDCWD, fstatat takes path whole, and a relative path is taken from the working
    // directory.
    return kindIn(AT_FDCWD, path, path, nullptr, why);
}

void setLookHookForTesting(std::function<int(const QString &path)> hook)
{
    std::lock_guard lock(g_lookHookMutex);
    g_lookHook = std::move(hook);
}

QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::Missing: return QStringLiteral("missing");
    case Kind::File: return QStringLiteral("a file");
    case Kind::Folder: return QStringLiteral("a folder");
    case Kind::Link: return QStringLiteral("a symbolic link");
    case Kind::Failed: return QStringLiteral("beyond a look (the disk answered it with an error)");
    case Kind::Other: break;
    }
    // Other, and any value outside the enum, gets these words.
    return QStringLiteral("no regular file");
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa{}, sb{};
    // False when either lstat fails, so a missing path gives no match rather than an error. The
    // device is compared with the inode because inode numbers repeat across file systems.
    return Uninterrupted::call([&] { return ::lstat(native(a).constData(), &sa); }) == 0 &&
           Uninterrupted::call([&] { return ::lstat(native(b).constData(), &sb); }) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace RecordFile
