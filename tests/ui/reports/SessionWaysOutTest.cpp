#include "SessionWindowsFixture.h"

#include "support/EventWait.h"
#include "support/OrdinaryUser.h"
#include "support/RealAlerts.h"
#include "support/TracedRun.h"
#include "ui/controls/ProgressControl.h"
#include "ui/reports/MergeController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {

class SessionWaysOutTest : public SessionWindowsFixture
{
protected:
    // Two sessions of one paper in two classes, stored in folder's Data/Quiz; merged by classes.
    static void storeTwoClasses(const QString &folder)
    {
        QByteArray otherClass = testData("reports/student-session/input.xml");
        otherClass.replace("<Name>Quiz, period 2</Name>", "<Name>Period 3</Name>")
            .replace("<ClassName>Class 5A</ClassName>", "<ClassName>Class 5B</ClassName>");
        QDir().mkpath(folder + "/Data/Quiz");
        for (const auto &[name, bytes] : {std::pair{"A.xml", testData("reports/student-session/input.xml")}, std::pair{"B.xml", otherClass}}) {
            QFile out(folder + "/Data/Quiz/" + name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        }
    }
    std::unique_ptr<MergeController> openMerge()
    {
        if (!window)
            openReportWindow();
        select({"Quiz, period 2", "Period 3"});
        auto merge = std::make_unique<MergeController>(window.get());
        merge->radioByClasses->setChecked(true);
        EXPECT_TRUE(shownActive(merge.get()));
        return merge;
    }
    qsizetype sessionFiles() const { return QDir(app()->strQuizXmlDataFilePath()).entryList({"*.xml"}).size(); }
};

} // namespace

// The name typed is the merge set up: Escape in its cell keeps the typing, and every way out of
// the window asks about it, going back on Escape, leaving on No, merging on Yes (asked once).
TEST_F(SessionWaysOutTest, EveryWayOutKeepsTheTypedNameOrAsks)
{
    storeTwoClasses(QDir::cleanPath(home()));
    const std::unique_ptr<MergeController> merge = openMerge();
    QLineEdit *cell = openCell(merge->table2, 0, 0);
    ASSERT_TRUE(cell);
    QTest::keyClicks(cell, "Joined");
    QTest::keyClick(cell, Qt::Key_Escape);
    EXPECT_EQ(merge->table2->item(0, 0)->text(), "Joined") << "Escape in the cell keeps the typing";
    EXPECT_TRUE(merge->isVisible());

    answers.answerAlert(-1); // Escape on the question: back to the window
    QTest::keyClick(merge.get(), Qt::Key_Escape);
    EXPECT_TRUE(merge->isVisible());
    EXPECT_EQ(answers.alertTexts(), QStringList{"Do you want to save the changes?"});
    answers.answerAlert(1); // No: the close box leaves without a merge
    merge->close();
    EXPECT_FALSE(merge->isVisible());
    EXPECT_EQ(sessionFiles(), 2);

    const std::unique_ptr<MergeController> again = openMerge();
    again->table2->item(0, 0)->setText("Joined");
    answers.answerAlert(0); // Yes: merged, with no second question
    QTest::mouseClick(again->btnClose, Qt::LeftButton);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(answers.alertTexts().mid(2), (QStringList{"Do you want to save the changes?", "Saved successfully."}));
    EXPECT_EQ(sessionFiles(), 3);
}

// The sessions' folder is a share whose program ended as the teacher presses Merge (its sessions
// cannot be read, or the merged one cannot be written), and it comes back: the alert names the
// folder, the disk's reason and the way on, and Merge again merges.
TEST_F(SessionWaysOutTest, AShareGoneIsToldWithItsReasonAndMergeAgainMerges)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        ProgressControl::workOnCallersThreadForTesting(true);
        storeTwoClasses(folder);
        startOn(folder);
        const std::unique_ptr<MergeController> merge = openMerge();
        merge->table2->item(0, 0)->setText("Joined");
        TracedRun::mark(folder, 1);
        QTest::mouseClick(merge->btnSave, Qt::LeftButton);
        TracedRun::mark(folder, 2);
        const AlertRequest said = answers.alerts().value(answers.alerts().size() - 1);
        QTest::mouseClick(merge->btnSave, Qt::LeftButton);
        TracedRun::tell(folder, (said.text + "\n" + said.informativeText + "\n" + answers.alerts().last().text + " " +
                                 QString::number(sessionFiles()))
                                    .toUtf8());
        return;
    }
    const struct
    {
        bool sessionsToo; // the sources' reads fail too, not only the folder
        const char *said;
    } rows[] = {{true, "The session could not be read."}, {false, "The merged session could not be saved."}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.said);
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).canonicalFilePath() + "/home", quiz = folder + "/Data/Quiz";
        QStringList paths{quiz};
        if (row.sessionsToo)
            paths << quiz + "/A.xml" << quiz + "/B.xml";
        const TracedRun::Outcome run =
            TracedRun::failingBetweenMarks(folder, paths, {"openat", "newfstatat", "statx", "getdents64"}, "ENOTCONN");
        ASSERT_TRUE(run.passed) << run.output.toStdString();
        ASSERT_TRUE(TracedRun::injected(run.trace));
        const QStringList told = QString::fromUtf8(TracedRun::told(folder)).split('\n');
        ASSERT_EQ(told.size(), 3) << told.join(" | ").toStdString();
        EXPECT_EQ(told[0].toStdString(), row.said);
        EXPECT_EQ(told[1].toStdString(), (quiz + " cannot be reached now (" + QString::fromLocal8Bit(std::strerror(ENOTCONN)) +
                                          "): the disk or share it lies on does not answer. Plug the disk back in, or make "
                                          "the share reachable again, and press Merge again. Quitting Pollix now loses the "
                                          "merge set up in this window, which only this window holds until a save.")
                                             .toStdString());
        EXPECT_EQ(told[2].toStdString(), "Saved successfully. 3");
    }
}

// The sessions' folder is one this account may not write in (a school's read-only copy): Merge
// gives the system's reason and whom to ask, not a wait for the disk, and the sources stay.
TEST_F(SessionWaysOutTest, AMergeIntoAFolderThisAccountMayNotWriteSaysWhomToAsk)
{
    POLLIX_AS_ORDINARY_USER();
    storeTwoClasses(QDir::cleanPath(home()));
    const std::unique_ptr<MergeController> merge = openMerge();
    merge->table2->item(0, 0)->setText("Joined");
    const QString quiz = app()->strQuizXmlDataFilePath();
    ASSERT_TRUE(QFile::setPermissions(quiz, QFile::ReadOwner | QFile::ExeOwner));
    const auto writable = qScopeGuard([&] { QFile::setPermissions(quiz, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    QTest::mouseClick(merge->btnSave, Qt::LeftButton);
    ASSERT_FALSE(answers.alerts().isEmpty());
    const AlertRequest said = answers.alerts().last();
    EXPECT_EQ(said.text.toStdString(), "The merged session could not be saved.");
    EXPECT_TRUE(said.informativeText.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << said.informativeText.toStdString();
    EXPECT_TRUE(said.informativeText.endsWith("ask whoever manages this computer to let it write there, then try again."))
        << said.informativeText.toStdString();
    EXPECT_EQ(sessionFiles(), 2);
}

// New with both forms filled, saved from the points form, Yes to saving the other form: once the
// window and its alerts are gone, the Report window has the keys, as after a form saved alone.
TEST_F(SessionWaysOutTest, NewSavedFromBothFormsGivesTheKeysBackToTheReportWindow)
{
    openReportWindow();
    DialogHooks::setModalResponder({}); // New runs as it does for the teacher
    ASSERT_TRUE(shownActive(window.get()));
    RealAlerts real;
    for (int i = 0; i < 3; ++i)
        real.click(0); // the points saved, Yes to the other form, that one saved
    bool filled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *entry = qobject_cast<CreateNewSessionController *>(QApplication::activeModalWidget());
        if (!entry || filled)
            return;
        filled = true;
        enterPaperTest(entry, "Quiz by hand", {"A"}, {"ABCD"});
        entry->tabForms->setCurrentIndex(1);
        entry->cmbClass->setCurrentText("Demo Class");
        entry->studentListTable->item(0, 2)->setText("7");
        entry->textSession2->setText("Lab 2");
        entry->cmbType->setCurrentIndex(1);
        entry->cmbSubject->setCurrentText("Science");
        entry->cmbTeacher->setCurrentIndex(1);
        QTest::mouseClick(entry->bntSave, Qt::LeftButton);
        if (entry->isVisible())
            entry->done(0); // a step refused: end the test's window all the same
    });
    poll.start(5);
    QTest::mouseClick(window->btnNew1, Qt::LeftButton);
    ASSERT_TRUE(filled);
    EXPECT_TRUE(real.allTaken()) << real.seen().join(" | ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, kEventWaitMs));
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->window(), window.get());
}
