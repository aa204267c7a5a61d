#include "SideFiles.h"

#include "FolderHandle.h"
#include "InstanceLock.h"
#include "platform/base/Log.h"
#include "RecordFile.h"
#include "platform/base/Uninterrupted.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QPair>
#include <QSet>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
// The most bytes a file name may hold.
constexpr qsizetype kMaxName = 255;

struct Tag
{
    SideFiles::Kind kind;
    QLatin1String text;
};

constexpr Tag kTags[] = {
    {SideFiles::Kind::Temporary, QLatin1String("tmp")},
    {SideFiles::Kind::Staged, QLatin1String("new")},
    {SideFiles::Kind::Kept, QLatin1String("old")},
    {SideFiles::Kind::Part, QLatin1String("part")},
};

QLatin1String tagOf(SideFiles::Kind kind)
{
    for (const Tag &t : kTags)
        if (t.kind == kind)
            return t.text;
    return QLatin1String();
}

// "<file>.<tag>-", before the 8 hex digits, the file's name cut (at a whole character) where the whole would
// pass the 255 bytes a file name may hold.
QString sideStem(const QString &path, QLatin1String tag)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    QString name = path.mid(slash + 1);
    const qsizetype room = kMaxName - (tag.size() + 10);
    while (name.size() > 1 && name.toUtf8().size() > room)
        name.chop(name.size() > 2 && name.back().isLowSurrogate() ? 2 : 1);
    return QStringLiteral("%1%2.%3-").arg(folder, name, tag);
}

// The last 4 of a side file name's 8 hex digits: made of the rest of its name (the file's name,
// the kind and the 4 digits by chance), so that a start tells a name Pollix made from one a
// teacher gave a file in the same shape.
QString checkOf(QStringView named)
{
    return QString::fromLatin1(QCryptographicHash::hash(named.toUtf8(), QCryptographicHash::Sha256).left(2).toHex());
}

constexpr int kInUse = -2;

// The side file name in folder (st: what it is), as a start tidying the folder may remove it: its
// descriptor under this process's kernel lock, to be closed once it is gone; -1 where it cannot be
// locked (nor opened) and is Pollix's to remove all the same; kInUse while its maker may still be
// at work on it. A start's trial of its lock is under its maker's kernel lock from its making to
// its rename or removal, which reaches across a network share where a process number would not;
// where the disk has no kernel locks, the trial names its process and computer.
int heldForRemoval(const FolderHandle &folder, const QString &name, const struct stat &st)
{
    const int fd = folder.openToLock(name, false);
    if (fd < 0)
        return -1;
    struct stat open{};
    if (Uninterrupted::call([&] { return ::fstat(fd, &open); }) != 0 || open.st_dev != st.st_dev || open.st_ino != st.st_ino) {
        ::close(fd);
        return kInUse; // another file under its name since the listing: looked at next time
    }
    if (Uninterrupted::call([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0)
        return fd;
    const int code = errno;
    bool inUse = code == EWOULDBLOCK;
    if (!inUse && name.startsWith(InstanceLock::lockFileName() + QLatin1Char('.'))) {
        QByteArray bytes(4096, '\0');
        const ssize_t got = Uninterrupted::call([&] { return ::pread(fd, bytes.data(), size_t(bytes.size()), 0); });
        inUse = got > 0 && InstanceLock::trialMayBeInUse(bytes.left(got));
    }
    ::close(fd);
    return inUse ? kInUse : -1;
}

const QRegularExpression &sideName()
{
    // Something before the tag: a side file always belongs to a named file.
    static const QRegularExpression re(QStringLiteral("^.+\\.(tmp|new|old|part)-[0-9a-f]{8}$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// The kind a file name's shape tells, whoever gave it that name.
std::optional<SideFiles::Kind> shapeOf(const QString &fileName)
{
    const QRegularExpressionMatch m = sideName().match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    for (const Tag &t : kTags)
        if (m.capturedView(1) == t.text)
            return t.kind;
    return std::nullopt;
}

// Whether a name of a side file's shape carries the check only Pollix's own making gives it.
bool madeByPollix(const QString &fileName)
{
    const QStringView name(fileName);
    return name.right(4) == checkOf(name.chopped(4));
}

// What a start leaves in place of a side file, named in the log with the reason, whatever the
// reason: the teacher who finds it there reads why.
void logLeft(const QString &path, const QString &why)
{
    PollixLog(QStringLiteral("Left %1: %2").arg(path, why));
}
} // namespace

namespace SideFiles {

QString freeName(const FolderHandle &folder, const std::function<QString(quint32 chance)> &nameFor, QString *why)
{
    for (int tries = 0; tries < kMostNameTries; ++tries) {
        const QString name = nameFor(QRandomGenerator::global()->generate());
        QString lookWhy;
        switch (folder.kindAt(name, nullptr, &lookWhy)) {
        case RecordFile::Kind::Missing:
            return name;
        case RecordFile::Kind::Failed:
            if (why)
                *why = QStringLiteral("cannot look for a free file name in the folder %1: %2").arg(folder.path(), lookWhy);
            return QString();
        default:
            break; // a link whose file is missing takes its name too
        }
    }
    if (why)
        *why = QStringLiteral("every file name tried in the folder %1 is taken").arg(folder.path());
    return QString();
}

QString nameFor(const QString &target, Kind kind, quint32 chance)
{
    const QString made = sideStem(target, tagOf(kind)) + QStringLiteral("%1").arg(chance & 0xffffu, 4, 16, QLatin1Char('0'));
    return made + checkOf(QStringView(made).mid(made.lastIndexOf(QLatin1Char('/')) + 1));
}

QString nameBeside(const FolderHandle &folder, const QString &name, Kind kind, QString *why)
{
    return freeName(folder, [&](quint32 chance) { return nameFor(name, kind, chance); }, why);
}

QString nameBeside(const QString &path, Kind kind)
{
    const QFileInfo info(path);
    const FolderHandle folder = FolderHandle::openToReach(info.absolutePath(), true);
    if (const QString name = nameBeside(folder, info.fileName(), kind); !name.isEmpty())
        return info.absolutePath() + QLatin1Char('/') + name;
    return nameFor(path, kind, QRandomGenerator::global()->generate());
}

std::optional<Kind> kindOf(const QString &fileName, Naming naming)
{
    const std::optional<Kind> kind = shapeOf(fileName);
    return kind && (naming == Naming::EarlierToo || madeByPollix(fileName)) ? kind : std::nullopt;
}

bool isBeside(const QString &path, const QString &target, Kind kind, Naming naming)
{
    const QString prefix = sideStem(target, tagOf(kind));
    return path.size() == prefix.size() + 8 && path.startsWith(prefix) &&
           kindOf(QFileInfo(path).fileName(), naming) == kind;
}

std::optional<QString> targetIn(const FolderHandle &folder, const QString &sideName)
{
    const std::optional<Kind> kind = kindOf(sideName);
    if (!kind)
        return std::nullopt;
    const QString stem = sideName.left(sideName.size() - (tagOf(*kind).size() + 10));
    if (folder.kindAt(stem) != RecordFile::Kind::Missing)
        return stem;
    // A name cut short (it fills the name's 255 bytes but for the three of a character that did
    // not fit): the one file there whose own side files are named so.
    if (sideName.toUtf8().size() < kMaxName - 3)
        return std::nullopt;
    const std::optional<QList<FolderHandle::Name>> names = folder.names();
    for (const FolderHandle::Name &e : names.value_or(QList<FolderHandle::Name>()))
        if (e.name != stem && !kindOf(e.name) && isBeside(folder.pathOf(sideName), folder.pathOf(e.name), *kind))
            return e.name;
    return std::nullopt;
}

QList<Found> listIn(const FolderHandle &folder, const QList<Kind> &kinds, bool recursive, const QStringList &keep)
{
    QList<Found> out;
    if (!folder.isOpen())
        return out;
    // Told by device and inode: a journal may name them through another path.
    QSet<QPair<quint64, quint64>> kept;
    for (const QString &path : keep) {
        struct stat st{};
        if (Uninterrupted::call([&] { return ::lstat(QFile::encodeName(path).constData(), &st); }) == 0)
            kept.insert({quint64(st.st_dev), quint64(st.st_ino)});
    }
    using Held = std::shared_ptr<const FolderHandle>;
    const auto findBelow = [&](const Held &at, const auto &self) -> void {
        QString why;
        const std::optional<QList<FolderHandle::Name>> list = at->names(&why);
        if (!list) {
            PollixLog(QStringLiteral("Side files of interrupted writes stay in %1: %2").arg(at->path(), why));
            return;
        }
        for (const FolderHandle::Name &e : *list) {
            // Looked at by its shape first: one named so that Pollix did not make is said, once,
            // as the file left that a start might have been taken to remove.
            const std::optional<Kind> kind = shapeOf(e.name);
            const bool asked = kind && kinds.contains(*kind);
            // Told by its name and the listing first: a data folder holds thousands of files, and
            // each look at one is a round trip on a network share. Only a side file asked for is
            // looked at, and an entry whose kind the listing does not tell where it may be a folder.
            struct stat st{};
            RecordFile::Kind what = e.kind;
            if ((asked && what == RecordFile::Kind::File) || (what == RecordFile::Kind::Missing && (asked || recursive)))
                what = at->kindAt(e.name, &st);
            // Named so but no file: what Pollix writes while it saves is always a plain file.
            if (asked && what != RecordFile::Kind::File && what != RecordFile::Kind::Missing)
                logLeft(at->pathOf(e.name), QStringLiteral("it is named like a file Pollix writes while it saves, but it is %1")
                                                .arg(RecordFile::kindText(what)));
            // Folders below are opened without following a link, as the folder itself was; a
            // link the start took leads into its folder, as saves go through it.
            if (what == RecordFile::Kind::Folder) {
                if (!recursive)
                    continue;
                // A folder that cannot be entered is said by its own path, not by the closed
                // handle's (which has none).
                QString openWhy;
                auto below = std::make_shared<const FolderHandle>(at->openFolder(e.name, &openWhy));
                if (below->isOpen())
                    self(below, self);
                else
                    PollixLog(QStringLiteral("Side files of interrupted writes stay in %1: %2").arg(at->pathOf(e.name), openWhy));
                continue;
            }
            if (what == RecordFile::Kind::Link && recursive) {
                if (auto linked = std::make_shared<const FolderHandle>(at->openFolder(e.name)); linked->isOpen()) {
                    self(linked, self);
                    continue;
                }
            }
            if (what != RecordFile::Kind::File || !asked || kept.contains({quint64(st.st_dev), quint64(st.st_ino)}))
                continue;
            if (madeByPollix(e.name))
                out << Found{at, e.name, st, *kind};
            else
                logLeft(at->pathOf(e.name), QStringLiteral("it is named like a file Pollix writes while it saves, but Pollix did not make it"));
        }
    };
    // The caller's folder, not owned here.
    findBelow(Held(&folder, [](const FolderHandle *) {}), findBelow);
    return out;
}

QStringList remove(const QList<Found> &found)
{
    QStringList removed;
    for (const Found &f : found) {
        const FolderHandle &at = *f.at;
        // Held (when the disk has kernel locks) until it is gone: its maker, starting now, finds
        // it taken away and makes another.
        const int held = heldForRemoval(at, f.name, f.st);
        if (held == kInUse) {
            logLeft(at.pathOf(f.name), QStringLiteral("the Pollix that is writing it still runs"));
            continue;
        }
        if (QString why; at.removeFile(f.name, &why))
            removed << at.pathOf(f.name);
        else
            PollixLog(QStringLiteral("Could not remove %1, left by an interrupted write: %2").arg(at.pathOf(f.name), why));
        if (held >= 0)
            ::close(held);
    }
    return removed;
}

QStringList removeIn(const FolderHandle &folder, const QList<Kind> &kinds, bool recursive, const QStringList &keep)
{
    return remove(listIn(folder, kinds, recursive, keep));
}

} // namespace SideFiles
