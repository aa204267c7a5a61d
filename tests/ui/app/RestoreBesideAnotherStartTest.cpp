// Two Pollix on one data folder (two classroom computers whose Data leads to one share), where
// folders cannot be exchanged in one step: one restores the data folder while the other starts.
#include "DataManagementFixture.h"

#include "core/app/ReplacedData.h"
#include "core/app/zipHelper.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/FolderMark.h"
#include "platform/disk/FolderSwap.h"
#include "platform/disk/TakenFolders.h"
#include "support/TracedRun.h"
#include "ui/app/StartRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <optional>
#include <utility>

#include <sys/file.h>
#include <unistd.h>

namespace {
using RestoreBesideAnotherStart = DataManagementFixture;

const QByteArray kReplaced = "<Subjects><Subject><Name>Replaced</Name></Subject></Subjects>";

// The first computer's application folder A, with a data folder that differs from the backup,
// and the second's B, whose Data leads to A's.
void twoComputersIn(const QString &folder, const QString &data, const QString &backup)
{
    ASSERT_TRUE(QDir(folder).mkpath("A/Backups") && QDir(folder).mkpath("B"));
    ASSERT_EQ(QProcess::execute("cp", {"-a", data, folder + "/A/Data"}), 0);
    QFile subjects(folder + "/A/Data/Subjects.xml");
    ASSERT_TRUE(subjects.open(QIODevice::WriteOnly | QIODevice::Truncate) && subjects.write(kReplaced) == kReplaced.size());
    subjects.close();
    ASSERT_TRUE(QFile::copy(backup, folder + "/backup.zip"));
    ASSERT_TRUE(QFile::link(folder + "/A/Data", folder + "/B/Data"));
}

// What a restore writes into the hold it makes in its folder beside the data folder.
const QByteArray kHeldFor = "Pollix replacement hold 1\nData.restore-AbC123\nData\n";

QStringList besideData(const QString &folder)
{
    return QDir(folder + "/A").entryList({"Data.*", ".Data.*"}, QDir::AllEntries | QDir::Hidden);
}
} // namespace

// Stopped while it stages the archive's files, and again with its notes written into the data
// folder right before the swap: the other start removed the notes (so the replaced data were
// never archived, though the restore's alert promised it), named the staging folder as one Pollix
// did not make, and removed the empty folder made for the old data. It now leaves all of it to
// the restore, which ends as a restore, the replaced data archived. Started with the swap noted
// down, it ended saying the replacement "is not finished yet" and would be tried again, as of a
// restore cut short; it says another Pollix is restoring the folder. Started before the swap, it
// went on, its note in the data replaced alone, and after the swap refused every save, advising to
// put the replaced folder back: each start during a restore ends. Where the restore puts its folder
// in place in the very moment the start leaves its note, the start takes that folder.
TEST_F(RestoreBesideAnotherStart, TheOtherStartLeavesEveryFolderAndNoteOfTheRestoreToIt)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        const QString row = QString::fromUtf8(readFile(folder + "/row"));
        startOn(folder + "/A");
        FolderHandle::setRefusalsForTesting({.renameFlags = true});
        bool stopped = false;
        // As the files are read out of the archive into the restore's folder.
        const zipHelper::Progress staging = [&](int done, int) {
            if (row == "staging" && done > 0 && !std::exchange(stopped, true))
                TracedRun::stopHere(folder);
        };
        if (row.startsWith("about to swap"))
            FolderSwap::setExchangeHook([&](const QString &) { TracedRun::stopHere(folder); });
        if (row == "its swap noted down")
            FolderHandle::setMomentHook([&](FolderHandle::Moment moment, const QString &path) {
                if (moment == FolderHandle::Moment::Renamed && QFileInfo(path).fileName().startsWith(".Data.swap-"))
                    TracedRun::stopHere(folder);
            });
        QString why, kept, archive;
        const bool restored = zipHelper().recoverFileFrom(folder + "/backup.zip", &why, staging, &kept) &&
                              ReplacedData::archiveKeptFolder(kept, &archive, &why);
        FolderSwap::setExchangeHook({});
        FolderHandle::setMomentHook({});
        TracedRun::tell(folder, restored ? "archived as " + QFileInfo(archive).fileName().toUtf8() : why.toUtf8());
        return;
    }
    ASSERT_TRUE(zipHelper().backupFilTo(backup()));
    const QByteArray restoredSubjects = readFile(data() + "Subjects.xml");
    const QString putInPlace = "about to swap, and put in place as the other start leaves its note";
    for (const QString &row : {QString("staging"), QString("about to swap"), QString("its swap noted down"), putInPlace}) {
        SCOPED_TRACE(row.toStdString());
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        twoComputersIn(folder, home() + "Data", backup());
        QFile note(folder + "/row");
        ASSERT_TRUE(note.open(QIODevice::WriteOnly) && note.write(row.toUtf8()) > 0);
        note.close();
        TracedRun::Child child(folder, {"--seccomp-bpf", "-e", "trace=none"});
        const qint64 pid = child.waitUntilStopped();
        ASSERT_GT(pid, 0) << child.finish().output.toStdString();
        const QStringList before = besideData(folder);
        const QStringList notes = QDir(folder + "/A/Data").entryList({".kept*"}, QDir::Files | QDir::Hidden);

        startOn(folder + "/B");
        const qsizetype asked = answers.alerts().size();
        std::optional<TracedRun::Outcome> run;
        if (row == putInPlace) {
            // Woken and let end as the start's note has just gone into the data folder.
            FolderHandle::setMomentHook([&](FolderHandle::Moment moment, const QString &path) {
                const QFileInfo file(path);
                if (!run && moment == FolderHandle::Moment::Renamed && file.fileName().startsWith(".pollix-taken-") &&
                    file.absolutePath().endsWith("/Data")) {
                    ::kill(pid_t(pid), SIGCONT);
                    run = child.finish();
                }
            });
            EXPECT_TRUE(StartRecovery::run(nullptr));
            FolderHandle::setMomentHook({});
            ASSERT_TRUE(run);
            EXPECT_EQ(answers.alerts().size(), asked) << answers.alertTexts().join("\n").toStdString();
            // Every save goes into the restored data.
            const QString refusal = TakenFolders::refusalOf({folder + "/B/Data"});
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_FALSE(QDir(folder + "/A/Data").entryList({".pollix-taken-*"}, QDir::Files | QDir::Hidden).isEmpty());
        } else {
            // The restored folder would not hold this start's note: the start ends, touching nothing.
            EXPECT_FALSE(StartRecovery::run(nullptr));
            ASSERT_EQ(answers.alerts().size(), asked + 1) << answers.alertTexts().join("\n").toStdString();
            EXPECT_EQ(answers.alerts().last().text, "Another Pollix is restoring this data folder, and this one ends.");
            EXPECT_EQ(besideData(folder), before) << "the restore's folders left to it";
            EXPECT_EQ(QDir(folder + "/A/Data").entryList({".kept*"}, QDir::Files | QDir::Hidden), notes) << "its notes too";
            ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
            run = child.finish();
        }
        ASSERT_TRUE(run->passed) << run->output.toStdString();
        EXPECT_TRUE(TracedRun::told(folder).startsWith("archived as Before restore ")) << TracedRun::told(folder).toStdString();
        EXPECT_EQ(readFile(folder + "/A/Data/Subjects.xml"), restoredSubjects);
        EXPECT_EQ(QDir(folder + "/A/Backups").entryList({"Before restore *.zip"}, QDir::Files).size(), 1);
        EXPECT_TRUE(besideData(folder).isEmpty()) << besideData(folder).join(", ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + "/A/Data/" + FolderSwap::holdName()));
    }
}

// Between a restore's two renames the data folder is missing for a moment: the other start said
// it could not open it and advised another application folder. It says a restore is under way,
// and where its hold is no longer held (its maker was stopped for good), what it said before.
TEST_F(RestoreBesideAnotherStart, AStartWhileTheDataFolderIsAsideSaysAnotherPollixIsRestoringIt)
{
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString staged = folder + "/A/Data.restore-AbC123";
    ASSERT_TRUE(QDir(staged).mkpath("Classes"));
    ASSERT_TRUE(QDir(folder).mkpath("B") && QFile::link(folder + "/A/Data", folder + "/B/Data"));
    QFile hold(staged + "/" + FolderSwap::holdName());
    ASSERT_TRUE(hold.open(QIODevice::ReadWrite) && hold.write(kHeldFor) == kHeldFor.size() && hold.flush());
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "left by a restore stopped for good");
        ASSERT_EQ(::flock(hold.handle(), held ? LOCK_EX : LOCK_UN), 0);
        EXPECT_EQ(DataRecovery::restoreUnderWay(folder + "/B/Data").isEmpty(), !held);
        const qsizetype asked = answers.alerts().size();
        EXPECT_FALSE(StartRecovery::checkFolders(folder + "/B"));
        ASSERT_EQ(answers.alerts().size(), asked + 1);
        const QString text = answers.alerts().last().text + "\n" + answers.alerts().last().informativeText;
        EXPECT_EQ(text.contains("Another Pollix is restoring this data folder"), held) << text.toStdString();
        EXPECT_EQ(text.contains("POLLIX_HOME"), !held) << text.toStdString();
        EXPECT_TRUE(QFileInfo(staged + "/Classes").isDir());
    }
    // Its swap noted down, and the Pollix making it killed: the start goes on, and its recovery
    // puts the restored folder in place. It said the data folder could not be opened.
    hold.close();
    ASSERT_TRUE(FolderMark::write(FolderHandle::open(staged, false), FolderMark::Kind::Restored));
    ASSERT_TRUE(QDir(folder + "/A/Data.old-dEf456").mkpath("Classes"));
    QFile journal(folder + "/A/.Data.swap-0000abcd.journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("Pollix folder swap 1\nData\nData.restore-AbC123\nData.old-dEf456\nend\n");
    journal.close();
    const qsizetype asked = answers.alerts().size();
    EXPECT_TRUE(StartRecovery::checkFolders(folder + "/B"));
    EXPECT_EQ(answers.alerts().size(), asked) << answers.alertTexts().join("\n").toStdString();
    startOn(folder + "/B");
    QString why;
    DataRecovery::run(&why);
    EXPECT_TRUE(QFileInfo(folder + "/A/Data/Classes").isDir()) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "/A/Data/" + FolderSwap::holdName())) << "a hold nobody holds goes";
}

// The restoring Pollix killed right before its swap, the other computer's start: it removed the
// restore's notes from the data folder without a word and named the restored folder, staged whole,
// as one Pollix did not make. The data folder holds the old data whole: the notes and the folder
// are that restore's leftovers, removed as its own start removes them. So is a folder killed while
// it was staged, before the note that says it is whole: the hold its restore left names it.
TEST_F(RestoreBesideAnotherStart, ARestoreKilledBeforeItsSwapIsClearedAwayByTheOtherStart)
{
    ASSERT_TRUE(zipHelper().backupFilTo(backup()));
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "staged whole" : "killed while it was staged");
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        twoComputersIn(folder, home() + "Data", backup());
        const QString staged = folder + "/A/Data.restore-AbC123";
        ASSERT_EQ(QProcess::execute("cp", {"-a", home() + "Data", staged}), 0);
        if (whole) {
            ASSERT_TRUE(FolderMark::write(FolderHandle::open(staged, false), FolderMark::Kind::Restored));
        }
        QFile hold(staged + "/" + FolderSwap::holdName());
        ASSERT_TRUE(hold.open(QIODevice::WriteOnly) && hold.write(kHeldFor) == kHeldFor.size());
        hold.close();
        const FolderHandle data = FolderHandle::open(folder + "/A/Data", false);
        ASSERT_TRUE(FolderMark::write(data, FolderMark::Kind::Kept));
        QFile note(folder + "/A/Data/" + FolderSwap::keepNoteName());
        ASSERT_TRUE(note.open(QIODevice::WriteOnly) && note.write("Before restore 2026-12-13 10-00-00") > 0);
        note.close();

        startOn(folder + "/B");
        QString why;
        LeftAloneList found;
        EXPECT_TRUE(DataRecovery::run(&why, nullptr, &found)) << why.toStdString();
        EXPECT_TRUE(found.isEmpty()) << found.first().text.toStdString();
        EXPECT_TRUE(besideData(folder).isEmpty()) << besideData(folder).join(", ").toStdString();
        EXPECT_TRUE(QDir(folder + "/A/Data").entryList({".kept*", ".pollix-*"}, QDir::Files | QDir::Hidden).isEmpty())
            << QDir(folder + "/A/Data").entryList({".kept*", ".pollix-*"}, QDir::Files | QDir::Hidden).join(", ").toStdString();
        EXPECT_EQ(readFile(folder + "/A/Data/Subjects.xml"), kReplaced) << "the data folder as it was";
    }
}
