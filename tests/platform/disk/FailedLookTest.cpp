// A look the disk answers with an error (a disk pulled out, a share gone) is an answer of its own
// whichever way the name is reached, never "missing", "taken" or another program's write; a change
// that landed is reported so even where a look or its journal's removal fails afterwards.
#include "platform/disk/AtomicFile.h"
#include "platform/disk/AtomicFileSet.h"
#include "platform/disk/ChangeJournal.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/FolderSwap.h"
#include "platform/disk/RecordFile.h"
#include "platform/disk/SideFiles.h"
#include "support/TracedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

namespace {
// Makes the parent folders first, then writes the bytes; an ASSERT inside a void helper returns
// only from this helper, so a failed write marks the test failed but lets it run on.
void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

QString eio()
{
    // The C library's text for EIO, in the same local encoding as the reasons the code under test
    // gives, so the two can be compared as strings.
    return QString::fromLocal8Bit(std::strerror(EIO));
}

// A folder of its own (its real path), and every hook taken back however the test ends.
struct Scene
{
    QTemporaryDir dir;
    // The canonical path resolves any link on the way to the temporary folder, so that paths built
    // from it equal, character for character, the paths the hooks are handed.
    QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // Journals are hidden files whose names start with ".change-"; without QDir::Hidden the
    // leading dot would keep them out of the list.
    QStringList journals() const { return QDir(folder).entryList({".change-*"}, QDir::Files | QDir::Hidden); }
    QString finishedAtStart() const
    {
        QString why;
        // finishInterrupted returns how many changes it finished. On 0 the reason it gave is
        // returned, and that is empty when nothing was waiting. Any other count becomes a fixed
        // text, so comparing with an empty string fails both when a change was left behind and
        // when a reason was given.
        return ChangeJournal::finishInterrupted(folder, &why) == 0 ? why : QStringLiteral("a change finished");
    }
    ~Scene()
    {
        // Every hook and the journal folder are reset here so that no row or later test inherits
        // them, even when an ASSERT ends the test early.
        RecordFile::setLookHookForTesting({});
        FolderHandle::setMomentHook({});
        FolderHandle::setRefusalsForTesting({});
        ChangeJournal::setRemovalHookForTesting({});
        ChangeJournal::setFolder(QString());
    }
};

// A change of a roster and a new class file, as a student added makes.
bool addStudent(const QString &folder, const QByteArray &bytes, QString *why)
{
    ChangeJournal::setFolder(folder);
    AtomicFileSet set;
    set.add(folder + "/StudentRoster.xml", bytes);
    set.add(folder + "/Classes/ClassHXA.xml", bytes);
    // Both files are committed as one change; false means the reason was written to why.
    return set.commit(why);
}
} // namespace

TEST(FailedLook, ALookAnsweredWithAnErrorIsThatErrorByPathAndInAFolderHeld)
{
    // ENOENT is the one error expected to read as Missing; each of the others must read as Failed.
    for (const int error : {EIO, ENOTCONN, EACCES, ENOENT}) {
        Scene s;
        const QString path = s.folder + "/8C.xml";
        put(path, "class");
        RecordFile::setLookHookForTesting([&](const QString &looked) { return looked == path ? error : 0; });
        const auto expected = error == ENOENT ? RecordFile::Kind::Missing : RecordFile::Kind::Failed;
        QString byPath, inFolder, opened;
        struct stat st{};
        // A failed look must still overwrite the struct, and this preset value shows whether it
        // did.
        st.st_ino = 42; // an earlier look's answer, which a failed one must not pass on
        EXPECT_EQ(RecordFile::kindAt(path, &byPath), expected) << error;
        EXPECT_EQ(FolderHandle::open(s.folder, false).kindAt("8C.xml", &st, &inFolder), expected) << error;
        // Opening gives -1 for every error in the list, ENOENT included.
        EXPECT_EQ(FolderHandle::open(s.folder, false).openFile("8C.xml", &opened), -1) << error;
        if (expected == RecordFile::Kind::Failed) {
            const QString said = QString::fromLocal8Bit(std::strerror(error));
            EXPECT_EQ(QStringList({byPath, inFolder, opened}), QStringList({said, said, said}));
            EXPECT_NE(st.st_ino, ino_t(42));
        }
    }
}

TEST(FailedLook, EverySearchForAFreeNameEndsAtTheFirstLookThatFailsAndSaysWhy)
{
    const struct
    {
        const char *candidates;
        std::function<bool(const QString &folder, QString *why)> act;
    } rows[] = {
        {"Week.xml.tmp-", [](const QString &folder, QString *why) { return AtomicFile::write(folder + "/Week.xml", "w", why); }},
        {".change-", [](const QString &folder, QString *why) { return addStudent(folder, "new", why); }},
        {".Data.swap-", [](const QString &folder, QString *why) {
             FolderHandle::setRefusalsForTesting({.renameFlags = true}); // the swap is noted down first
             put(folder + "/Data/StudentRoster.xml", "old");
             const FolderHandle held = FolderHandle::open(FolderSwap::makeSibling(folder + "/Data", "restore", why), false);
             return held.isOpen() && FolderSwap::exchange(held, folder + "/Data", why);
         }},
    };
    for (const auto &row : rows) {
        Scene s;
        int looks = 0;
        RecordFile::setLookHookForTesting([&](const QString &path) {
            // After the increment, ++looks is never zero, so the && only counts. Every look at a
            // candidate name fails with EIO: the first look at "Week.xml.tmp-..." makes looks 1
            // and returns EIO.
            return QFileInfo(path).fileName().startsWith(row.candidates) && ++looks ? EIO : 0;
        });
        QString why;
        EXPECT_FALSE(row.act(s.folder, &why)) << row.candidates;
        // A count of 1 shows the search stopped at the first failed look instead of taking the
        // error for a taken name and trying another.
        EXPECT_EQ(looks, 1) << row.candidates << ": the error was taken for a name taken";
        EXPECT_TRUE(why.contains(QStringLiteral("cannot look for a free file name in the folder %1: %2").arg(s.folder, eio())))
            << why.toStdString();
        EXPECT_TRUE(s.journals().isEmpty()) << row.candidates;
    }
}

TEST(FailedLook, ALookThatFailsRightAfterPollixPutItsFileInPlaceLeavesTheSaveLanded)
{
    using Moment = FolderHandle::Moment;
    const struct
    {
        const char *file; // the file whose look right after the moment fails
        bool existed, share;
        Moment moment;
    } rows[] = {
        {"ClassHXA.xml", false, false, Moment::Renamed},    // a new file
        {"ClassHXA.xml", true, false, Moment::Exchanged},   // one replaced
        {"ClassHXA.xml", true, true, Moment::Renamed},      // one replaced on a share
        {".change-", false, false, Moment::Renamed},        // a change's journal
    };
    for (const auto &row : rows) {
        Scene s;
        if (row.existed)
            put(s.folder + "/Classes/ClassHXA.xml", "old");
        FolderHandle::setRefusalsForTesting({.renameFlags = row.share});
        QString failing;
        int failed = 0;
        RecordFile::setLookHookForTesting([&](const QString &path) {
            // The look fails once. When the path equals failing, std::exchange empties failing and
            // yields the old, non-empty path, so the && goes on to count the failure, and the next
            // look at that same path succeeds.
            return !failing.isEmpty() && path == failing && !std::exchange(failing, {}).isEmpty() && ++failed ? EIO : 0;
        });
        FolderHandle::setMomentHook([&](Moment moment, const QString &path) {
            // Only the row's moment, for a file whose name starts with the row's prefix, arms the
            // one failing look, so the failure lands right after the file is in place.
            if (moment == row.moment && QFileInfo(path).fileName().startsWith(row.file))
                failing = path;
        });
        QString why;
        EXPECT_TRUE(addStudent(s.folder, "mine", &why)) << row.file << ": " << why.toStdString();
        EXPECT_EQ(failed, 1) << row.file;
        // After the save only the final file remains, with no staged or temporary file beside it.
        EXPECT_EQ(QDir(s.folder + "/Classes").entryList(QDir::Files | QDir::Hidden), QStringList{"ClassHXA.xml"}) << row.file;
        EXPECT_TRUE(s.journals().isEmpty()) << row.file;
        EXPECT_EQ(s.finishedAtStart(), QString()) << row.file;
    }
}

TEST(LandedJournal, AChangeThatLandedButCouldNotRemoveItsJournalHoldsBackNoLaterSaveAndTheJournalGoesAfter)
{
    // Removals that fail in a row: the change's own, then the one tried before the next change.
    const std::pair<int, int> rows[] = {{EINTR, 1}, {EIO, 1}, {EIO, 2}};
    for (const auto &[error, failures] : rows) {
        Scene s;
        int removals = 0;
        // The count runs across every removal in the scene, so the first failures removals fail
        // whichever change makes them.
        ChangeJournal::setRemovalHookForTesting([&](const QString &) { return ++removals <= failures ? error : 0; });
        QString why;
        EXPECT_TRUE(addStudent(s.folder, "first", &why)) << why.toStdString();
        EXPECT_EQ(s.journals().size(), 1) << error;
        EXPECT_TRUE(addStudent(s.folder, "second", &why)) << error << "/" << failures << ": " << why.toStdString();
        EXPECT_EQ(s.journals().size(), failures - 1) << error << "/" << failures;
        // With the hook gone, the third change removes whatever journal is still left.
        ChangeJournal::setRemovalHookForTesting({});
        EXPECT_TRUE(addStudent(s.folder, "third", &why)) << why.toStdString();
        EXPECT_TRUE(s.journals().isEmpty()) << error << "/" << failures;
        EXPECT_EQ(s.finishedAtStart(), QString());
    }
}

// The disk fails one sync of a student added (its side files', its journal's, or the folders'
// once every file is in place): the change after it is saved all the same, and leaves no journal
// behind it nor anything for a start to finish.
TEST(LandedJournal, AChangeWhoseSyncFailsAtAnyOneStepHoldsBackNoLaterChange)
{
    // A non-empty childFolder means this process is the traced run. It makes the two changes,
    // marks the point between them and tells the parent process both outcomes.
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        QString why;
        const bool first = addStudent(folder, "first", &why);
        // Mark 1 divides the first change's traced calls from the second's; callsBefore at the
        // loop's check keeps only the calls before it.
        TracedRun::mark(folder, 1);
        const bool second = addStudent(folder, "second", &why);
        TracedRun::tell(folder, QByteArray(first ? "first saved" : "first not saved") + (second ? ", second saved: " : ", second refused: ") +
                                    why.toUtf8());
        ChangeJournal::setFolder(QString());
        return;
    }
    int landedUnsynced = 0;
    // Run n fails only the n-th fsync. The loop ends once no injected failure falls before mark 1,
    // that is, once n is past the first change's syncs.
    for (int n = 1;; ++n) {
        Scene s;
        const TracedRun::Outcome run =
            TracedRun::runCurrentTest(s.folder, {"-e", "trace=fsync,mkdir", "-e", QString("inject=fsync:error=EIO:when=%1").arg(n)}, true);
        if (!TracedRun::injected(TracedRun::callsBefore(run.trace, 1)))
            break;
        ASSERT_TRUE(run.passed) << n << ": " << run.output.toStdString();
        const QByteArray said = TracedRun::told(s.folder);
        EXPECT_TRUE(said.contains("second saved")) << n << ": " << said.toStdString();
        QFile roster(s.folder + "/StudentRoster.xml");
        EXPECT_TRUE(roster.open(QIODevice::ReadOnly) && roster.readAll() == "second") << n;
        EXPECT_TRUE(s.journals().isEmpty()) << n;
        EXPECT_EQ(s.finishedAtStart(), QString()) << n;
        // This counts the runs in which the first change still reported itself saved despite its
        // failed sync.
        landedUnsynced += said.startsWith("first saved");
    }
    EXPECT_GE(landedUnsynced, 2) << "no failed sync fell after the files of the first change were in place";
}

TEST(FailedLook, AStartThatCannotLookAtAFileOfAChangeCutShortLeavesItNotedAndFinishesItOnceItCan)
{
    Scene s;
    const QString fresh = s.folder + "/Fresh.xml";
    ChangeJournal::Step step{fresh, {}, {}};
    // writeBeside puts the staged file beside Fresh.xml and stores its path in step.staged.
    ASSERT_TRUE(AtomicFile::writeBeside(fresh, SideFiles::Kind::Staged, "fresh", &step.staged));
    ChangeJournal::setFolder(s.folder);
    QString why;
    // A successful write returns a non-empty journal name.
    ASSERT_FALSE(ChangeJournal::write({step}, ChangeJournal::Direction::Forward, &why).isEmpty()) << why.toStdString();
    RecordFile::setLookHookForTesting([&](const QString &path) { return path == step.staged ? EIO : 0; });
    // While the staged file's look fails, no change is finished and the journal stays in place.
    EXPECT_EQ(ChangeJournal::finishInterrupted(s.folder, &why), 0);
    EXPECT_TRUE(why.contains(QStringLiteral("could not be looked at (%1); it stays noted down and is tried again").arg(eio())))
        << why.toStdString();
    RecordFile::setLookHookForTesting({});
    // Once the look works again, the one change noted down is finished and its journal goes.
    EXPECT_EQ(ChangeJournal::finishInterrupted(s.folder, &why), 1);
    EXPECT_TRUE(QFileInfo(fresh).isFile() && s.journals().isEmpty());
}
