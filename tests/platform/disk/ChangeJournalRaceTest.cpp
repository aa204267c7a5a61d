// A start finishing a change cut short while another program saves one of its files.
#include "platform/disk/AtomicFile.h"
#include "platform/disk/AtomicFileSet.h"
#include "platform/disk/ChangeJournal.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/FolderMark.h"
#include "platform/disk/FolderSwap.h"
#include "platform/disk/SideFiles.h"
#include "support/TracedRun.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {
QByteArray slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
} // namespace

// A save killed between its moves left the roster's and the class's new bytes beside them and
// a journal. The start finishing it stops right after its first move (strace stops it at that
// rename), and meanwhile another program saves the class as cp and mv do. Each move looks at
// what it replaces as it replaces it: that save stays, the change is given up, and the start
// names the file.
TEST(ChangeJournalWhileAnotherSaves, AFileSavedBetweenTheStartsMovesKeepsThatSaveAndIsNamed)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        TracedRun::stopComing(folder);
        QString why;
        ChangeJournal::finishInterrupted(folder + "/Data", &why);
        TracedRun::tell(folder, why.toUtf8());
        return;
    }
    QTemporaryDir root;
    const QString data = root.filePath("Data");
    ASSERT_TRUE(QDir(data).mkpath("Classes"));
    QList<ChangeJournal::Step> steps;
    for (const auto &[rel, before, after] : {std::tuple{"StudentRoster.xml", "old roster", "new roster"},
                                             std::tuple{"Classes/Demo Class.xml", "old class", "new class"}}) {
        ChangeJournal::Step s;
        s.target = data + "/" + rel;
        ASSERT_TRUE(AtomicFile::write(s.target, before));
        ASSERT_TRUE(AtomicFile::writeBeside(s.target, SideFiles::Kind::Staged, after, &s.staged));
        s.kept = SideFiles::nameBeside(s.target, SideFiles::Kind::Kept);
        ASSERT_EQ(::link(QFile::encodeName(s.target).constData(), QFile::encodeName(s.kept).constData()), 0);
        steps << s;
    }
    ChangeJournal::setFolder(data);
    QString why;
    const QString journal = ChangeJournal::write(steps, ChangeJournal::Direction::Forward, &why);
    ChangeJournal::setFolder(QString());
    ASSERT_FALSE(journal.isEmpty()) << why.toStdString();

    const QString klass = data + "/Classes/Demo Class.xml";
    // Traced call by call: strace injects no signal at a call it traces by seccomp. The look at
    // the disk just before the move is held as a busy computer holds strace: the child is in
    // strace's hands there, not yet stopped, and the move not yet made.
    TracedRun::Child child(root.path(), {"-P", data, "-e", "trace=rename,renameat,renameat2,fstatfs", "-e",
                                         "inject=fstatfs:delay_exit=300000", "-e",
                                         "inject=rename,renameat,renameat2:signal=SIGSTOP:when=1"});
    const qint64 pid = child.waitUntilStopped();
    ASSERT_GT(pid, 0) << "the start did not stop at its first move: " << child.finish().output.toStdString()
                      << TracedRun::told(root.path()).toStdString();
    EXPECT_EQ(slurp(data + "/StudentRoster.xml"), "new roster") << "stopped right after the roster's move";
    {
        QFile copy(klass + ".tmp");
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write("their class") == 11);
    }
    ASSERT_EQ(std::rename(QFile::encodeName(klass + ".tmp").constData(), QFile::encodeName(klass).constData()), 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    const TracedRun::Outcome run = child.finish();
    ASSERT_TRUE(run.passed) << run.output.toStdString();

    EXPECT_EQ(slurp(klass), "their class");
    EXPECT_EQ(slurp(data + "/StudentRoster.xml"), "new roster");
    const QByteArray told = TracedRun::told(root.path());
    EXPECT_TRUE(told.contains("Demo Class.xml was saved again since, and that later save stays")) << told.toStdString();
    EXPECT_EQ(QDir(data + "/Classes").entryList(QDir::Files | QDir::Hidden), QStringList{"Demo Class.xml"});
    EXPECT_FALSE(QFile::exists(journal)) << "given up, as when the start's first look finds a later save";
}

// Two Pollix on one data folder (two computers' data folders a link to one share): one saves a
// file, and is held (as a hung share holds it) once its new bytes are on the disk under their
// second name, before they take the file's place; meanwhile the other starts and tidies away what
// interrupted writes left. The save under way is nobody's leftover: its file stays, and the save
// ends as a save.
TEST(ChangeJournalWhileAnotherSaves, ASaveUnderWayIsLeftToItByAnotherStartsTidying)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        TracedRun::stopComing(folder);
        QString why;
        TracedRun::tell(folder, AtomicFile::write(folder + "/Data/TeacherRoster.xml", "new teachers", &why) ? "saved"
                                                                                                          : why.toUtf8());
        return;
    }
    QTemporaryDir root;
    const QString data = root.filePath("Data");
    ASSERT_TRUE(QDir().mkpath(data) && AtomicFile::write(data + "/TeacherRoster.xml", "old teachers"));
    TracedRun::Child child(root.path(), {"-P", data, "-e", "trace=rename,renameat,renameat2", "-e",
                                         "inject=rename,renameat,renameat2:delay_enter=3000000:when=1"});
    // Whole under its second name: written, and so held by its writer.
    const auto written = [&] {
        const QFileInfoList side = QDir(data).entryInfoList({"TeacherRoster.xml.tmp-*"}, QDir::Files | QDir::Hidden);
        return side.size() == 1 && side.first().size() == 12;
    };
    ASSERT_TRUE(QTest::qWaitFor(written, 60000)) << child.finish().output.toStdString();
    const QStringList removed = SideFiles::removeIn(FolderHandle::open(data, false),
                                                    {SideFiles::Kind::Temporary, SideFiles::Kind::Staged, SideFiles::Kind::Kept},
                                                    true, {});
    EXPECT_TRUE(removed.isEmpty()) << removed.join(' ').toStdString();
    const TracedRun::Outcome run = child.finish();
    ASSERT_TRUE(run.passed) << run.output.toStdString();
    EXPECT_EQ(TracedRun::told(root.path()).toStdString(), "saved");
    EXPECT_EQ(slurp(data + "/TeacherRoster.xml"), "new teachers");
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{"TeacherRoster.xml"});
}

// Two Pollix on one data folder, as above: one changes the roster and a class as one change and
// is stopped (as a hung share stops it) before its journal is in place, right after it, or
// between its moves; meanwhile the other starts, finishes what the journals note and tidies what
// interrupted writes left, and is asked to save the roster. The change under way is nobody's to
// finish, take back or tidy away: the start leaves it, the save is told it is under way, and the
// change ends as a change. On a disk with second names and on one that copies instead.
TEST(ChangeJournalWhileAnotherSaves, AChangeOfSeveralFilesUnderWayIsLeftToItByAnotherStart)
{
    // A change of many files (one student in every class of a school) holds every file's locks too:
    // two open files for each, more than the few hundred a program's default limit leaves free.
    const auto filesOf = [](const QByteArray &how) {
        QStringList files{"StudentRoster.xml", "Classes/8C.xml"};
        for (int i = 0; how == "many" && i < 238; ++i)
            files << QStringLiteral("Classes/K%1.xml").arg(i);
        return files;
    };
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        const QList<QByteArray> row = slurp(folder + "/case").split(' ');
        const QStringList files = filesOf(row.at(2));
        FolderHandle::setRefusalsForTesting({.hardLinks = row.at(1) == "copies"});
        ChangeJournal::setFolder(folder + "/Data");
        const auto isJournal = [](const QString &path) { return ChangeJournal::isJournalName(QFileInfo(path).fileName()); };
        AtomicFile::setFailureHook([&](const QString &path) {
            if (row.at(0) == "before" && isJournal(path))
                TracedRun::stopHere(folder);
            return false;
        });
        FolderHandle::setMomentHook([&](FolderHandle::Moment moment, const QString &path) {
            if (row.at(0) == "after" && moment == FolderHandle::Moment::Renamed && isJournal(path))
                TracedRun::stopHere(folder);
        });
        int moves = 0;
        AtomicFileSet::setMoveFailureHook([&](const QString &) {
            if (row.at(0) == "between" && ++moves == 2)
                TracedRun::stopHere(folder);
            return false;
        });
        AtomicFileSet set;
        for (const QString &file : files)
            set.add(folder + "/Data/" + file, "new " + file.toUtf8());
        QString why;
        TracedRun::tell(folder, set.commit(&why) ? "saved" : why.toUtf8());
        return;
    }
    for (const char *when : {"before", "after", "between"}) {
        for (const char *disk : {"links", "copies"}) {
            for (const char *how : {"two", "many"}) {
                if (std::string(how) == "many" && std::string(when) != "before")
                    continue;
                const std::string label = std::string(when) + " " + disk + " " + how;
                const QStringList files = filesOf(how);
                QTemporaryDir root;
                const QString data = root.filePath("Data");
                ASSERT_TRUE(QDir(data).mkpath("Classes"));
                for (const QString &file : files)
                    ASSERT_TRUE(AtomicFile::write(data + "/" + file, "old " + file.toUtf8()));
                {
                    QFile row(root.filePath("case"));
                    ASSERT_TRUE(row.open(QIODevice::WriteOnly) && row.write(QByteArray(label.c_str())) > 0);
                }
                TracedRun::Child child(root.path(), {"--seccomp-bpf", "-e", "trace=none"});
                const qint64 pid = child.waitUntilStopped();
                ASSERT_GT(pid, 0) << label << ": " << child.finish().output.toStdString();
                // The other Pollix's start, in the order every start takes.
                QString why;
                EXPECT_EQ(ChangeJournal::finishInterrupted(data, &why), 0) << label << ": " << why.toStdString();
                const std::optional<QStringList> needed = ChangeJournal::sideFilesInUse(data);
                ASSERT_TRUE(needed) << label;
                const QStringList removed = SideFiles::removeIn(
                    FolderHandle::open(data, false), {SideFiles::Kind::Temporary, SideFiles::Kind::Staged, SideFiles::Kind::Kept}, true,
                    *needed);
                EXPECT_TRUE(removed.isEmpty()) << label << ": " << removed.join(' ').toStdString();
                ChangeJournal::setFolder(data);
                const QString held = ChangeJournal::unfinishedChangeOf({data + "/StudentRoster.xml"});
                ChangeJournal::setFolder(QString());
                if (std::string(when) == "before")
                    EXPECT_EQ(held.toStdString(), "") << label;
                else
                    EXPECT_TRUE(held.startsWith("another Pollix on this data folder is changing")) << label << ": " << held.toStdString();
                ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
                const TracedRun::Outcome run = child.finish();
                ASSERT_TRUE(run.passed) << label << ": " << run.output.toStdString();
                EXPECT_EQ(TracedRun::told(root.path()).toStdString(), "saved") << label;
                for (const QString &file : files)
                    EXPECT_EQ(slurp(data + "/" + file), "new " + file.toUtf8()) << label;
                EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{"StudentRoster.xml"}) << label;
                EXPECT_EQ(QDir(data + "/Classes").entryList(QDir::Files | QDir::Hidden).size(), files.size() - 1) << label;
            }
        }
    }
}

// The same for a restore's swap of the whole data folder on a share that cannot exchange two
// folders in one step (two renames, noted down first): stopped right after its journal went in
// place, the swap is left to it by the other Pollix's start, and ends as a swap.
TEST(ChangeJournalWhileAnotherSaves, AFolderSwapUnderWayIsLeftToItByAnotherStart)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        FolderHandle::setRefusalsForTesting({.renameFlags = true});
        FolderHandle::setMomentHook([&](FolderHandle::Moment moment, const QString &path) {
            if (moment == FolderHandle::Moment::Renamed && QFileInfo(path).fileName().startsWith(".Data.swap-"))
                TracedRun::stopHere(folder);
        });
        QString why;
        const QString prepared = FolderSwap::makeSibling(folder + "/Data", "restore", &why);
        const FolderHandle staged = FolderHandle::open(prepared, false);
        const bool swapped = AtomicFile::write(prepared + "/Week.xml", "restored") && FolderMark::write(staged, FolderMark::Kind::Restored) &&
                             FolderSwap::exchange(staged, folder + "/Data", &why);
        TracedRun::tell(folder, swapped ? "swapped" : why.toUtf8());
        return;
    }
    QTemporaryDir root;
    const QString data = root.filePath("Data");
    ASSERT_TRUE(QDir().mkpath(data) && AtomicFile::write(data + "/Week.xml", "in use"));
    TracedRun::Child child(root.path(), {"--seccomp-bpf", "-e", "trace=none"});
    const qint64 pid = child.waitUntilStopped();
    ASSERT_GT(pid, 0) << child.finish().output.toStdString();
    QString why;
    EXPECT_EQ(FolderSwap::finishInterrupted(data, &why, [](const FolderHandle &, const QString &) {}), 0) << why.toStdString();
    EXPECT_EQ(slurp(data + "/Week.xml"), "in use") << "left to its maker";
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    const TracedRun::Outcome run = child.finish();
    ASSERT_TRUE(run.passed) << run.output.toStdString();
    EXPECT_EQ(TracedRun::told(root.path()).toStdString(), "swapped");
    EXPECT_EQ(slurp(data + "/Week.xml"), "restored");
    EXPECT_TRUE(QDir(root.path()).entryList({".Data.swap-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// A restore's folder is held from right after its making: another computer's start that removed
// it empty in the moment between its making and its opening (stopped there by strace) broke the
// restore ("... cannot be opened: No such file or directory"). It is made again under another name,
// and held.
TEST(ChangeJournalWhileAnotherSaves, ARestoresFolderTakenAwayRightAfterItsMakingIsMadeAgain)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        FolderSwap::Hold hold;
        QString why;
        TracedRun::stopComing(folder);
        const QString made = FolderSwap::makeSibling(folder + "/Data", "restore", &why, &hold);
        TracedRun::tell(folder, made.isEmpty() ? why.toUtf8() : QByteArray(hold.isHeld() && QFileInfo(made).isDir() ? "held" : "not held"));
        hold.release(FolderHandle::open(made, false));
        return;
    }
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath("Data")));
    TracedRun::Child child(root.path(), {"-e", "trace=mkdirat", "-e", "inject=mkdirat:signal=SIGSTOP:when=1"});
    const qint64 pid = child.waitUntilStopped();
    ASSERT_GT(pid, 0) << child.finish().output.toStdString();
    const QStringList made = QDir(root.path()).entryList({"Data.restore-*"}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(made.size(), 1);
    ASSERT_TRUE(QDir(root.path()).rmdir(made.first()));
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    const TracedRun::Outcome run = child.finish();
    ASSERT_TRUE(run.passed) << run.output.toStdString();
    EXPECT_EQ(TracedRun::told(root.path()).toStdString(), "held");
}

// Where another start takes a file's old bytes away from a change (on a disk without the system's
// locks, tidying the data folder it shares): as its journal goes in place, the change changes no
// file and says so; while it moves, the file that cannot be put back is named beside the file whose
// move failed, and no later start is promised to put it back.
TEST(ChangeJournalWhileAnotherSaves, AChangeWhoseOldBytesAreTakenAwaySaysWhatItChanged)
{
    for (const bool moving : {false, true}) {
        QTemporaryDir root;
        const QString roster = root.filePath("StudentRoster.xml"), klass = root.filePath("Classes/8C.xml");
        ASSERT_TRUE(QDir(root.path()).mkpath("Classes") && AtomicFile::write(roster, "old roster") &&
                    AtomicFile::write(klass, "old class"));
        const auto takeAway = [&] {
            for (const QString &old : QDir(root.path()).entryList({"StudentRoster.xml.old-*"}, QDir::Files | QDir::Hidden))
                EXPECT_TRUE(QFile::remove(root.filePath(old)));
        };
        ChangeJournal::setFolder(root.path());
        AtomicFile::setFailureHook([&](const QString &p) {
            if (!moving && ChangeJournal::isJournalName(QFileInfo(p).fileName()))
                takeAway();
            return false;
        });
        AtomicFileSet::setMoveFailureHook([&](const QString &p) {
            if (!moving || p != klass)
                return false;
            takeAway();
            return true;
        });
        AtomicFileSet set;
        set.add(roster, "new roster");
        set.add(klass, "new class");
        QString why;
        EXPECT_FALSE(set.commit(&why));
        AtomicFile::setFailureHook({});
        AtomicFileSet::setMoveFailureHook({});
        ChangeJournal::setFolder(QString());
        if (moving) {
            EXPECT_TRUE(why.startsWith("8C.xml: ") && why.contains("StudentRoster.xml: its old bytes (StudentRoster.xml.old-") &&
                        !why.contains("when Pollix starts next"))
                << why.toStdString();
        } else {
            EXPECT_TRUE(why.contains(" was taken away before the change could begin") && why.endsWith("so no file was changed"))
                << why.toStdString();
        }
        EXPECT_EQ(slurp(roster), moving ? "new roster" : "old roster") << moving;
        EXPECT_EQ(slurp(klass), "old class") << moving;
    }
}
