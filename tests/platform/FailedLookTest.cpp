// A look at a name that the disk answers with an error (a disk pulled out, a share whose program
// died) is an answer of its own, the same whichever way the name is reached; it is never taken
// for "missing", "taken" or another program's write. A change that landed is reported as landed
// even where a look or the removal of its journal fails afterwards.
#include "platform/AtomicFile.h"
#include "platform/AtomicFileSet.h"
#include "platform/ChangeJournal.h"
#include "platform/FolderHandle.h"
#include "platform/FolderSwap.h"
#include "platform/RecordFile.h"
#include "platform/SideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Reads a whole file. If the file cannot be opened it returns the marker "(missing)", so a failed
// read shows up plainly in a failed comparison and never looks like an empty file.
QByteArray slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Creates the parent folders first, so that paths such as Data/StudentRoster.xml can be written
// into a fresh temporary folder. The ASSERT only ends this helper, not the calling test.
void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The system's text for an error code. The tests compare this text with the reasons the code under
// test gives.
QString words(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Names starting with a dot are hidden on this platform, so QDir::Hidden is needed to see the
// change journals at all.
QStringList journalsIn(const QString &folder)
{
    return QDir(folder).entryList({".change-*.journal"}, QDir::Files | QDir::Hidden);
}

// Every hook these tests set is taken back however a test ends.
auto resetHooks()
{
    // qScopeGuard runs this lambda when the returned guard is destroyed. Each test keeps the guard
    // in a local named reset, so the hooks and the journal folder are cleared even when an ASSERT
    // leaves the test early.
    return qScopeGuard([] {
        RecordFile::setLookHookForTesting({});
        FolderHandle::setMomentHook({});
        FolderHandle::setRefusalsForTesting({});
        ChangeJournal::setRemovalHookForTesting({});
        ChangeJournal::setFolder(QString());
    });
}
} // namespace

TEST(FailedLook, ALookTheDiskAnswersWithAnErrorGivesThatErrorWhicheverWayTheNameIsReached)
{
    const auto reset = resetHooks();
    const struct
    {
        int error;
        RecordFile::Kind kind;
    } rows[] = {
        {EIO, RecordFile::Kind::Failed},
        {ENOTCONN, RecordFile::Kind::Failed},
        {EACCES, RecordFile::Kind::Failed},
        {ENOENT, RecordFile::Kind::Missing},
        {0, RecordFile::Kind::File},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("8C.xml");
    put(path, "class");
    const FolderHandle folder = FolderHandle::open(dir.path(), false);
    ASSERT_TRUE(folder.isOpen());
    for (const auto &row : rows) {
        // Only lookups of this one path are given the row's error. Returning 0 lets every other
        // look reach the disk, so the row {0, File} sees the real file.
        RecordFile::setLookHookForTesting([&](const QString &looked) { return looked == path ? row.error : 0; });
        QString byPath, byFolder, opened;
        struct stat st{};
        // Stands in for a result left by an earlier call. After a failed look, st_ino must differ
        // from 42, which shows kindAt did not hand back stale data as if it were an answer.
        st.st_ino = 42; // what an earlier look left
        EXPECT_EQ(RecordFile::kindAt(path, &byPath), row.kind) << row.error;
        EXPECT_EQ(folder.kindAt("8C.xml", &st, &byFolder), row.kind) << row.error;
        const int fd = folder.openFile("8C.xml", &opened);
        // Opening through the folder handle must succeed exactly when the look says File. Each
        // failing code must also give back the same strerror text as the two looks.
        EXPECT_EQ(fd >= 0, row.kind == RecordFile::Kind::File) << row.error;
        if (fd >= 0)
            ::close(fd);
        if (row.kind == RecordFile::Kind::Failed) {
            EXPECT_EQ(byPath, words(row.error));
            EXPECT_EQ(byFolder, words(row.error));
            EXPECT_EQ(opened, words(row.error));
            EXPECT_NE(st.st_ino, ino_t(42)) << "a failed look passes no earlier answer on";
        }
    }
}

TEST(FreeNameSearch, EverySearchForAFreeNameEndsAtTheFirstLookThatFailsAndSaysWhy)
{
    const auto reset = resetHooks();
    const struct
    {
        const char *search;
        QString candidate; // what the names tried hold
        std::function<bool(const QString &folder, QString *why)> act;
    } rows[] = {
        {"a file's side file", "Week.xml.tmp-",
         [](const QString &folder, QString *why) { return AtomicFile::write(folder + "/Week.xml", "week", why); }},
        {"a change's journal", ".change-",
         [](const QString &folder, QString *why) {
             ChangeJournal::setFolder(folder);
             AtomicFileSet set;
             set.add(folder + "/StudentRoster.xml", "roster");
             set.add(folder + "/Classes/8C.xml", "class");
             const bool done = set.commit(why);
             ChangeJournal::setFolder(QString());
             return done;
         }},
        {"a folder swap's journal", ".Data.swap-",
         [](const QString &folder, QString *why) {
             // A disk that cannot exchange two names: the swap is noted down first.
             FolderHandle::setRefusalsForTesting({.renameFlags = true});
             put(folder + "/Data/StudentRoster.xml", "old");
             const QString prepared = FolderSwap::makeSibling(folder + "/Data", "restore", why);
             const FolderHandle held = FolderHandle::open(prepared, false);
             const bool done = held.isOpen() && FolderSwap::exchange(held, folder + "/Data", why);
             FolderHandle::setRefusalsForTesting({});
             return done;
         }},
    };
    for (const auto &row : rows) {
        QTemporaryDir dir;
        // The expected message embeds this folder path. Using the canonical path makes the string
        // match what the code reports, even if the temporary folder's path runs through a link.
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        auto looks = std::make_shared<std::atomic<int>>(0);
        // Only names starting with the row's candidate prefix are counted and failed with EIO. A
        // count of exactly one shows the search stopped at the first failure instead of treating
        // the error as a name already taken and trying the next one.
        RecordFile::setLookHookForTesting([&, looks](const QString &path) {
            if (!QFileInfo(path).fileName().startsWith(row.candidate))
                return 0;
            ++*looks;
            return EIO;
        });
        QString why;
        EXPECT_FALSE(row.act(folder, &why)) << row.search;
        RecordFile::setLookHookForTesting({});
        EXPECT_EQ(looks->load(), 1) << row.search << ": the error was taken for a name taken";
        EXPECT_TRUE(why.contains(QStringLiteral("cannot look for a free file name in the folder %1: %2").arg(folder, words(EIO))))
            << row.search << ": " << why.toStdString();
        // No journal may be left behind by a search that never found a name.
        EXPECT_TRUE(journalsIn(folder).isEmpty()) << row.search;
    }
    // A folder where every name tried is taken is asked a bounded number of times.
    QTemporaryDir dir;
    put(dir.filePath("Taken"), "x");
    int tried = 0;
    QString why;
    // The name maker ignores its number and always offers "Taken", which exists. freeName must
    // therefore give up after exactly kMostNameTries attempts, return an empty name, and say that
    // every name is taken.
    EXPECT_TRUE(SideFiles::freeName(FolderHandle::open(dir.path(), false), [&](quint32) {
                    ++tried;
                    return QStringLiteral("Taken");
                }, &why).isEmpty());
    EXPECT_EQ(tried, SideFiles::kMostNameTries);
    EXPECT_EQ(why, QStringLiteral("every file name tried in the folder %1 is taken").arg(dir.path()));
}

TEST(FailedLook, ALookThatFailsRightAfterPollixPutItsFileInPlaceIsNoOtherProgramsWrite)
{
    const auto reset = resetHooks();
    using Moment = FolderHandle::Moment;
    const struct
    {
        const char *save;
        bool existed;
        bool share; // a disk that cannot exchange two names
        Moment moment;
    } rows[] = {
        {"a new file", false, false, Moment::Renamed},
        {"a file replaced by an exchange", true, false, Moment::Exchanged},
        {"a file replaced on a share", true, true, Moment::Renamed},
    };
    for (const auto &row : rows) {
        QTemporaryDir dir;
        // Canonical, so the paths compared inside the two hooks below match the ones the code
        // passes in.
        const QString path = QFileInfo(dir.path()).canonicalFilePath() + "/ClassHXA.xml";
        if (row.existed)
            put(path, "old");
        // The third row refuses rename flags, so the replacement goes through a plain rename
        // rather than an exchange. That is why its moment is Renamed even though the file already
        // existed.
        FolderHandle::setRefusalsForTesting({.renameFlags = row.share});
        // The one look right after the move fails.
        auto failing = std::make_shared<std::atomic<bool>>(false);
        // exchange(false) both reads the flag and clears it. So only the first look at path after
        // the moment fails, and later looks see the real file again.
        RecordFile::setLookHookForTesting([path, failing](const QString &looked) {
            return looked == path && failing->exchange(false) ? EIO : 0;
        });
        FolderHandle::setMomentHook([&](Moment moment, const QString &at) {
            if (moment == row.moment && at == path)
                failing->store(true);
        });
        QString why;
        EXPECT_TRUE(AtomicFile::write(path, "mine", &why)) << row.save << ": " << why.toStdString();
        FolderHandle::setMomentHook({});
        RecordFile::setLookHookForTesting({});
        FolderHandle::setRefusalsForTesting({});
        // A flag that is still set would mean the armed look never happened. Clearing it proves
        // the failing look ran and was still not taken for another program's write.
        EXPECT_FALSE(failing->load()) << row.save << ": the look was made";
        EXPECT_EQ(slurp(path), "mine") << row.save;
        // Only the target remains: no .tmp or .new side file was left behind by the failed look.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ClassHXA.xml"}) << row.save;
    }
}

TEST(FailedLook, AChangeWhoseJournalCannotBeLookedAtRightAfterItWentInPlaceLandsAndLeavesNothingToPutBack)
{
    const auto reset = resetHooks();
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    put(folder + "/StudentRoster.xml", "old roster");
    ChangeJournal::setFolder(folder);
    auto failing = std::make_shared<std::atomic<bool>>(false);
    auto journal = std::make_shared<QString>();
    // The journal's name is only known once the moment hook sees it renamed into place. The shared
    // string carries that name to this hook, which then fails the next look at it once.
    RecordFile::setLookHookForTesting([failing, journal](const QString &looked) {
        return looked == *journal && failing->exchange(false) ? EIO : 0;
    });
    FolderHandle::setMomentHook([&](FolderHandle::Moment moment, const QString &at) {
        if (moment == FolderHandle::Moment::Renamed && QFileInfo(at).fileName().startsWith(".change-")) {
            *journal = at;
            failing->store(true);
        }
    });
    AtomicFileSet set;
    set.add(folder + "/StudentRoster.xml", "new roster");
    set.add(folder + "/Classes/ClassHXA.xml", "class");
    QString why;
    // The commit must still report success. The journal was already in place and the files landed,
    // so a failed look afterwards does not undo the change.
    EXPECT_TRUE(set.commit(&why)) << why.toStdString();
    FolderHandle::setMomentHook({});
    RecordFile::setLookHookForTesting({});
    EXPECT_FALSE(journal->isEmpty());
    EXPECT_EQ(slurp(folder + "/StudentRoster.xml"), "new roster");
    EXPECT_EQ(slurp(folder + "/Classes/ClassHXA.xml"), "class");
    EXPECT_TRUE(journalsIn(folder).isEmpty());
    // The next start finds nothing to finish or put back.
    EXPECT_EQ(ChangeJournal::finishInterrupted(folder, &why), 0);
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
}

TEST(LandedJournal, AChangeThatLandedButCouldNotRemoveItsJournalHoldsBackNoLaterSaveAndItsJournalGoesAfter)
{
    const auto reset = resetHooks();
    const struct
    {
        int error;
        int failures; // removals that fail in a row: the change's own, then the one tried before the next change
    } rows[] = {{EINTR, 1}, {EIO, 1}, {EIO, 2}};
    for (const auto &row : rows) {
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        const QString roster = folder + "/StudentRoster.xml", klass = folder + "/Classes/8C.xml";
        put(roster, "old roster");
        ChangeJournal::setFolder(folder);
        auto removals = std::make_shared<int>(0);
        // The first row.failures journal removals return row.error. For {EIO, 2}, the first commit
        // cannot remove its own journal, and the next commit cannot remove the leftover before
        // starting. The next commit's own journal then goes, which leaves 1. With one failure the
        // leftover goes before the next change, which leaves 0.
        ChangeJournal::setRemovalHookForTesting([removals, row](const QString &) { return ++*removals <= row.failures ? row.error : 0; });
        QString why;
        AtomicFileSet first;
        first.add(roster, "first roster");
        first.add(klass, "first class");
        EXPECT_TRUE(first.commit(&why)) << row.error << ": " << why.toStdString();
        // The first change landed, but its journal removal failed, so exactly one journal stays
        // beside it.
        EXPECT_EQ(journalsIn(folder).size(), 1) << row.error << ": the journal stays beside the change that landed";
        // A student added next: saved, the journal of the change before gone where the disk lets it go.
        AtomicFileSet next;
        next.add(roster, "second roster");
        next.add(klass, "second class");
        // The leftover journal belongs to a change that landed, so it must not block this save.
        EXPECT_TRUE(next.commit(&why)) << row.error << "/" << row.failures << ": " << why.toStdString();
        EXPECT_EQ(journalsIn(folder).size(), row.failures - 1) << row.error << "/" << row.failures;
        ChangeJournal::setRemovalHookForTesting({});
        AtomicFileSet last;
        last.add(klass, "third class");
        // With the hook cleared, this commit removes any journal still left over, as well as its
        // own.
        EXPECT_TRUE(last.commit(&why)) << why.toStdString();
        EXPECT_TRUE(journalsIn(folder).isEmpty()) << row.error << "/" << row.failures;
        EXPECT_EQ(slurp(roster), "second roster");
        EXPECT_EQ(slurp(klass), "third class");
        // Nothing for the next start to finish or put back.
        EXPECT_EQ(ChangeJournal::finishInterrupted(folder, &why), 0);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        ChangeJournal::setFolder(QString());
    }
}
