// The journals of changes that landed whose journal stayed on the disk (its removal failed, or the
// sync of the change's folders): what keeps them from holding back later saves, and finishes
// them off before the next change.
#include "ChangeJournalLanded.h"

#include "AtomicFile.h"
#include "FolderHandle.h"
#include "platform/base/Log.h"
#include "RecordFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace ChangeJournal {

namespace {
// The journals of changes that need nothing more (carried through whole, or given up) whose
// removal failed (the disk refused it, or a signal cut it short): each, by its clean path and
// what the file was (device and inode, where a look told), holds back no later save, and its
// removal is tried again before the next change. Without this, the journal left beside a change
// that landed would refuse every later save of its files until a restart.
// A change whose closing sync of its folders failed is noted so too, with its steps: every file is
// in place, and its journal and side files stay (a start after a power cut finishes the change
// from them) until the sync, tried again before the next change, succeeds.
struct Landed
{
    QString path;
    std::optional<struct stat> file;
    QList<ChangeJournal::Step> unsynced = {};
    quint64 id = 0;
};
std::mutex g_landedMutex;
QList<Landed> g_landed;
quint64 g_landedCount = 0;
std::function<int(const QString &)> g_removalHook;

// The error a journal's removal meets instead of the disk's answer (a test's), 0 for none.
int injectedRemovalError(const QString &path)
{
    std::lock_guard lock(g_landedMutex);
    return g_removalHook ? g_removalHook(path) : 0;
}

bool sameJournalFile(const Landed &landed, const struct stat &st)
{
    return !landed.file || (landed.file->st_dev == st.st_dev && landed.file->st_ino == st.st_ino);
}

void note(Landed landed)
{
    std::lock_guard lock(g_landedMutex);
    landed.id = ++g_landedCount;
    g_landed << std::move(landed);
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}
} // namespace

// Removes what it can of the journals left by changes that landed: one gone, or another file
// under its name since, is forgotten; one whose removal fails again stays noted. A change whose
// folders could not be synced is synced first, and its journal and side files go only then.
void removeLanded()
{
    QList<Landed> landed;
    {
        std::lock_guard lock(g_landedMutex);
        landed = g_landed;
    }
    QSet<quint64> gone;
    for (const Landed &l : landed) {
        const FolderHandle journals = FolderHandle::open(QFileInfo(l.path).absolutePath(), true);
        struct stat st{};
        QString why;
        const RecordFile::Kind kind = journals.kindAt(nameOf(l.path), &st, &why);
        const bool ours = kind != RecordFile::Kind::Missing && kind != RecordFile::Kind::Failed && sameJournalFile(l, st);
        if (!l.unsynced.isEmpty()) {
            if (!syncFolders(l.unsynced, &why)) {
                PollixLog(QStringLiteral("The folders of the change noted in %1 still cannot be synced: %2").arg(l.path, why));
                continue;
            }
            PollixLog(QStringLiteral("Synced the folders of the change noted in %1, done before").arg(l.path));
            // Noted again under another id where its journal's removal fails now.
            if (ours)
                removeFinished(l.path, l.unsynced);
            gone << l.id;
            continue;
        }
        if (kind == RecordFile::Kind::Missing || (kind != RecordFile::Kind::Failed && !ours)) {
            gone << l.id;
            continue;
        }
        if (kind != RecordFile::Kind::Failed) {
            if (const int injected = injectedRemovalError(l.path)) {
                why = QStringLiteral("%1 cannot be removed: %2").arg(l.path, QString::fromLocal8Bit(std::strerror(injected)));
            } else if (journals.removeFile(nameOf(l.path), &why)) {
                AtomicFile::syncFolder(journals);
                PollixLog(QStringLiteral("Removed the journal %1 of a change that had landed").arg(l.path));
                gone << l.id;
                continue;
            }
        }
        PollixLog(QStringLiteral("The journal %1 of a change that landed still cannot be removed: %2").arg(l.path, why));
    }
    // Noted until gone: a save asking meanwhile, on another thread, is not held back by them either.
    std::lock_guard lock(g_landedMutex);
    g_landed.removeIf([&](const Landed &l) { return gone.contains(l.id); });
}

// Whether the journal at path is one of a change that landed (its removal failed).
bool landedJournal(const QString &path)
{
    std::lock_guard lock(g_landedMutex);
    return std::any_of(g_landed.cbegin(), g_landed.cend(), [&](const Landed &l) { return l.path == path; });
}

void noteLanded(const QString &journalPath, const FolderHandle *journals, const QList<Step> &unsynced)
{
    FolderHandle reached;
    if (!journals)
        reached = FolderHandle::open(QFileInfo(journalPath).absolutePath(), true);
    struct stat st{};
    const bool looked = RecordFile::found((journals ? *journals : reached).kindAt(nameOf(journalPath), &st));
    note({QDir::cleanPath(journalPath), looked ? std::optional(st) : std::nullopt, unsynced});
}

bool remove(const QString &journalPath, const FolderHandle *held)
{
    if (journalPath.isEmpty())
        return true;
    // Where the change holds its journal's folder, the journal goes there: by its path, it would
    // be looked for in whatever folder was put in that one's place meanwhile, and the journal
    // left beside the finished change would hold back every later save of its files.
    FolderHandle reached;
    if (!held)
        reached = FolderHandle::open(QFileInfo(journalPath).absolutePath(), true);
    const FolderHandle &journals = held ? *held : reached;
    QString why;
    const int injected = injectedRemovalError(journalPath);
    if (injected)
        why = QStringLiteral("%1 cannot be removed: %2").arg(journalPath, QString::fromLocal8Bit(std::strerror(injected)));
    if (injected || !journals.removeFile(nameOf(journalPath), &why)) {
        // Its change needs nothing more: the journal holds back no save, and goes before the next change.
        PollixLog(QStringLiteral("The change noted in %1 is done, but its journal could not be removed (%2); it holds back "
                                 "no save and is removed before the next change")
                      .arg(journalPath, why));
        noteLanded(journalPath, &journals, {});
        return false;
    }
    // A journal back after a power cut would carry its change through a second time.
    AtomicFile::syncFolder(journals);
    return true;
}

void setRemovalHookForTesting(std::function<int(const QString &journalPath)> hook)
{
    std::lock_guard lock(g_landedMutex);
    g_removalHook = std::move(hook);
}

} // namespace ChangeJournal
