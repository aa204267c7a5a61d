#include "RecordDeletion.h"

#include "core/store/DataRemovals.h"
#include "core/store/GlobalFunctions.h"
#include "platform/disk/FolderListing.h"
#include "platform/base/Log.h"

#include <QFileInfo>
#include <QHash>

#include <mutex>

#include <fcntl.h>

namespace RecordDeletion {

namespace {
std::mutex g_hookMutex;
std::function<void(const QString &)> g_listedHook;

bool sameFolder(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

Listing Listing::of(const QString &folder, const std::function<bool(const QString &name)> &wanted, const QStringList &passOver)
{
    Listing out;
    out.m_folder = folder;
    QString why;
    // Held before the listing: what goes, goes from the folder listed or an older one, never a newer.
    out.m_top = GlobalFunctions::heldFolder(folder, false, &why);
    if (!out.m_top.isOpen()) {
        if (RecordFile::kindAt(folder) != RecordFile::Kind::Missing)
            out.m_unread << why;
        return out;
    }
    // The folder held is the one listed: one put in its place meanwhile lends it no names.
    const FolderListing listing = FolderListing::below(out.m_top, wanted, passOver);
    if (listing.failed()) {
        out.m_unread << listing.error;
        return out;
    }
    for (const FolderListing::Item &item : listing.items) {
        const qsizetype slash = item.relative.lastIndexOf(QLatin1Char('/'));
        Entry e{slash < 0 ? QString() : item.relative.left(slash), item.relative.mid(slash + 1), RecordFile::Kind::Missing};
        if (!e.folder.isEmpty() && !out.m_folders.contains(e.folder)) {
            FolderHandle below = out.m_top.openFolder(e.folder, &why);
            if (!below.isOpen()) {
                out.m_unread << why;
                continue;
            }
            out.m_folders.emplace(e.folder, std::move(below));
        }
        // Each entry as it is, not followed: one whose look fails may be anything, and the
        // folder is not read whole.
        QString lookWhy;
        e.kind = out.folderOf(e).kindAt(e.name, nullptr, &lookWhy);
        if (e.kind == RecordFile::Kind::Failed)
            out.m_unread << QStringLiteral("%1 could not be looked at: %2").arg(out.folderOf(e).pathOf(e.name), lookWhy);
        else if (e.kind != RecordFile::Kind::Missing)
            out.m_entries << e;
    }
    if (!out.m_unread.isEmpty())
        return out;
    if (const auto hook = [] { const std::lock_guard lock(g_hookMutex); return g_listedHook; }())
        hook(folder);
    return out;
}

const FolderHandle &Listing::folderOf(const Entry &e) const
{
    return e.folder.isEmpty() ? m_top : m_folders.at(e.folder);
}

void Listing::remove(Outcome &outcome, const std::function<bool(const QString &name)> &which) const
{
    if (!m_unread.isEmpty())
        return;
    for (const Entry &e : m_entries) {
        if (which && !which(e.name))
            continue;
        const FolderHandle &in = folderOf(e);
        // Regular files only, as they are now: Pollix writes no other kind of data file.
        QString why;
        const RecordFile::Kind kind = e.kind == RecordFile::Kind::File ? in.kindAt(e.name, nullptr, &why) : e.kind;
        if (kind == RecordFile::Kind::Missing)
            continue;
        if (kind == RecordFile::Kind::Failed)
            outcome.stayed << QStringLiteral("%1 could not be looked at: %2").arg(in.pathOf(e.name), why);
        else if (kind != RecordFile::Kind::File)
            outcome.stayed << QStringLiteral("%1 is %2").arg(in.pathOf(e.name), RecordFile::kindText(kind));
        else if (!in.removeFile(e.name, &why))
            outcome.stayed << why;
        else {
            outcome.removed << in.pathOf(e.name);
            DataRemovals::removed(in.pathOf(e.name));
        }
    }
}

void Listing::finish(Outcome &outcome) const
{
    const std::optional<struct stat> was = m_top.isOpen() ? m_top.stat() : std::nullopt;
    if (!was)
        return;
    // What the folder's name leads to now is what Pollix lists from here on.
    QString why, lookWhy;
    const FolderHandle now = GlobalFunctions::heldFolder(m_folder, false, &why);
    struct stat is{};
    bool looked = false;
    RecordFile::Kind kind = RecordFile::Kind::Failed;
    if (now.isOpen()) {
        if (const std::optional<struct stat> st = now.stat()) {
            is = *st;
            looked = true;
        }
    } else {
        kind = RecordFile::kindIn(AT_FDCWD, m_folder, m_folder, &is, &lookWhy);
        looked = kind == RecordFile::Kind::Folder;
    }
    if (looked && !sameFolder(*was, is))
        outcome.stayed << QStringLiteral("%1 is no longer the folder that was emptied").arg(m_folder);
    else if (kind == RecordFile::Kind::Link || kind == RecordFile::Kind::File || kind == RecordFile::Kind::Other)
        outcome.stayed << why; // something else put in its place
    else if (!looked && kind != RecordFile::Kind::Missing)
        // Every file listed went from the folder held: only whether its name still leads there
        // is not told.
        PollixLog(QStringLiteral("Deleted what %1 held, but could not look at it again: %2")
                      .arg(m_folder, !lookWhy.isEmpty() ? lookWhy : !why.isEmpty() ? why : QStringLiteral("its look failed")));
}

QString wentText(const QStringList &removed)
{
    QStringList folders, went;
    QHash<QString, int> counts;
    for (const QString &path : removed) {
        const QString folder = QFileInfo(path).path();
        if (!counts.contains(folder))
            folders << folder;
        ++counts[folder];
    }
    for (const QString &folder : std::as_const(folders))
        went << QStringLiteral("%1 %2 in %3")
                    .arg(counts.value(folder))
                    .arg(counts.value(folder) == 1 ? QStringLiteral("file") : QStringLiteral("files"), folder);
    return went.isEmpty() ? QStringLiteral("Nothing was deleted.") : QStringLiteral("Deleted: %1.").arg(went.join(QStringLiteral(", ")));
}

void setListedHook(std::function<void(const QString &folder)> hook)
{
    const std::lock_guard lock(g_hookMutex);
    g_listedHook = std::move(hook);
}

} // namespace RecordDeletion
