// A start finishing a change cut short while another program saves one of its files.
#include "platform/disk/AtomicFile.h"
#include "platform/disk/ChangeJournal.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/SideFiles.h"
#include "support/TracedRun.h"

#include <QDir>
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
