// What the data page promises of the data a restore replaces where their disk has no room for
// their archive (a real small disk, nearly filled), and tells where the disk refuses that archive
// after the report promised it.

#include "DataManagementFixture.h"

#include "core/app/ReplacedData.h"
#include "core/gradebook/GradebookRosterRecords.h"
#include "core/app/zipHelper.h"
#include "platform/disk/FolderWork.h"
#include "support/EventWait.h"
#include "support/SmallDisk.h"
#include "support/TracedRun.h"
#include "ui/app/StartRecovery.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTest>

namespace {
using RestoreOnAFullDiskTest = DataManagementFixture;
} // namespace

// Scans of the teacher's in the data folder, hardly compressible, and a disk with less room left
// than their archive takes: neither the question nor the report promises that archive, and both
// say why; the folder stays whole in Backups, and once the disk has room again the next start
// writes the archive they named, which Restore takes back.
TEST_F(RestoreOnAFullDiskTest, NeitherTheQuestionNorTheReportPromisesAnArchiveTheDiskHasNoRoomFor)
{
    POLLIX_ON_SMALL_DISK(.kilobytes = 4096);
    ASSERT_TRUE(zipHelper().backupFilTo(backup()));
    QByteArray scans(600 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(scans.data()), scans.size() / 4);
    writeFile("Data/Scans/pages.xml", "<Pages>" + scans.toBase64() + "</Pages>");
    // First no room even for the restore's files: refused, and the data folder as it was, without
    // a gradebook file the reload after it might make where there was none.
    QFile filler(SmallDisk::folder() + "/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    ASSERT_TRUE(filler.write(QByteArray(int(QStorageInfo(SmallDisk::folder()).bytesAvailable() - 8 * 1024), 'x')) > 0);
    filler.close();
    const auto listing = [&] {
        QStringList out;
        for (QDirIterator it(data(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();)
            out << it.next();
        out.sort();
        return out.join('\n').toStdString();
    };
    const std::string before = listing();
    DataManagementCtrl page;
    DataManagementCtrl::hooks().reloadGradebook = [] { GradebookRosterRecords::reloadStores(); };
    const auto unhook = qScopeGuard([] { DataManagementCtrl::hooks().reloadGradebook = {}; });
    answers.answerFile(backup());
    answers.answerAlert(0); // Restore
    answers.answerAlert(0); // OK
    QTest::mouseClick(page.btnRecover, Qt::LeftButton);
    ASSERT_EQ(answers.alertTexts().size(), 2);
    EXPECT_EQ(answers.alertTexts().last(), "Unsuccessfully recovered.");
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(readFile(data() + "Scans/pages.xml").size(), scans.toBase64().size() + 15);

    // Room for the restore's few small files, far less than the scans take even deflated.
    ASSERT_TRUE(filler.resize(filler.size() - (300 - 8) * 1024));
    answers.answerFile(backup());
    answers.answerAlert(0); // Restore
    answers.answerAlert(0); // OK
    QTest::mouseClick(page.btnRecover, Qt::LeftButton);
    ASSERT_EQ(answers.alertTexts().size(), 4);
    EXPECT_EQ(answers.alertTexts().last(), "Successfully recover.");
    const QString noRoom = "(No space left on device). Pollix tries again each time it starts: once that is mended, it saves "
                           "them there as ";
    const QString question = answers.alerts().at(2).informativeText;
    EXPECT_TRUE(question.contains(", which Pollix cannot save as an archive now. The disk of " +
                                  QDir::toNativeSeparators(data().chopped(1)) + " has ") &&
                question.contains(noRoom + "an archive, which Restore can bring back."))
        << question.toStdString();
    FolderWork::waitUntilIdle();
    const QStringList kept = QDir(home() + "Backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(kept.size(), 1);
    const QString folder = home() + "Backups/" + kept.first();
    const QString report = answers.alerts().last().informativeText;
    EXPECT_TRUE(report.startsWith("The data it replaced are kept in the folder " + QDir::toNativeSeparators(folder) +
                                  ", which Pollix cannot save as an archive now. The disk of " + QDir::toNativeSeparators(folder)) &&
                report.contains(noRoom + "the archive \"" + kept.first() + ".zip\", which Restore can bring back."))
        << report.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + ".zip"));
    EXPECT_EQ(readFile(folder + "/Scans/pages.xml").size(), scans.toBase64().size() + 15);

    ASSERT_TRUE(filler.remove());
    ReplacedData::archiveKeptFolders(ReplacedData::keptFoldersToFinish());
    QString why;
    EXPECT_TRUE(zipHelper::checkBackup(folder + ".zip", &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "/Scans/pages.xml"));
}

// The disk refuses the archive of the data a restore replaced: after the report promised it, as its
// part file gets its name in Backups, and at a start, as it is renamed into its place there. Only
// the log said so, and the next start wrote it without a word. A notice says so at once; the next
// start writes it and says it is written; the one after has nothing to say.
TEST_F(RestoreOnAFullDiskTest, AnArchiveTheDiskRefusesIsToldAndTheStartThatWritesItSaysSo)
{
    const QString notWritten = "The data a restore replaced could not be saved as an archive.";
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        startOn(folder);
        DialogAnswers told;
        told.answerFile(folder + "/backup.zip");
        DataManagementCtrl page;
        if (QFileInfo::exists(folder + "/Backups")) {
            EXPECT_TRUE(StartRecovery::run());
        } else {
            QTest::mouseClick(page.btnRecover, Qt::LeftButton);
        }
        FolderWork::waitUntilIdle();
        QTRY_VERIFY_WITH_TIMEOUT(told.alertTexts().contains(notWritten), kEventWaitMs);
        TracedRun::tell(folder, (told.alertTexts().join('\n') + '\n' + told.alerts().last().informativeText).toUtf8());
        return;
    }
    ASSERT_TRUE(zipHelper().backupFilTo(backup()));
    // Each call in Backups alone: without Backups yet, the question's trial of it is made where it
    // would be made (the application folder).
    for (const QString inject : {"inject=linkat:error=EIO", "inject=renameat2:error=EIO"}) {
        const bool atStart = inject.contains("renameat2");
        SCOPED_TRACE(inject.toStdString());
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        ASSERT_EQ(QProcess::execute("cp", {"-a", data(), folder + "/Data"}), 0);
        ASSERT_TRUE(QFile::copy(backup(), folder + "/backup.zip"));
        if (atStart) {
            startOn(folder);
            QString why, kept;
            ASSERT_TRUE(zipHelper().recoverFileFrom(folder + "/backup.zip", &why, {}, &kept)) << why.toStdString();
        }
        const TracedRun::Outcome run =
            TracedRun::runCurrentTest(folder, {"-P", folder + "/Backups", "-e", "trace=linkat,renameat2", "-e", inject}, true);
        ASSERT_TRUE(run.passed) << run.output.toStdString();
        const QStringList failed = run.trace.filter("(INJECTED)");
        ASSERT_FALSE(failed.isEmpty()) << run.trace.join('\n').toStdString();
        EXPECT_EQ(failed.filter(".zip.part-").size(), failed.size()) << failed.join('\n').toStdString();
        const QString said = QString::fromUtf8(TracedRun::told(folder));
        EXPECT_TRUE(said.contains((atStart ? "" : "\nSuccessfully recover.\n") + notWritten + "\n") &&
                    said.contains("Input/output error") && said.contains("Pollix tries again each time it starts"))
            << said.toStdString();
        const QStringList kept = QDir(folder + "/Backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(kept.size(), 1);
        const QString archive = folder + "/Backups/" + kept.first() + ".zip";
        ASSERT_FALSE(QFileInfo::exists(archive));
        startOn(folder);
        qsizetype asked = answers.alerts().size();
        EXPECT_TRUE(StartRecovery::run());
        FolderWork::waitUntilIdle();
        QTRY_COMPARE_WITH_TIMEOUT(answers.alerts().size(), asked + 1, kEventWaitMs);
        EXPECT_EQ(answers.alerts().last().text, "Pollix saved the data a restore replaced as an archive.");
        EXPECT_EQ(answers.alerts().last().informativeText, "Saved to " + archive + ", which Restore can bring back.");
        QString why;
        EXPECT_TRUE(zipHelper::checkBackup(archive, &why)) << why.toStdString();
        startOn(folder);
        asked = answers.alerts().size();
        EXPECT_TRUE(StartRecovery::run());
        FolderWork::waitUntilIdle();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(answers.alerts().size(), asked) << answers.alertTexts().join('\n').toStdString();
    }
}
