#include "ChangeJournal.h"
#include "ChangeJournalLanded.h"
#include "ChangeJournalLooks.h"
#include "ChangeJournalNeitherWay.h"

#include "AtomicFile.h"
#include "ContentHash.h"
#include "FolderHandle.h"
#include "FolderListing.h"
#include "platform/base/Log.h"
#include "RecordFile.h"
#include "SideFiles.h"
#include "TakenFolders.h"
#include "platform/base/Uninterrupted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {
std::mutex g_folderMutex;
QString g_folder;

// A journal of version 2 notes the digests of each file's new and old bytes; one of version 1
// (written by earlier versions) does not, and is still read.
constexpr char kHeader[] = "Pollix change journal 2";
constexpr char kHeaderWithoutDigests[] = "Pollix change journal 1";
constexpr char kEnd[] = "end";
// A change of every file the data folder may hold would still be noted in far fewer bytes.
constexpr qint64 kMostJournalBytes = 64ll << 20;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The folder of a step's files, as the step holds it (closed: none could be opened, and its
// files count as missing, as they would in a missing folder).
const FolderHandle &folderOf(const ChangeJournal::Step &s)
{
    static const FolderHandle none;
    return s.folder ? *s.folder : none;
}

// What lies under one of a step's names (target or side file), never followed.
RecordFile::Kind kindOf(const ChangeJournal::Step &s, const QString &path, struct stat *st = nullptr)
{
    return path.isEmpty() ? RecordFile::Kind::Missing : folderOf(s).kindAt(nameOf(path), st);
}

// Anything under the name, a dangling link too.
bool there(const ChangeJournal::Step &s, const QString &path)
{
    return kindOf(s, path) != RecordFile::Kind::Missing;
}

// Whether two of a step's names lead to the same file (inode), neither followed.
bool sameFile(const ChangeJournal::Step &s, const QString &a, const QString &b)
{
    struct stat one{}, other{};
    return RecordFile::found(kindOf(s, a, &one)) && RecordFile::found(kindOf(s, b, &other)) &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// What one of a step's files holds, read as a regular file in its folder.
std::optional<QByteArray> digestOf(const ChangeJournal::Step &s, const QString &path, QString *why)
{
    const int fd = folderOf(s).openFile(nameOf(path), why);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> digest = ContentHash::ofDescriptor(fd, why);
    ::close(fd);
    return digest;
}

// Whether one of a step's files holds the bytes of that digest (none noted: never).
bool holds(const ChangeJournal::Step &s, const QString &path, const QByteArray &digest)
{
    QString why;
    return !digest.isEmpty() && there(s, path) && digestOf(s, path, &why) == std::optional<QByteArray>(digest);
}

// Whether a step's new file went in place by an exchange of names, and the name of its new bytes
// holds the old file now (a kill came before it went): the move was made. That name is then the
// old file's second name again (or, where the old bytes were kept as a copy, holds them), whatever
// the target holds since. A side file counts by what it holds, never by its name: going forward,
// a target that still holds the old bytes was never exchanged, and a name of its new bytes that
// holds them too is a copy of the target put there since (someone tidying after a crash), no
// move made. (Going back, the target holds the old bytes again once they were put back.)
bool exchangedOut(const ChangeJournal::Step &s, ChangeJournal::Direction direction)
{
    if (s.staged.isEmpty() || s.kept.isEmpty() || !there(s, s.staged))
        return false;
    const bool back = direction == ChangeJournal::Direction::Back;
    // The old file itself under the name: exchanged, unless the target is that file too.
    if (sameFile(s, s.staged, s.kept))
        return back || !sameFile(s, s.target, s.kept);
    return holds(s, s.staged, s.oldDigest) && (back || !(sameFile(s, s.target, s.kept) || holds(s, s.target, s.oldDigest)));
}

// Every step with the folder of its files held open: the one it carries (the change that makes
// it holds it from its first write), else reached from base (the journal's folder, itself
// reached as it lies: the data folder may be a link) by the folders below it, each opened
// without following a link; without a journal, the target's folder by its path. A folder that
// cannot be opened stays closed.
QList<ChangeJournal::Step> placed(const QList<ChangeJournal::Step> &steps, const QString &base)
{
    QList<ChangeJournal::Step> out = steps;
    std::map<QString, std::shared_ptr<const FolderHandle>> opened;
    std::optional<FolderHandle> top;
    for (ChangeJournal::Step &s : out) {
        if (s.folder)
            continue;
        const QString dir = QFileInfo(s.target).absolutePath();
        std::shared_ptr<const FolderHandle> &held = opened[dir];
        if (!held) {
            const QString relative = base.isEmpty() ? QString() : QDir(base).relativeFilePath(dir);
            if (base.isEmpty() || relative == QLatin1String(".")) {
                held = std::make_shared<const FolderHandle>(FolderHandle::open(base.isEmpty() ? dir : base, true));
            } else {
                if (!top)
                    top = FolderHandle::open(base, true);
                held = std::make_shared<const FolderHandle>(top->openFolder(relative));
            }
        }
        s.folder = held;
    }
    return out;
}

// The journal folder at path, made where it is missing (its parent, the application folder,
// reached as it lies).
FolderHandle journalFolderAt(const QString &path, QString *why)
{
    FolderHandle folder = FolderHandle::open(path, true, why);
    if (!folder.isOpen())
        folder = FolderHandle::open(QFileInfo(path).absolutePath(), true, why).makeFolder(nameOf(path), why);
    return folder;
}

const QRegularExpression &journalName()
{
    static const QRegularExpression re(QStringLiteral("^\\.change-[0-9a-f]{8}\\.journal$"));
    return re;
}

QByteArray encoded(const QDir &base, const QString &path)
{
    return path.isEmpty() ? QByteArray("-") : QUrl::toPercentEncoding(base.relativeFilePath(path));
}

QByteArray encodedDigest(const QByteArray &digest)
{
    return digest.isEmpty() ? QByteArray("-") : digest;
}

// Every rename and removal of the change lasts only once the folders that hold them are synced.
bool syncFoldersOf(const QList<ChangeJournal::Step> &steps, QString *errorText)
{
    QSet<const FolderHandle *> folders;
    for (const ChangeJournal::Step &s : steps)
        folders.insert(&folderOf(s));
    bool synced = true;
    for (const FolderHandle *folder : folders)
        synced = AtomicFile::syncFolder(*folder, errorText) && synced;
    return synced;
}

// A journal found in a folder: its change, or why it is none Pollix wrote.
struct Journal
{
    QString path;
    ChangeJournal::Direction direction = ChangeJournal::Direction::Forward;
    QList<ChangeJournal::Step> steps;
    QString problem;
    bool digests = false; // every step notes its bytes (version 2)
};

// A journal is taken only when it was written whole and every name in it stays below its folder;
// a step only when its side files are named after its own target, so that a journal moves
// nothing but its targets' own side files.
Journal readJournal(const QString &path)
{
    Journal journal{path, ChangeJournal::Direction::Forward, {}, {}};
    const auto refuse = [&](const QString &why) {
        journal.steps.clear();
        journal.problem = why;
        return journal;
    };
    QString why;
    const std::optional<QByteArray> bytes = RecordFile::read(path, kMostJournalBytes, &why);
    if (!bytes)
        return refuse(why);
    const QList<QByteArray> lines = bytes->split('\n');
    // header, direction, steps..., "end", and the empty piece after the last newline
    if (lines.size() < 4 || (lines.first() != kHeader && lines.first() != kHeaderWithoutDigests) ||
        lines.at(lines.size() - 2) != kEnd || !lines.last().isEmpty())
        return refuse(QStringLiteral("it was not written whole"));
    journal.digests = lines.first() == kHeader;
    const qsizetype fieldCount = journal.digests ? 5 : 3;
    if (lines.at(1) == "forward")
        journal.direction = ChangeJournal::Direction::Forward;
    else if (lines.at(1) == "back")
        journal.direction = ChangeJournal::Direction::Back;
    else
        return refuse(QStringLiteral("it names no direction"));
    const QString base = QDir::cleanPath(QFileInfo(path).absolutePath());
    // The journal is the note that its side files are Pollix's: named as this Pollix names them or,
    // in a journal an earlier one left, as that one did.
    constexpr SideFiles::Naming earlierToo = SideFiles::Naming::EarlierToo;
    for (qsizetype i = 2; i < lines.size() - 2; ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() != fieldCount)
            return refuse(QStringLiteral("line %1 is no step of a change").arg(i + 1));
        QString names[3];
        for (int f = 0; f < 3; ++f) {
            if (fields.at(f) == "-")
                continue;
            const QString name = QUrl::fromPercentEncoding(fields.at(f));
            if (const QString problem = RecordFile::nameProblem(name); !problem.isEmpty())
                return refuse(problem);
            names[f] = base + QLatin1Char('/') + name;
        }
        ChangeJournal::Step s{names[0], names[1], names[2], {}, {}};
        if (s.target.isEmpty() || (s.staged.isEmpty() && s.kept.isEmpty()) ||
            (!s.staged.isEmpty() && !SideFiles::isBeside(s.staged, s.target, SideFiles::Kind::Staged, earlierToo)) ||
            (!s.kept.isEmpty() && !SideFiles::isBeside(s.kept, s.target, SideFiles::Kind::Kept, earlierToo)))
            return refuse(QStringLiteral("line %1 names files that are not the side files of its target").arg(i + 1));
        if (journal.digests) {
            // A digest for each side file, and none without one.
            const QByteArray &newDigest = fields.at(3), &oldDigest = fields.at(4);
            const auto fits = [](const QByteArray &digest, const QString &side) {
                return side.isEmpty() ? digest == "-" : ContentHash::isDigest(digest);
            };
            if (!fits(newDigest, s.staged) || !fits(oldDigest, s.kept))
                return refuse(QStringLiteral("line %1 does not note what its files hold").arg(i + 1));
            if (!s.staged.isEmpty())
                s.newDigest = newDigest;
            if (!s.kept.isEmpty())
                s.oldDigest = oldDigest;
        }
        journal.steps << s;
    }
    return journal;
}

// The journal at path, its steps' files reached from its folder.
Journal journalAt(const QString &path)
{
    Journal journal = readJournal(path);
    journal.steps = placed(journal.steps, QFileInfo(journal.path).absolutePath());
    return journal;
}

// The files of a change as the teacher knows them: relative to the journal's folder.
QString filesOf(const QString &journalPath, const QList<ChangeJournal::Step> &steps)
{
    const QDir base = QFileInfo(journalPath).absoluteDir();
    QStringList names;
    for (const ChangeJournal::Step &s : steps)
        names << base.relativeFilePath(s.target);
    return names.join(QStringLiteral(", "));
}

// Why the files a journal names may not be touched: a folder on the way that is a symbolic link,
// a target or side file that is anything but a regular file. *cannotTell: one whose look failed.
QString unsafeFiles(const Journal &journal, QString *cannotTell)
{
    const QString base = QFileInfo(journal.path).absolutePath();
    const QDir dir(base);
    for (const ChangeJournal::Step &s : journal.steps) {
        const QString target = dir.relativeFilePath(s.target);
        if (const QString way = RecordFile::wayProblem(base, target); !way.isEmpty())
            return way;
        // Looked at through the folder the moves are made in, opened without a link on the way.
        if (const QString folder = QFileInfo(s.target).absolutePath();
            !folderOf(s).isOpen() && RecordFile::kindAt(folder) != RecordFile::Kind::Missing)
            return QStringLiteral("%1 cannot be opened").arg(dir.relativeFilePath(folder));
        for (const QString &path : {s.target, s.staged, s.kept}) {
            QString lookWhy;
            const RecordFile::Kind kind = path.isEmpty() ? RecordFile::Kind::Missing : folderOf(s).kindAt(nameOf(path), nullptr, &lookWhy);
            if (kind == RecordFile::Kind::Failed) {
                *cannotTell = QStringLiteral("%1 could not be looked at (%2)").arg(dir.relativeFilePath(path), lookWhy);
                return QString();
            }
            if (kind != RecordFile::Kind::Missing && kind != RecordFile::Kind::File)
                return QStringLiteral("%1 is %2").arg(dir.relativeFilePath(path), RecordFile::kindText(kind));
        }
    }
    return QString();
}

// Why a step cannot be carried through as its journal expects, as far as names and inodes tell:
// its target was saved, made or removed again since the change was noted down. The old file's
// second name is a link to the very file the change replaces, so while it is the target nothing
// was put in its place (a save written into that file itself is not seen this way, nor a save of
// a file whose new bytes are in place already: the digests tell those, savedSince). The check of
// a change this process is making, and of a journal of an earlier version.
QString overtaken(const ChangeJournal::Step &s, ChangeJournal::Direction direction)
{
    const QString name = QFileInfo(s.target).fileName();
    // A name of the new bytes that holds the old file after their exchange is no side file to move.
    const bool staged = there(s, s.staged) && !exchangedOut(s, direction), kept = there(s, s.kept), target = there(s, s.target);
    // The old file's second name is the file itself; where the disk has no second names, the old
    // bytes were kept as a copy, and the target is unchanged while it holds what the copy holds.
    const auto holdsOldBytes = [&] {
        QString why;
        return !s.oldDigest.isEmpty() && digestOf(s, s.target, &why) == std::optional<QByteArray>(s.oldDigest);
    };
    const bool unchanged = kept && target && (sameFile(s, s.target, s.kept) || holdsOldBytes());
    const QString saved = QStringLiteral("%1 was saved again since").arg(name);
    // A file the change makes that is there before the change moved it in was made by another.
    if (s.kept.isEmpty() && staged && target)
        return saved;
    if (s.kept.isEmpty() || !kept)
        return QString();
    if (s.staged.isEmpty()) {
        // A removal: the file may be gone or still the old one, not one made again.
        return target && !unchanged ? QStringLiteral("%1 was made again since").arg(name) : QString();
    }
    if (staged && !unchanged)
        return target ? saved : QStringLiteral("%1 was removed since").arg(name);
    // Its new bytes took its place in one rename: a replaced file is never missing.
    if (!staged && !target && direction == ChangeJournal::Direction::Back)
        return QStringLiteral("%1 was removed since").arg(name);
    return QString();
}

QString overtaken(const QList<ChangeJournal::Step> &steps, ChangeJournal::Direction direction)
{
    for (const ChangeJournal::Step &s : steps)
        if (const QString why = overtaken(s, direction); !why.isEmpty())
            return why;
    return QString();
}

// Why a change found at start may not be carried through: one of its targets holds neither the
// old nor the new bytes its journal noted (where it noted none, no file): a later save, made by
// whoever, in place or under a new inode, which the change must not undo. Empty when every target
// is still as the change had it; *cannotTell: a target that could not be read to tell.
QString savedSince(const Journal &journal, QString *cannotTell)
{
    if (!journal.digests)
        return overtaken(journal.steps, journal.direction);
    for (const ChangeJournal::Step &s : journal.steps) {
        const QString name = QFileInfo(s.target).fileName();
        if (!there(s, s.target)) {
            // No file is as the change had it before it made one, or after it removed one.
            if (s.kept.isEmpty() || s.staged.isEmpty())
                continue;
            return QStringLiteral("%1 was removed since").arg(name);
        }
        QString why;
        const std::optional<QByteArray> now = digestOf(s, s.target, &why);
        if (!now) {
            *cannotTell = QStringLiteral("%1 could not be read to tell whether it was saved since (%2)").arg(name, why);
            return QString();
        }
        if (*now == s.oldDigest || *now == s.newDigest)
            continue;
        // A file the change removes, there anew under another inode than the one it had.
        if (s.staged.isEmpty() && !sameFile(s, s.target, s.kept))
            return QStringLiteral("%1 was made again since").arg(name);
        return QStringLiteral("%1 was saved again since").arg(name);
    }
    return QString();
}

// Why the side files of a change found at start may not be moved: one no longer holds the bytes
// its journal noted (it was changed), and moving it would put bytes in place that are neither the
// change's nor a save's. *cannotTell: a side file that could not be read to tell.
QString sideFilesChanged(const Journal &journal, QString *cannotTell)
{
    if (!journal.digests)
        return QString();
    const QDir dir(QFileInfo(journal.path).absolutePath());
    for (const ChangeJournal::Step &s : journal.steps) {
        const std::pair<const QString &, const QByteArray &> sides[] = {{s.staged, s.newDigest}, {s.kept, s.oldDigest}};
        for (const auto &[side, digest] : sides) {
            // A second name of the target itself holds what the target was just found to hold
            // (the old file's, or, going back, the new bytes' name once the old ones are back); the
            // name of the new bytes holds the old ones after their exchange. Going forward, a name
            // of the new bytes is never the target's: such a name holds the old bytes, not the new.
            const bool targetsOwn = side == s.kept || journal.direction == ChangeJournal::Direction::Back;
            if (side.isEmpty() || !there(s, side) || (targetsOwn && sameFile(s, side, s.target)) ||
                (side == s.staged && exchangedOut(s, journal.direction)))
                continue;
            QString why;
            const std::optional<QByteArray> now = digestOf(s, side, &why);
            if (!now) {
                *cannotTell = QStringLiteral("%1 could not be read (%2)").arg(dir.relativeFilePath(side), why);
                return QString();
            }
            if (*now != digest)
                return QStringLiteral("%1 no longer holds the bytes its journal noted").arg(dir.relativeFilePath(side));
        }
    }
    return QString();
}

// Why a change cannot be carried through in direction as its side files stand: one it needs is
// missing (an administrator tidying after a crash, a folder pointed at an older copy of itself),
// and its target does not hold what that file was to put there. A missing side file counts as
// moved only where its target holds what the journal noted; carried through all the same, the
// change would land in some of its files and not in the others. Empty when it can, and for a
// journal of an earlier version, which notes no digests to tell.
QString sideFileMissing(const Journal &journal, ChangeJournal::Direction direction)
{
    if (!journal.digests)
        return QString();
    const QDir dir(QFileInfo(journal.path).absolutePath());
    const bool forward = direction == ChangeJournal::Direction::Forward;
    for (const ChangeJournal::Step &s : journal.steps) {
        const QString &side = forward ? s.staged : s.kept;
        if (side.isEmpty() || there(s, side) || holds(s, s.target, forward ? s.newDigest : s.oldDigest))
            continue;
        // Still as the other way left it: the bytes that side file was to replace, or no file where
        // there were none. (A target holding neither was saved since, and the change is given up.)
        const QByteArray &before = forward ? s.oldDigest : s.newDigest;
        if (!(before.isEmpty() ? !there(s, s.target) : holds(s, s.target, before)))
            continue;
        return QStringLiteral("%1 is missing, and %2 does not hold the bytes it was to %3")
            .arg(dir.relativeFilePath(side), dir.relativeFilePath(s.target), forward ? QStringLiteral("get") : QStringLiteral("get back"));
    }
    return QString();
}

// Why a start leaves a journal as it is and never carries its change through: none Pollix wrote
// whole, files it must not touch, side files that hold other bytes than it noted (moved, they
// would put in place bytes that are neither the change's nor a later save's, and given up, they
// would be removed), or side files missing that the change needs both to be finished and to be
// put back. Empty when a start finishes the change, puts it back, gives it up or tries it again;
// *cannotTell: a side file that could not be read to tell. With neitherWay, what is missing of a
// change that can go neither way goes there instead: a journal Pollix wrote whole, whose side
// files hold what it noted, is Pollix's own change, and the teacher is told of it as such.
QString leftAloneText(const Journal &journal, QString *cannotTell, QString *neitherWay = nullptr)
{
    if (!journal.problem.isEmpty())
        return QStringLiteral("%1 is no journal Pollix wrote (%2); it is left as it is").arg(journal.path, journal.problem);
    QString why = unsafeFiles(journal, cannotTell);
    if (why.isEmpty() && cannotTell->isEmpty())
        why = sideFilesChanged(journal, cannotTell);
    if (const QString forward = why.isEmpty() && cannotTell->isEmpty()
                                    ? sideFileMissing(journal, ChangeJournal::Direction::Forward)
                                    : QString();
        !forward.isEmpty())
        if (const QString back = sideFileMissing(journal, ChangeJournal::Direction::Back); !back.isEmpty())
            (neitherWay ? *neitherWay : why) = forward + QStringLiteral("; ") + back;
    if (why.isEmpty())
        return QString();
    return QStringLiteral("%1 is left as it is, and its change is not carried through: %2").arg(journal.path, why);
}

// Why what a move of a change found under held (the target's file, exchanged out or about to be
// replaced) may not be replaced: it is neither of the versions the change had in that place, so
// another program saved it after the start's first look. Going forward that is the old file (the
// very one kept, or its bytes) or the new bytes already; going back the new bytes or the old
// ones. A journal that noted no digests tells the old file by its second name alone, and going
// back cannot tell, as before.
QString laterSaveIn(const ChangeJournal::Step &s, const QString &held, ChangeJournal::Direction direction)
{
    const bool asNoted = direction == ChangeJournal::Direction::Forward
                             ? !s.kept.isEmpty() && (sameFile(s, held, s.kept) || holds(s, held, s.oldDigest) ||
                                                     holds(s, held, s.newDigest))
                             : s.newDigest.isEmpty() || sameFile(s, held, s.kept) || holds(s, held, s.newDigest) ||
                                   holds(s, held, s.oldDigest);
    return asNoted ? QString() : QStringLiteral("%1 was saved again since").arg(nameOf(s.target));
}

// The moves of a change, each made in the folder of its step held open; the files that could
// not be moved, with the reasons.
QStringList move(const QList<ChangeJournal::Step> &steps, ChangeJournal::Direction direction)
{
    QStringList failed;
    // The lock is asked again right before each rename and removal: a Pollix stopped meanwhile,
    // whose folder another start took (and finished or took back this change), touches nothing.
    const auto taken = [&](const ChangeJournal::Step &s, const QString &what) {
        QString why;
        if (!AtomicFile::folderTaken(s.target, &why))
            return false;
        failed << QStringLiteral("%1: %2").arg(nameOf(what), why);
        return true;
    };
    // Each move looks at what it replaces as it replaces it, as a save does: a save another
    // program made since the first look goes back in its place, and stays.
    auto putInPlace = [&](const ChangeJournal::Step &s, const QString &from, const QString &to) {
        QString why;
        if (taken(s, to))
            return;
        struct stat written{};
        if (kindOf(s, from, &written) != RecordFile::Kind::File) {
            failed << QStringLiteral("%1: %2 is no longer there to take its place").arg(nameOf(to), nameOf(from));
            return;
        }
        const auto mayReplace = [&](const QString &held) { return laterSaveIn(s, held, direction); };
        // Going back the old file returns in one rename, looked at right before: exchanged, the
        // new bytes would stand under the old file's side name, which a kill there would leave
        // for the next start to take for a side file changed since.
        if (direction == ChangeJournal::Direction::Back) {
            if (const QString later = there(s, to) ? mayReplace(nameOf(to)) : QString(); !later.isEmpty())
                failed << QStringLiteral("%1: %2").arg(nameOf(to), later);
            else if (!folderOf(s).renameOver(nameOf(from), nameOf(to), &why))
                failed << QStringLiteral("%1: %2").arg(nameOf(to), why);
            return;
        }
        // Going forward the old bytes are kept under their side file already, and a kill right
        // after the exchange is told by what the new bytes' name holds (exchangedOut).
        if (!folderOf(s).replaceChecked(nameOf(from), nameOf(to), written, &why, mayReplace, !s.kept.isEmpty()))
            failed << QStringLiteral("%1: %2").arg(nameOf(to), why);
    };
    auto takeAway = [&](const ChangeJournal::Step &s, const QString &path) {
        QString why;
        if (!taken(s, path) && !folderOf(s).removeFile(nameOf(path), &why))
            failed << QStringLiteral("%1: %2").arg(nameOf(path), why);
    };
    if (direction == ChangeJournal::Direction::Forward) {
        for (const ChangeJournal::Step &s : steps) {
            if (!s.staged.isEmpty()) {
                if (there(s, s.staged) && !exchangedOut(s, direction))
                    putInPlace(s, s.staged, s.target);
            } else if (there(s, s.kept) || (!s.oldDigest.isEmpty() && there(s, s.target))) {
                // A removal still to do: its old bytes are kept until the change is done. (Where
                // they are no longer kept, the digests told the file for the old one.)
                takeAway(s, s.target);
            }
        }
    } else {
        for (qsizetype i = steps.size() - 1; i >= 0; --i) {
            const ChangeJournal::Step &s = steps.at(i);
            if (there(s, s.kept))
                putInPlace(s, s.kept, s.target);
            else if (s.kept.isEmpty() && !s.staged.isEmpty() && !there(s, s.staged))
                takeAway(s, s.target); // a new file that was already moved in
            else if (!s.kept.isEmpty() && !s.newDigest.isEmpty() && holds(s, s.target, s.newDigest))
                failed << QStringLiteral("%1: its old bytes (%2) are gone, so it keeps the new ones")
                              .arg(nameOf(s.target), nameOf(s.kept));
        }
    }
    return failed;
}

// A change carried through, or given up: its journal goes first, so that it never outlives the
// moves; the side files left then are plain leftovers that the next start removes. Step by step,
// the name of the new bytes first (exchanged, it is the old file's other name), so that a kill
// leaves no new file without the old one it stands for (cutShortWithoutJournal).
void removeWithSideFiles(const QString &journalPath, const QList<ChangeJournal::Step> &steps,
                         const FolderHandle *journals = nullptr)
{
    ChangeJournal::remove(journalPath, journals);
    for (const ChangeJournal::Step &s : steps) {
        // A kept name of a file that stayed in place is a second link to it (rename keeps both).
        for (const QString &side : {s.staged, s.kept})
            if (kindOf(s, side) == RecordFile::Kind::File)
                folderOf(s).removeFile(nameOf(side));
    }
}

// Makes the moves of a change and, when all went, removes its journal and side files; the
// caller has looked whether a target was saved again since.
bool carryThrough(const QList<ChangeJournal::Step> &steps, ChangeJournal::Direction direction, QString *errorText,
                  const QString &journalPath, const FolderHandle *journals = nullptr)
{
    QStringList failed = move(steps, direction);
    QString why;
    const bool synced = syncFoldersOf(steps, &why);
    if (!failed.isEmpty() || (!synced && journalPath.isEmpty())) {
        // Every side file stays: the journal carries the change through again from them.
        if (!synced)
            failed << why;
        if (errorText)
            *errorText = failed.join(QStringLiteral("; "));
        return false;
    }
    if (!synced) {
        // Every file is in place; only the sync that makes the moves outlast a power cut failed.
        // The journal and side files stay for a start after such a cut, hold back no save, and
        // go once the sync, tried again before the next change, succeeds.
        PollixLog(QStringLiteral("The change noted in %1 is done, but its folders could not be synced (%2); it holds back no "
                                 "save, and the sync is tried again before the next change")
                      .arg(journalPath, why));
        ChangeJournal::noteLanded(journalPath, journals, steps);
        return true;
    }
    removeWithSideFiles(journalPath, steps, journals);
    return true;
}

// The journals in folder, oldest first (by their time of modification, then by name, so that
// the order holds whatever the disk answers); every file under a journal's name, whatever it
// is. None, with *why, when the folder cannot be listed or a journal cannot be looked at: a
// journal passed over would be a change left half done, its side files removed as leftovers.
std::optional<QList<Journal>> journalsIn(const QString &folder, QString *why)
{
    QList<Journal> out;
    if (folder.isEmpty())
        return out;
    const FolderListing listing = ChangeJournalLooks::journalNamesIn(folder);
    if (listing.failed()) {
        *why = listing.error;
        return std::nullopt;
    }
    struct Dated
    {
        timespec modified{};
        QString path;
    };
    std::vector<Dated> dated;
    for (const FolderListing::Item &item : listing.items) {
        const QString path = QDir(folder).filePath(item.relative);
        struct stat st{};
        if (Uninterrupted::call([&] { return ::lstat(native(path).constData(), &st); }) != 0) {
            if (errno == ENOENT)
                continue; // finished and removed since the listing
            *why = QStringLiteral("%1 could not be looked at: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        dated.push_back({st.st_mtim, path});
    }
    std::sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
        if (a.modified.tv_sec != b.modified.tv_sec)
            return a.modified.tv_sec < b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec)
            return a.modified.tv_nsec < b.modified.tv_nsec;
        return a.path < b.path;
    });
    for (const Dated &d : dated)
        out << journalAt(d.path);
    return out;
}
} // namespace

namespace ChangeJournal {

void setFolder(const QString &folder)
{
    std::lock_guard lock(g_folderMutex);
    g_folder = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString folder()
{
    std::lock_guard lock(g_folderMutex);
    return g_folder;
}

QString write(const QList<Step> &givenSteps, Direction direction, QString *errorText, const QString &journalPath, QString *tried,
              const FolderHandle *held, int *locked)
{
    if (locked)
        *locked = -1;
    if (tried)
        tried->clear();
    // What the side files hold, where the caller did not say: as the journal rewritten noted it
    // (its side files may be in place already), else as they hold it now.
    QList<Step> steps = placed(givenSteps, journalPath.isEmpty() ? folder() : QFileInfo(journalPath).absolutePath());
    const auto unsaid = [](const Step &s) {
        return (!s.staged.isEmpty() && s.newDigest.isEmpty()) || (!s.kept.isEmpty() && s.oldDigest.isEmpty());
    };
    if (!journalPath.isEmpty() && std::any_of(steps.cbegin(), steps.cend(), unsaid)) {
        const Journal noted = readJournal(journalPath);
        for (Step &s : steps) {
            for (const Step &n : noted.steps) {
                if (n.target == s.target && n.staged == s.staged && n.kept == s.kept) {
                    s.newDigest = s.newDigest.isEmpty() ? n.newDigest : s.newDigest;
                    s.oldDigest = s.oldDigest.isEmpty() ? n.oldDigest : s.oldDigest;
                }
            }
        }
    }
    for (Step &s : steps) {
        const std::pair<const QString &, QByteArray &> sides[] = {{s.staged, s.newDigest}, {s.kept, s.oldDigest}};
        for (const auto &[side, digest] : sides) {
            if (side.isEmpty() || !digest.isEmpty())
                continue;
            QString why;
            const std::optional<QByteArray> read = digestOf(s, side, &why);
            if (!read) {
                if (errorText)
                    *errorText = QStringLiteral("the change could not be noted down first: %1: %2").arg(QFileInfo(side).fileName(), why);
                return QString();
            }
            digest = *read;
        }
    }
    // A journal written now is seen by the next look for one.
    ChangeJournalLooks::forgetEmptyLook();
    QString path = journalPath;
    const QString where = path.isEmpty() ? folder() : QFileInfo(path).absolutePath();
    if (where.isEmpty())
        return QString();
    QString why;
    FolderHandle reached;
    if (!held)
        reached = journalFolderAt(where, &why);
    const FolderHandle &journals = held ? *held : reached;
    if (!journals.isOpen()) {
        if (errorText)
            *errorText = QStringLiteral("the change could not be noted down first: %1").arg(why);
        return QString();
    }
    if (path.isEmpty()) {
        const QString name = SideFiles::freeName(journals, [](quint32 chance) {
            return QStringLiteral(".change-%1.journal").arg(chance, 8, 16, QLatin1Char('0'));
        }, &why);
        if (name.isEmpty()) {
            if (errorText)
                *errorText = QStringLiteral("the change could not be noted down first: %1").arg(why);
            return QString();
        }
        path = where + QLatin1Char('/') + name;
    }
    if (tried)
        *tried = path;
    const QDir base = QFileInfo(path).absoluteDir();
    // A start reads back only names below the journal's folder.
    for (const Step &s : steps) {
        if (!RecordFile::nameProblem(base.relativeFilePath(s.target)).isEmpty()) {
            if (errorText)
                *errorText = QStringLiteral("the change could not be noted down first: %1 lies outside %2")
                                 .arg(s.target, base.path());
            return QString();
        }
    }
    QByteArray text = QByteArray(kHeader) + '\n' + (direction == Direction::Forward ? "forward" : "back") + '\n';
    for (const Step &s : steps)
        text += encoded(base, s.target) + ' ' + encoded(base, s.staged) + ' ' + encoded(base, s.kept) + ' ' +
                encodedDigest(s.newDigest) + ' ' + encodedDigest(s.oldDigest) + '\n';
    text += QByteArray(kEnd) + '\n';
    // The side files are on the disk before the journal that names them, and the journal (its
    // folder synced by AtomicFile) before the first move it covers: a new journal in place but not
    // on the disk is no journal yet. A journal rewritten in place is what the next start reads.
    AtomicFile::Failure step = AtomicFile::Failure::None;
    int lock = -1;
    const auto unlock = qScopeGuard([&] {
        if (lock >= 0)
            ::close(lock);
    });
    if (!syncFoldersOf(steps, &why) || !AtomicFile::write(journals, nameOf(path), text, &why, &step, locked ? &lock : nullptr) ||
        (journalPath.isEmpty() && step == AtomicFile::Failure::Unsynced)) {
        // A new journal that reached its place all the same would be finished at the next start
        // while its change is given up now. Only then is one there of this write's: whatever else
        // lies under its name (another's, or none where another start removed it) stays.
        if (journalPath.isEmpty() && step == AtomicFile::Failure::Unsynced)
            journals.removeFile(nameOf(path));
        if (errorText)
            *errorText = QStringLiteral("the change could not be noted down first: %1").arg(why);
        return QString();
    }
    if (locked)
        *locked = std::exchange(lock, -1);
    return path;
}

bool isJournalName(const QString &fileName)
{
    return journalName().match(fileName).hasMatch();
}

bool apply(const QList<Step> &givenSteps, Direction direction, QString *errorText, const QString &journalPath,
           const FolderHandle *journals)
{
    const QList<Step> steps = placed(givenSteps, journalPath.isEmpty() ? QString() : QFileInfo(journalPath).absolutePath());
    if (const QString why = overtaken(steps, direction); !why.isEmpty()) {
        if (errorText)
            *errorText = why;
        return false;
    }
    return carryThrough(steps, direction, errorText, journalPath, journals);
}

int finishInterrupted(const QString &folder, QString *errorText, LeftAloneList *leftAlone)
{
    int finished = 0;
    QStringList problems;
    const auto tell = [&](const QString &problem) {
        problems << problem;
        PollixLog(problem);
    };
    const auto leave = [&](const QString &path, const QString &text) {
        if (!leftAlone)
            return tell(text);
        *leftAlone << LeftAlone{path, text};
        PollixLog(text);
    };
    // Carried through now, the change would undo that later save, in some of its files.
    const auto giveUp = [&](const Journal &journal, const QString &files, const QString &why) {
        removeWithSideFiles(journal.path, journal.steps);
        tell(QStringLiteral("A change of %1 cut short earlier was given up: %2, and that later save stays").arg(files, why));
    };
    QString unlisted;
    const std::optional<QList<Journal>> journals = journalsIn(folder, &unlisted);
    if (!journals) {
        // Nothing is finished from part of them: a change finished over one not yet seen could
        // undo it.
        tell(QStringLiteral("The changes cut short that %1 notes are not carried through yet: %2; they stay noted down and "
                            "are tried again at the next start")
                 .arg(folder, unlisted));
        if (errorText)
            *errorText = problems.join(QLatin1Char('\n'));
        return 0;
    }
    for (const Journal &listed : *journals) {
        // The Pollix making that change (another computer's, its data folder this one on a share),
        // or another start carrying it out, still runs: the change is its own.
        ChangeJournalLooks::HeldJournal held(listed.path, QStringLiteral("change"));
        if (!held.mayCarryOut())
            continue;
        // Read again once held: its maker may have rewritten it since the listing.
        const Journal journal = held.locked() ? journalAt(listed.path) : listed;
        const QString &path = journal.path;
        // Looked at before whether a target was saved since: a change left as it is keeps its
        // side files whatever became of its targets, as the teacher was told.
        QString cannotTell, neitherWay;
        if (const QString text = leftAloneText(journal, &cannotTell, &neitherWay); !text.isEmpty()) {
            leave(path, text);
            continue;
        }
        // No start can make its files agree again: the teacher is told which holds what, and it
        // stays as it is (what is left of its side files may be the only copy of some bytes)
        // until a save of its files, the teacher's way out, gives it up.
        if (!neitherWay.isEmpty()) {
            tell(neitherWayText(path, journal.steps, journal.direction, neitherWay));
            continue;
        }
        const bool forward = journal.direction == Direction::Forward;
        const QString files = filesOf(path, journal.steps);
        if (const QString why = cannotTell.isEmpty() ? savedSince(journal, &cannotTell) : QString(); !why.isEmpty()) {
            giveUp(journal, files, why);
            continue;
        }
        // A file that could not be read is tried again at the next start.
        if (!cannotTell.isEmpty()) {
            tell(QStringLiteral("A change of %1 is not carried through yet: %2; it stays noted down and is tried again at "
                                "the next start")
                     .arg(files, cannotTell));
            continue;
        }
        QString why;
        // A side file missing that the change needs one way (leftAloneText found the other way
        // open): it goes the other way, noted down first so that a kill meanwhile goes on so.
        const QString missing = sideFileMissing(journal, journal.direction);
        const bool turns = !missing.isEmpty();
        const Direction direction = !turns ? journal.direction : forward ? Direction::Back : Direction::Forward;
        const QString done = direction == Direction::Forward ? QStringLiteral("finished") : QStringLiteral("taken back");
        // Turned, the journal is a new file, held as the old one was.
        int turnedLock = -1;
        const bool noted = !turns || !write(journal.steps, direction, &why, path, nullptr, nullptr, &turnedLock).isEmpty();
        if (turnedLock >= 0)
            held.rewritten(turnedLock);
        if (!noted || !carryThrough(journal.steps, direction, &why, path)) {
            // A save another program made while the moves went on stays, and the change is given
            // up as when the first look had found it.
            QString unread;
            if (const QString later = savedSince(journal, &unread); !later.isEmpty()) {
                giveUp(journal, files, later);
                continue;
            }
            // Its journal and side files stay: the next start tries again.
            tell(QStringLiteral("A change of %1 could not be %2 (%3); it stays noted down and is tried again at the next start")
                     .arg(files, done, why));
            continue;
        }
        if (turns && direction == Direction::Back) {
            tell(QStringLiteral("A change of %1 cut short earlier was put back: %2, so every file holds what it held before the change")
                     .arg(files, missing));
            continue;
        }
        // A journal of a change being put back names only the files it had moved: one it never
        // got to holds what it held before.
        if (turns) {
            tell(QStringLiteral("A change of %1 cut short earlier was finished rather than put back: %2, so these files hold what "
                                "they held after the change. Any other file the change was to write keeps what it held before "
                                "it, so those files may disagree: look at the records that change saved and edit them again")
                     .arg(files, missing));
            continue;
        }
        ++finished;
        PollixLog(QStringLiteral("Finished a change of %1 files cut short%2")
                      .arg(journal.steps.size())
                      .arg(forward ? QString() : QStringLiteral(" (taken back)")));
    }
    if (!problems.isEmpty() && errorText)
        *errorText = problems.join(QLatin1Char('\n'));
    return finished;
}

std::optional<QStringList> sideFilesInUse(const QString &folder, QString *why)
{
    QString unlisted;
    const std::optional<QList<Journal>> journals = journalsIn(folder, &unlisted);
    if (!journals) {
        if (why)
            *why = unlisted;
        return std::nullopt;
    }
    QStringList out;
    for (const Journal &journal : *journals)
        for (const Step &s : journal.steps)
            for (const QString &side : {s.staged, s.kept})
                if (!side.isEmpty())
                    out << side;
    return out;
}

QString unfinishedChangeOf(const QStringList &paths, QString *held)
{
    const QString where = folder();
    removeLanded();
    if (where.isEmpty() || paths.isEmpty() || !ChangeJournalLooks::mayHoldJournals(where))
        return QString();
    QHash<QString, QString> wanted;
    for (const QString &path : paths)
        wanted.insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), path);
    QString unlisted;
    const std::optional<QList<Journal>> journals = journalsIn(where, &unlisted);
    // The folder itself gone through no more (its disk away) is said as every save says it.
    if (const QString refused = journals ? QString() : TakenFolders::refusalOf({where}); !refused.isEmpty())
        return refused;
    if (!journals)
        return QStringLiteral("the changes noted down in %1 cannot be told now, and one of them may be a change of these "
                              "files not finished yet: %2")
            .arg(where, unlisted);
    for (const Journal &journal : *journals) {
        // A journal a start leaves as it is never carries its change through, and one whose change
        // landed needs nothing more: neither holds back a save.
        if (landedJournal(QDir::cleanPath(journal.path)))
            continue;
        if (QString cannotTell; !leftAloneText(journal, &cannotTell).isEmpty())
            continue;
        for (const Step &s : journal.steps) {
            if (!wanted.contains(s.target))
                continue;
            int lock = -1;
            const ChangeJournalLooks::Hold hold = ChangeJournalLooks::holdJournal(journal.path, &lock);
            if (lock >= 0)
                ::close(lock);
            if (hold == ChangeJournalLooks::Hold::Gone)
                break; // finished meanwhile
            if (held)
                *held = wanted.value(s.target);
            if (hold == ChangeJournalLooks::Hold::InUse)
                return QStringLiteral("another Pollix on this data folder is changing %1 at this moment; save again once it "
                                      "is done")
                    .arg(filesOf(journal.path, journal.steps));
            return QStringLiteral("an earlier change of %1 was cut short and is not finished yet; nothing is saved "
                                      "over it before Pollix finishes it, when it starts next")
                .arg(filesOf(journal.path, journal.steps));
        }
    }
    return QString();
}

bool syncFolders(const QList<Step> &steps, QString *errorText)
{
    return syncFoldersOf(steps, errorText);
}

void removeFinished(const QString &journalPath, const QList<Step> &steps)
{
    removeWithSideFiles(journalPath, steps);
}

} // namespace ChangeJournal
