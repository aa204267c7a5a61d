#include "ReplacedData.h"

#include "BackupArchive.h"
#include "BackupWriter.h"
#include "core/store/BackupsFolder.h"
#include "core/store/DataFolderLayout.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/ChangeJournal.h"
#include "platform/disk/ContentHash.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/FolderListing.h"
#include "platform/disk/FolderMark.h"
#include "platform/disk/FolderSwap.h"
#include "platform/disk/FolderWork.h"
#include "platform/base/Log.h"
#include "platform/disk/RecordFile.h"
#include "platform/disk/RegularFile.h"
#include "platform/disk/SideFiles.h"
#include "platform/disk/TakenFolders.h"
#include "platform/base/Uninterrupted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

namespace {
bool fail(QString *errorText, const QString &why)
{
    if (errorText)
        *errorText = why;
    PollixLog(why);
    return false;
}

using BackupWriter::ReadFiles;
using BackupsFolder::freeStem;

std::mutex g_hookMutex;
std::function<void(const QString &)> g_archiveWrittenHook;
} // namespace

QString ReplacedData::archivePath(const QDateTime &when)
{
    const QString stem = BackupsFolder::beforeRestoreStem(when);
    if (stem.isEmpty())
        return QString();
    return freeStem(stem, {QStringLiteral(".zip")}) + QStringLiteral(".zip");
}

namespace {
bool onDiskOf(const FolderHandle &folder, const QString &data)
{
    const std::optional<struct stat> there = folder.stat();
    struct stat old{};
    return there && Uninterrupted::call([&] { return ::stat(QFile::encodeName(data).constData(), &old); }) == 0 &&
           there->st_dev == old.st_dev;
}
} // namespace

bool ReplacedData::keptByRename(const QString &data)
{
    return onDiskOf(FolderHandle::openNearest(BackupsFolder::path()), data);
}

QString ReplacedData::backupsRefusal()
{
    const QString backups = BackupsFolder::path();
    if (backups.isEmpty())
        return QStringLiteral("no application folder");
    QString why;
    const FolderHandle there = FolderHandle::openNearest(backups, nullptr, &why);
    return there.isOpen() ? there.newFilesRefused() : why;
}

QString ReplacedData::folderPath(const QString &data, QString *errorText)
{
    const QString archive = archivePath(QDateTime::currentDateTime());
    QString problem, why;
    const FolderHandle backups = archive.isEmpty() ? FolderHandle() : BackupsFolder::open(true, &why);
    if (archive.isEmpty()) {
        problem = QStringLiteral("no application folder");
    } else if (!backups.isOpen()) {
        problem = QStringLiteral("%1 cannot be used: %2.").arg(QFileInfo(archive).absolutePath(), why);
    } else {
        // A rename keeps the folder whole at no cost in space, but only on the data folder's disk.
        if (!onDiskOf(backups, data))
            problem = QStringLiteral("%1 is not on the disk of the data folder.").arg(QFileInfo(archive).absolutePath());
    }
    if (!problem.isEmpty()) {
        fail(errorText, problem);
        return QString();
    }
    // A name free for the folder and for the archive made of it afterwards.
    return freeStem(archive.chopped(4), {QString(), QStringLiteral(".zip")}); // the stem without ".zip"
}

namespace {
using Sums = BackupArchive::Sums;

using MayRemove = std::function<bool(const QString &relative, const struct stat &st)>;

// Decides, file by file, what of a folder of data a restore replaced may go, each file read
// through the folder held open: with sums, a file the archive of those data holds with the same
// bytes (the size and CRC-32 of the very file that goes; archiveWhole, asked once before the
// first such file, may still keep them all); without (no archive was wanted), a data file a
// backup would take. Either way a file the data folder holds now as the same file (carried over
// by the restore: one of its names goes, the file stays), and Pollix's own notes and side files.
// Nothing else: a file no archive holds stays, whatever it is. The Kept note stays for the caller
// to take away last, so that a removal cut short is still known as Pollix's. read: what the
// writing of that archive, right before, read of the files of this folder; a file that still
// has the stamp it had then holds the bytes read, which are not read again.
MayRemove mayRemoveReplaced(const FolderHandle &folder, const Sums *sums, std::function<bool()> archiveWhole = {},
                            const ReadFiles *read = nullptr)
{
    struct State
    {
        FolderHandle data;
        std::map<QString, FolderHandle> below, dataBelow;
        std::optional<bool> whole;
        std::optional<dev_t> stampsExactOn; // the folder's disk, where stamps vouch for bytes
    };
    auto state = std::make_shared<State>();
    state->data = FolderHandle::open(DataFolderLayout::dataFolder(), true);
    if (const std::optional<struct stat> own = folder.stat(); own && read && sums && ContentHash::stampsExactOn(folder.fd()))
        state->stampsExactOn = own->st_dev;
    // The bytes of a file are the archive's: whether the archive holds them whole.
    const auto archiveHolds = [state, archiveWhole] {
        if (!state->whole)
            state->whole = !archiveWhole || archiveWhole();
        return *state->whole;
    };
    const auto folderOf = [](const FolderHandle &root, std::map<QString, FolderHandle> &cache,
                             const QString &dir) -> const FolderHandle & {
        if (dir == QLatin1String("."))
            return root;
        auto it = cache.find(dir);
        if (it == cache.end())
            it = cache.emplace(dir, root.openFolder(dir)).first;
        return it->second;
    };
    return [=, &folder](const QString &relative, const struct stat &st) {
        const QString dir = QFileInfo(relative).path();
        const QString name = QFileInfo(relative).fileName();
        const bool top = dir == QLatin1String(".");
        if (top && name == FolderMark::noteName(FolderMark::Kind::Kept))
            return false;
        // A file under the name of a restore's hold is none of the restore's (its hold went into
        // the data folder's place with the restored data): it stays as any file of the teacher's.
        if (top && (name == FolderSwap::keepNoteName() || name == FolderMark::noteName(FolderMark::Kind::Restored) ||
                    TakenFolders::isMarkName(name)))
            return true;
        // The archive holds the bytes its writing read of the file, which still has the stamp it
        // had then: looked at again as it is about to go, not as its folder was listed a while ago.
        const auto readAsItIs = [&] {
            if (state->stampsExactOn != st.st_dev || !S_ISREG(st.st_mode))
                return false;
            const auto was = read->constFind(relative);
            const auto held = sums->constFind(relative);
            struct stat now{};
            return was != read->constEnd() && was->steady && held != sums->constEnd() && held->size == was->size &&
                   held->crc == was->crc && folderOf(folder, state->below, dir).kindAt(name, &now) == RecordFile::Kind::File &&
                   now.st_dev == st.st_dev && now.st_ino == st.st_ino && *was->steady == ContentHash::stampOf(now);
        };
        if (readAsItIs())
            return archiveHolds();
        struct stat now{};
        if (folderOf(state->data, state->dataBelow, dir).kindAt(name, &now) != RecordFile::Kind::Missing &&
            now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            return true;
        if (!S_ISREG(st.st_mode))
            return false;
        if (ChangeJournal::isJournalName(name) || SideFiles::kindOf(name))
            return true;
        QFile file;
        const int fd = folderOf(folder, state->below, dir).openFile(name, nullptr, &now);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        const QByteArray bytes = RegularFile::readAtMost(file, qint64(DataFolderLayout::kMaxFileSize));
        if (now.st_dev != st.st_dev || now.st_ino != st.st_ino || file.error() != QFileDevice::NoError ||
            quint64(bytes.size()) > DataFolderLayout::kMaxFileSize)
            return false;
        if (sums) {
            const auto held = sums->constFind(relative);
            const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
            if (held == sums->constEnd() || held->size != quint64(bytes.size()) || held->crc != crc)
                return false;
            return archiveHolds();
        }
        return DataFolderLayout::isDataFileName(name) && DataFolderLayout::nameProblem(relative).isEmpty() &&
               DataFolderLayout::contentProblem(relative, bytes).isEmpty();
    };
}

// Removes the folder name in parent as far as mayRemove lets it, the Kept note last. The paths
// of what stayed, relative to parent.
QStringList removeAsFarAsHeld(const FolderHandle &parent, const QString &name, const MayRemove &mayRemove)
{
    QStringList stayed;
    if (!parent.removeTree(name, &stayed, mayRemove)) {
        const QString note = name + QLatin1Char('/') + FolderMark::noteName(FolderMark::Kind::Kept);
        if (stayed == QStringList{note} && FolderMark::remove(parent.openFolder(name), FolderMark::Kind::Kept)) {
            stayed.clear();
            // Empty folders only: whatever came meanwhile stays.
            parent.removeTree(name, &stayed, [](const QString &, const struct stat &) { return false; });
        }
    }
    parent.sync();
    return stayed;
}

QString joinedPaths(const FolderHandle &parent, const QStringList &relative)
{
    QStringList out;
    for (const QString &r : relative)
        out << parent.pathOf(r);
    return out.join(QStringLiteral(", "));
}

} // namespace

void ReplacedData::removeReplaced(const QString &old, const QString &data, const QString &archive)
{
    std::optional<Sums> sums;
    if (!archive.isEmpty()) {
        BackupArchive listed;
        sums = listed.open(archive) ? listed.sums() : Sums();
    }
    const FolderHandle parent = FolderHandle::open(QFileInfo(old).absolutePath(), true);
    const QString name = QFileInfo(old).fileName();
    const FolderHandle folder = parent.openFolder(name);
    const QStringList stayed = removeAsFarAsHeld(parent, name, mayRemoveReplaced(folder, sums ? &*sums : nullptr));
    if (stayed.isEmpty())
        return;
    const QString files = joinedPaths(parent, stayed);
    QString why;
    const QString place = folderPath(data, &why);
    if (!place.isEmpty()) {
        const FolderHandle backups = BackupsFolder::open(false, &why);
        // Marked once moved: a mark beside the data folder would not keep a start from removing it.
        if (backups.isOpen() && parent.moveTo(name, backups, QFileInfo(place).fileName(), &why)) {
            FolderMark::write(folder, FolderMark::Kind::Kept, &why);
            backups.sync();
            PollixLog(QStringLiteral("Files of the data the restore replaced that no backup holds are kept in %1: %2").arg(place, files));
            return;
        }
    }
    AtomicFile::write(folder, FolderSwap::keepNoteName(),
                      QFileInfo(archivePath(QDateTime::currentDateTime())).completeBaseName().toUtf8());
    PollixLog(QStringLiteral("Files of the data the restore replaced that no backup holds stay in %1 (%2); a start moves them "
                             "into %3: %4")
                  .arg(old, why, BackupsFolder::path(), files));
}

// ---- The data a restore replaced, kept in Backups ----

void ReplacedData::setArchiveWrittenHook(std::function<void(const QString &archive)> hook)
{
    const std::lock_guard lock(g_hookMutex);
    g_archiveWrittenHook = std::move(hook);
}

bool ReplacedData::archiveKeptFolder(const QString &folder, QString *archivePath, QString *errorText, const Progress &progress)
{
    FolderWork::Running work;
    if (archivePath)
        archivePath->clear();
    // Held open, and everything below it looked at, read and removed through it: nothing put in
    // its place meanwhile (a link, another folder) is archived or emptied instead.
    const QString name = QFileInfo(folder).fileName();
    QString why = QStringLiteral("it does not lie in %1").arg(BackupsFolder::path());
    // Backups as the start and the restore reach it: never a link in its place.
    const FolderHandle parent = QFileInfo(folder).absolutePath() == QDir::cleanPath(BackupsFolder::path()) ? BackupsFolder::open(false, &why)
                                                                                                   : FolderHandle();
    const FolderHandle kept = parent.isOpen() ? parent.openFolder(name, &why) : FolderHandle();
    if (DataFolderLayout::keptFolders().isEmpty() || !kept.isOpen())
        return fail(errorText, QStringLiteral("%1 is no folder of data: %2").arg(folder, why));
    why.clear();
    if (!FolderMark::holds(kept, FolderMark::Kind::Kept, &why))
        return fail(errorText, QStringLiteral("%1 is neither archived nor removed: Pollix did not set it aside (%2)")
                                   .arg(folder, why.isEmpty() ? QStringLiteral("it holds no note of Pollix's naming it") : why));
    const QString path = folder + QStringLiteral(".zip");
    const QString archiveName = name + QStringLiteral(".zip");
    const auto archive = std::make_shared<BackupArchive>();
    // Only an archive of Backups itself lets files go: one a link leads to lies elsewhere, and
    // may go with whatever holds it. Looked at through the folder held open, and the file opened
    // is the one found there.
    const auto besideIt = [&](QString *problem) {
        struct stat st{};
        const RecordFile::Kind kind = parent.kindAt(archiveName, &st);
        const std::optional<std::pair<quint64, quint64>> opened = archive->openedFile();
        if (kind == RecordFile::Kind::File && opened && opened->first == quint64(st.st_dev) &&
            opened->second == quint64(st.st_ino))
            return true;
        *problem = kind == RecordFile::Kind::File ? QStringLiteral("it was replaced while it was opened")
                                                  : QStringLiteral("it is %1").arg(RecordFile::kindText(kind));
        return false;
    };
    bool synced = true;
    std::function<bool()> whole;
    ReadFiles read;
    // What a removal cut short had set aside goes back to its place first: never archived there.
    parent.putBackSetAside(name);
    // No data files, nothing to archive (a restore would refuse an archive of none): what is
    // Pollix's own in it goes all the same, so that it is not kept forever.
    const bool anyData = DataFolderLayout::holdsDataFile(folder);
    const bool archived = anyData || parent.kindAt(archiveName) != RecordFile::Kind::Missing;
    if (!archived) {
        PollixLog(QStringLiteral("%1 holds no data files to archive").arg(folder));
    } else if (parent.kindAt(archiveName) == RecordFile::Kind::Missing) {
        if (!BackupWriter::write(QDir::cleanPath(folder), DataFolderLayout::backupFoldersOf(folder),
                         {parent, archiveName, path, false, QString()}, &why, progress, &synced, &read))
            return fail(errorText, QStringLiteral("%1 stays a folder: %2").arg(folder, why));
        if (!archive->open(path, &why) || !besideIt(&why))
            return fail(errorText, QStringLiteral("%1 stays beside its archive %2, which cannot be read back: %3").arg(folder, path, why));
    } else {
        // Its archive was written before, and the removal cut short (a kill) or put off: the
        // files left go only once the archive reads whole, as a restore reads it.
        if (!archive->open(path, &why) || !besideIt(&why))
            return fail(errorText, QStringLiteral("%1 stays as it is: its archive %2 cannot be read: %3").arg(folder, path, why));
        whole = [archive, folder, path] {
            QString problem;
            if (archive->read(nullptr, {}, &problem))
                return true;
            PollixLog(QStringLiteral("%1 stays as it is: its archive %2 is not whole: %3").arg(folder, path, problem));
            return false;
        };
    }
    if (archivePath && archived)
        *archivePath = path;
    const QString beside = archived ? QStringLiteral(" beside its archive %1").arg(path) : QString();
    if (const auto hook = [] { const std::lock_guard lock(g_hookMutex); return g_archiveWrittenHook; }();
        hook && archived)
        hook(path);
    // The folder goes only once its archive is sure to outlast a power cut, and not while it
    // holds a change of those data left unfinished, which the archive does not hold.
    // A folder that cannot be listed whole may hold one.
    const FolderListing journals = FolderListing::below(folder, [](const QString &name) { return ChangeJournal::isJournalName(name); });
    const bool pending = journals.failed() || !journals.items.isEmpty();
    if (!synced || pending) {
        PollixLog(QStringLiteral("%1 stays%2").arg(folder, beside));
        return true;
    }
    const Sums sums = archived ? archive->sums() : Sums();
    const QStringList stayed = removeAsFarAsHeld(parent, name, mayRemoveReplaced(kept, &sums, whole, &read));
    if (!stayed.isEmpty()) {
        const QString files = joinedPaths(parent, stayed);
        PollixLog(archived ? QStringLiteral("%1 stays%2, with what the archive does not hold: %3").arg(folder, beside, files)
                           : QStringLiteral("%1 stays, with files that are no data files: %2").arg(folder, files));
    }
    return true;
}

QStringList ReplacedData::keptFoldersToFinish()
{
    const QString backups = BackupsFolder::path();
    QStringList folders, others;
    const FolderHandle handle = BackupsFolder::open(false);
    if (!handle.isOpen())
        return folders;
    QString unread;
    const std::optional<QList<FolderHandle::Entry>> entries = handle.entries(&unread);
    if (!entries) {
        // Nothing is archived or removed from part of them: they are looked at again next time.
        PollixLog(QStringLiteral("The folders a restore set aside in %1 cannot be told now: %2").arg(backups, unread));
        return folders;
    }
    for (const FolderHandle::Entry &e : *entries) {
        if (e.kind != RecordFile::Kind::Folder || !BackupsFolder::isBeforeRestoreName(e.name))
            continue;
        QString why;
        if (FolderMark::holds(handle.openFolder(e.name), FolderMark::Kind::Kept, &why)) {
            folders << handle.pathOf(e.name);
        } else if (handle.holdsNoFile(e.name) && handle.kindAt(e.name + QStringLiteral(".zip")) == RecordFile::Kind::File) {
            // Its removal was cut short after its mark, the last file, went: only empty folders
            // are left, and they go (whatever came meanwhile stays).
            QStringList stayed;
            handle.removeTree(e.name, &stayed, [](const QString &, const struct stat &) { return false; });
        } else {
            others << (why.isEmpty() ? e.name : QStringLiteral("%1 (%2)").arg(e.name, why));
        }
    }
    folders.sort();
    others.sort();
    if (!others.isEmpty())
        PollixLog(QStringLiteral("These folders in %1 are neither archived nor removed, as Pollix did not set them aside (no "
                                 "note of Pollix's names them): %2")
                      .arg(backups, others.join(QStringLiteral(", "))));
    return folders;
}

QList<ReplacedData::Archived> ReplacedData::archiveKeptFolders(const QStringList &folders)
{
    QList<Archived> out;
    for (const QString &folder : folders) {
        Archived done{folder, {}, false, {}};
        const bool there = RecordFile::kindAt(folder + QStringLiteral(".zip")) != RecordFile::Kind::Missing;
        if (!archiveKeptFolder(folder, &done.archive, &done.failure)) {
            PollixLog(QStringLiteral("The data a restore replaced stay a folder: %1").arg(done.failure));
        } else if (!done.archive.isEmpty()) {
            done.writtenNow = !there;
            PollixLog(QStringLiteral("The data a restore replaced are saved as %1").arg(done.archive));
        }
        out << done;
    }
    return out;
}
