/*
 * Drives the gradebook's course-grade tabs the way a user would, from setting up periods, weights
 * and letter grades, through computing and saving a course grade and listing it, to report cards,
 * backups, deletes and imports. The fixture seeds one class with two quizzes stored in the quiz
 * store and one points-only lab stored in the course-grade store. Every test then opens a
 * ReportController and scripts each modal dialog it raises through DialogHooks responders, answers
 * alerts and file choices in advance through the fixture's answers object, and checks the alert
 * texts and stored data afterwards. The last test runs itself twice: a child run records what it
 * sees while disk calls fail, and the parent checks that record.
 */
#include "GradebookUiFixture.h"
#include "support/RealAlerts.h"
#include "support/TracedRun.h"

#include "core/gradebook/GradebookBackupFile.h"
#include "core/gradebook/ReportCardReport.h"
#include "core/gradebook/GradebookNameRecords.h"
#include "core/store/TovGradeSessionsXmlDatabase.h"
#include "core/store/TovPeriodXmlDatabase.h"
#include "core/store/TovWeightAndSessionTypeXmlDatabase.h"
#include "core/store/TovCourseGradeXmlDatabase.h"
#include "core/store/TovQuizXmlDatabase.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/MyComboBox.h"
#include "ui/gradebook/CreateSubjectGradeReportController.h"
#include "ui/gradebook/GradebookWindows.h"
#include "ui/gradebook/ReportCourseGradeListTab.h"
#include "ui/gradebook/ReportCardController.h"
#include "ui/gradebook/ReportCourseGradeTab.h"
#include "ui/gradebook/SessionSelectController.h"
#include "ui/gradebook/SubjectGradeSettingController.h"
#include "ui/reports/ReportController.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {
// 7A Maths with Kim Lee: two quizzes run in class (Ann 8 and 9 of 10, Bo 6 and 7) and one
// points-only lab report of 100 (Ann 95, Bo 70).
class CourseGradeTabsTest : public GradebookUiFixture
{
protected:
    // Stores the three sessions every test starts from: two exam quizzes scored per question, and
    // one lab whose students carry only a total mark.
    void SetUp() override
    {
        // The base fixture runs first, so the stores written below land in the folder it prepares.
        GradebookUiFixture::SetUp();
        // Hooks may be left over from an earlier test, so they are reset before any
        // ReportController is built.
        ReportController::resetHooks();
        GradebookWindows::install();
        quiz("Quiz 1", "2012-10-01", {{"S1", 8}, {"S2", 6}});
        quiz("Quiz 2", "2012-10-08", {{"S1", 9}, {"S2", 7}});
        // The lab is built by hand rather than with quiz(), because it has no questions or answers
        // and each student's mark is set directly, out of a total of 100.
        QuizEntity lab;
        lab.setName("Lab report");
        lab.setDate(QStringLiteral("2012-10-12T10:00:00"));
        lab.setActionType("1");
        lab.setClassName("7A");
        lab.setSubject("Maths");
        lab.setTeacherName("Kim Lee");
        lab.setSessionType("Lab");
        lab.setTotalMark("100");
        lab.allStudents() << student("S1", "Ann", "Lee", "95") << student("S2", "Bo", "Chan", "70");
        // Unlike the quizzes, the lab goes to the course-grade store and not the quiz store.
        EXPECT_TRUE(TovCourseGradeXmlDatabase().addQuizWithName(lab.name(), lab));
    }
    // Undoes what SetUp and the tests install, in reverse order, before the base fixture tears
    // down its folder.
    void TearDown() override
    {
        // An empty responder clears the lambdas the tests set, which capture locals of the test
        // body that are gone by now.
        DialogHooks::setModalResponder({});
        ReportController::resetHooks();
        // Name records are cleared here so that none carries over into the next test.
        GradebookNameRecords::install(nullptr);
        GradebookUiFixture::TearDown();
    }
    // The mark is left empty by default, so quiz students carry no total and their points come
    // only from their answers.
    static StudentEntity student(const QString &id, const QString &first, const QString &last, const QString &mark = {})
    {
        StudentEntity s;
        s.setId(id);
        s.setFirstName(first);
        s.setLastName(last);
        s.setTotalMark(mark);
        return s;
    }
    // Stores an exam quiz out of 10 with one question worth 10, so each student's point on that
    // question is their whole score; for example, 8 gives 8 of 10.
    static void quiz(const QString &name, const QString &day, const QList<QPair<QString, int>> &points)
    {
        QuizEntity q;
        q.setName(name);
        // The date is half an hour after the start time on the same day.
        q.setDate(day + "T09:30:00");
        q.setStartTime(day + "T09:00:00");
        q.setActionType("1");
        q.setClassName("7A");
        q.setSubject("Maths");
        q.setTeacherName("Kim Lee");
        q.setSessionType("Exam");
        q.setTotalMark("10");
        QuestionEntity question;
        question.setQuNo(1);
        question.setMark(10);
        q.allQuestions() << question;
        q.allStudents() << student("S1", "Ann", "Lee") << student("S2", "Bo", "Chan");
        // One answer is stored for each pair, always for question 1, with the point written as
        // text.
        for (const auto &[id, p] : points) {
            ResponseDataEntity a;
            a.setStudentID(id);
            a.setQuestionID("1");
            a.setStudentPoint(QString::number(p));
            q.allStudentsAns() << a;
        }
        // EXPECT rather than ASSERT lets the test go on, so a failed store shows up later as wrong
        // figures.
        EXPECT_TRUE(TovQuizXmlDatabase().addQuizWithName(name, q));
    }
    // A course grade of Maths taught by Kim Lee in the Fall period, stored.
    static void storeFallGrade(const QString &className, const QList<std::pair<QString, float>> &marks,
                               const QString &letter)
    {
        // The period's title and dates are what tab3 shows as "Fall(2012-09-01~2013-01-31)".
        PeriodEntity p;
        p.setTitle("Fall");
        p.setDateFrom("2012-09-01");
        p.setDateTo("2013-01-31");
        CourseGradeEntity g;
        g.setPeriod(p);
        g.setClassName(className);
        g.setSubjectName("Maths");
        g.setTeacherName("Kim Lee");
        // Every student gets the same letter grade, and only S1 gets a name; the others are named
        // by their id.
        for (const auto &[id, mark] : marks) {
            CourseGradeDetail d;
            d.setStudentID(id);
            d.setStudentName(id == "S1" ? QStringLiteral("Ann") : id);
            d.setMark(mark);
            d.setLetterGrade(letter);
            g.allGradeDetails() << d;
        }
        // ASSERT only leaves this helper, so a caller that must stop on failure has to check for
        // it.
        ASSERT_TRUE(TovGradeSessionsXmlDatabase::sharedUI()->addCourseGradeSession(g));
    }
    // Selects an entry by its full shown text; a missing entry fails with the text sought and
    // leaves the current index unchanged.
    static void choose(MyComboBox *box, const QString &text)
    {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }
};
} // namespace

TEST_F(CourseGradeTabsTest, ANewcomerSetsUpTheGradebookComputesAClassAndFindsItInTheList)
{
    // Walks one complete first use of the gradebook: settings, validation, creating a course
    // grade, listing it, and previewing report cards.
    ReportController report;
    report.show();
    auto *tab2 = report.findChild<ReportCourseGradeTab *>("tab2");
    auto *tab3 = report.findChild<ReportCourseGradeListTab *>("tab3");
    ASSERT_TRUE(tab2 && tab3);
    // The course-grade tabs are looked up by object name, so renaming them breaks this test at the
    // ASSERT above.
    report.tabView->setCurrentWidget(tab2);
    shoot(&report, "newcomer-1-course-grade-tab");

    // The settings: a grading period, a weight list (exams 70, labs 30) and the five letters.
    DialogHooks::setModalResponder([&](QDialog *dialog) {
        // Only the settings dialog is expected here; any other dialog is reported and left alone.
        auto *settings = qobject_cast<SubjectGradeSettingController *>(dialog);
        EXPECT_TRUE(settings);
        if (!settings)
            return 0;
        settings->show();
        // The tab index shows which of the three settings buttons opened the dialog, so one
        // responder serves all three calls below.
        switch (settings->tabIndex()) {
        case 0:
            // Adds a period row whose title, start and end are typed into columns 0 to 2.
            settings->doAdd1();
            editCell(settings->table1, 0, 0, "Fall 2012");
            editCell(settings->table1, 0, 1, "2012-09-01");
            editCell(settings->table1, 0, 2, "2013-01-31");
            shoot(settings, "newcomer-2-periods");
            settings->doSaveClose1();
            break;
        case 1:
            type(settings->textWeightTitle2, "Exams and labs");
            // Return commits the title before the rows are ticked.
            QTest::keyClick(settings->textWeightTitle2, Qt::Key_Return);
            // Ticking column 0 takes a session type into the weight list, and column 2 holds its
            // weight.
            settings->selectSessionTable2->item(1, 0)->setCheckState(Qt::Checked);
            editCell(settings->selectSessionTable2, 1, 2, "70");
            settings->selectSessionTable2->item(4, 0)->setCheckState(Qt::Checked);
            editCell(settings->selectSessionTable2, 4, 2, "30");
            shoot(settings, "newcomer-3-weights");
            settings->doSaveClose2();
            break;
        case 2:
            type(settings->textConversionTitle3, "Five letters");
            QTest::keyClick(settings->textConversionTitle3, Qt::Key_Return);
            settings->doSaveClose3();
            break;
        }
        return 0;
    });
    // The three calls run in order, each raising the settings dialog on its own tab.
    tab2->doPeriod2();
    tab2->doWeight2();
    tab2->doLetterGrade2();
    // After one period is added the period combo holds two entries, and the weight and conversion
    // tables hold one row each.
    ASSERT_EQ(tab2->cboGradingPeriod2->count(), 2);
    ASSERT_EQ(tab2->weightListTable2->rowCount(), 1);
    ASSERT_EQ(tab2->conversionListTable2->rowCount(), 1);

    // Create with nothing chosen names the first thing missing.
    tab2->doCreate2();
    // The class is checked before the subject, teacher, period, weight, conversion and
    // course-grade name, so it is the alert shown first.
    EXPECT_EQ(answers.alertTexts().last(), "Class is required.");
    choose(tab2->cboClass2, "7A");
    choose(tab2->cboSubject2, "Maths");
    choose(tab2->cboTeacher2, "Kim Lee");
    choose(tab2->cboGradingPeriod2, "Fall 2012");
    // Choosing a period copies its start and end into the two date fields.
    EXPECT_EQ(tab2->dateFrom2->date(), QDate(2012, 9, 1));
    EXPECT_EQ(tab2->dateTo2->date(), QDate(2013, 1, 31));
    // The settings saved and closed once more (the period renamed) keep the period chosen here.
    DialogHooks::setModalResponder([&](QDialog *dialog) {
        // Here the dialog's own Save and Close button is clicked instead of calling the slot, so
        // the wired signal is exercised too.
        if (auto *settings = qobject_cast<SubjectGradeSettingController *>(dialog)) {
            settings->show();
            editCell(settings->table1, 0, 0, "Fall term 2012");
            QTest::mouseClick(settings->btnSaveClose1, Qt::LeftButton);
        }
        return 0;
    });
    QTest::mouseClick(tab2->btnPeriod2, Qt::LeftButton);
    // The combo shows the new title and keeps the same period selected, with its dates unchanged.
    EXPECT_EQ(tab2->cboGradingPeriod2->currentText(), "Fall term 2012");
    EXPECT_EQ(tab2->dateFrom2->date(), QDate(2012, 9, 1));
    // A weight list and a conversion must be selected before Create, or the validation stops at
    // them.
    tab2->weightListTable2->selectRow(0);
    tab2->conversionListTable2->selectRow(0);
    tab2->doCreate2();
    EXPECT_EQ(answers.alertTexts().last(), "Course Grade is required.");
    // The field keeps at most 35 characters, so 40 typed become 35.
    tab2->textSubjectGrade2->setText(QString(40, QLatin1Char('M')));
    EXPECT_EQ(tab2->textSubjectGrade2->text().size(), 35);
    tab2->textSubjectGrade2->setText("Maths, fall term");
    shoot(&report, "newcomer-4-course-grade-tab-filled");

    // Collects, for each student, the text of columns 0, 3 and 4 of the computed grade table.
    QStringList grid;
    // Create raises two dialogs in turn: the session selection, whose Preview opens the
    // course-grade dialog, which is then saved.
    DialogHooks::setModalResponder([&](QDialog *dialog) {
        if (auto *selection = qobject_cast<SessionSelectController *>(dialog)) {
            selection->show();
            // Every session is ticked, so both quizzes and the lab count toward the grade.
            for (int r = 0; r < selection->tableSession->rowCount(); ++r)
                selection->setTicked(r, true);
            shoot(selection, "newcomer-5-session-select");
            selection->doPreview();
        } else if (auto *grade = qobject_cast<CreateSubjectGradeReportController *>(dialog)) {
            grade->show();
            shoot(grade, "newcomer-6-course-grade");
            for (int r = 0; r < grade->tableLeft->rowCount(); ++r)
                grid << QStringLiteral("%1 %2 %3")
                            .arg(grade->tableLeft->item(r, 0)->text(), grade->tableLeft->item(r, 3)->text(),
                                 grade->tableLeft->item(r, 4)->text());
            // Saving here is what puts the course grade in the store that tab3 lists.
            grade->doSave();
        }
        return 0;
    });
    tab2->doCreate2();
    // Ann: exams (0.8 + 0.9) / 2 x 70 = 59.5, lab 0.95 x 30 = 28.5: 88.0. Bo: 45.5 + 21 = 66.5.
    EXPECT_EQ(grid, (QStringList{"Ann Lee 88.0 Letter2", "Bo Chan 66.5 Letter4"}));

    // The saved course grade is listed in the third tab at once.
    report.tabView->setCurrentWidget(tab3);
    // The list tab's period entries join the title and the two dates as "title(from~to)".
    choose(tab3->cboGradingPeriod3, "Fall term 2012(2012-09-01~2013-01-31)");
    QStringList students;
    // Column 2 of each student row holds the full name.
    for (int r = 0; r < tab3->tableSelectStudent3->rowCount(); ++r)
        students << tab3->tableSelectStudent3->item(r, 2)->text();
    EXPECT_EQ(students, (QStringList{"Ann Lee", "Bo Chan"}));
    // With a saved course grade for the chosen period, Save As is enabled.
    EXPECT_TRUE(tab3->btnSaveAs3->isEnabled());
    shoot(&report, "newcomer-7-course-grade-list");

    // Their report cards, one page each, the head naming the student shown.
    tab3->doPreview3();
    // With no student ticked, Preview alerts and opens no dialog.
    EXPECT_EQ(answers.alertTexts().last(), "Please select a student record.");
    QStringList heads;
    DialogHooks::setModalResponder([&](QDialog *dialog) {
        auto *cards = qobject_cast<ReportCardController *>(dialog);
        EXPECT_TRUE(cards);
        if (!cards)
            return 0;
        cards->show();
        // Pages count from 1, and each page's slice yields the head that names its student.
        for (int page = 1; page <= cards->totalPage(); ++page)
            heads << cards->reportCardReport()->headView(cards->reportCardReport()->slice(page)).studentName();
        shoot(cards, "newcomer-8-report-card");
        return 0;
    });
    // Select All ticks every listed student, so the preview holds one page for each.
    tab3->btnSelectAll->click();
    tab3->doPreview3();
    EXPECT_EQ(heads, (QStringList{"Ann Lee", "Bo Chan"}));
}

TEST_F(CourseGradeTabsTest, SubjectsOfAPeriodAreSavedToABackupReadBackAndDeletedByClassAndTeacher)
{
    // Two classes share subject, teacher and period, so the subject list shows them as one row.
    for (const char *className : {"7A", "8B"})
        storeFallGrade(className, {{"S1", 87.5f}}, "B");
    ReportController report;
    auto *tab3 = report.findChild<ReportCourseGradeListTab *>("tab3");
    report.tabView->setCurrentWidget(tab3);
    report.show();
    choose(tab3->cboGradingPeriod3, "Fall(2012-09-01~2013-01-31)");
    EXPECT_EQ(tab3->tableSelectStudent3->rowCount(), 2);

    // Save As switches the tab from its student list to a subject list whose action button reads
    // "Save As".
    tab3->doExport3();
    EXPECT_FALSE(tab3->listMode());
    EXPECT_EQ(tab3->btnExportDelete3->text(), "Save As");
    ASSERT_EQ(tab3->tableSelectSubject3->rowCount(), 1);
    // With no subject ticked, the action alerts and writes nothing.
    tab3->doExportDelete3();
    EXPECT_EQ(answers.alertTexts().last(), "Please select at least one Subject.");
    tab3->tableSelectSubject3->item(0, 0)->setCheckState(Qt::Checked);
    shoot(&report, "course-grade-list-export");
    // The file dialog's answer is queued before the click that asks for it.
    const QString backup = home() + "fall.gbd";
    answers.answerFile(backup);
    tab3->doExportDelete3();
    EXPECT_EQ(answers.alertTexts().last(), "Exported successfully.");
    // The informative text gives the path in native separators, so it is compared the same way.
    EXPECT_EQ(answers.alerts().last().informativeText, "Saved to " + QDir::toNativeSeparators(backup));
    EXPECT_TRUE(tab3->listMode());
    const std::optional<GradebookBackupFile::Backup> read = GradebookBackupFile::read(backup);
    ASSERT_TRUE(read);
    // The one subject row exports both classes' course grades.
    EXPECT_EQ(read->grades.size(), 2);

    // Delete takes the class and teacher of the subject's row, not the other class.
    tab3->doDelete3();
    // Delete mode lists subjects again, so the period is chosen anew and the subject ticked.
    choose(tab3->cboGradingPeriod3, "Fall(2012-09-01~2013-01-31)");
    tab3->tableSelectSubject3->item(0, 0)->setCheckState(Qt::Checked);
    // Answer 0 confirms the delete question.
    answers.answerAlert(0);
    tab3->doExportDelete3();
    // Only the course grade of class 7A is gone, and 8B stays.
    ASSERT_EQ(TovGradeSessionsXmlDatabase::sharedUI()->courseGradeList().size(), 1);
    EXPECT_EQ(TovGradeSessionsXmlDatabase::sharedUI()->courseGradeList().at(0).className(), "8B");

    // Read back: the period joins the period store, the deleted grade comes back, the other one
    // is asked about (and kept on No).
    answers.answerFile(backup);
    // Answer 1 is No on the question about the stored 8B grade; the deleted 7A grade is stored
    // without being asked about.
    answers.answerAlert(1);
    tab3->doImport3();
    EXPECT_EQ(answers.alertTexts().last(), "Do you want to save the changes to contents?");
    EXPECT_EQ(TovGradeSessionsXmlDatabase::sharedUI()->courseGradeList().size(), 2);
    // The backup carries its period, which the period store now holds under the title "Fall".
    EXPECT_TRUE(TovPeriodXmlDatabase::sharedUI()->periodByTitle("fall"));
    auto *tab2 = report.findChild<ReportCourseGradeTab *>("tab2");
    // The period joins tab2's combo at once, giving two entries.
    EXPECT_EQ(tab2->cboGradingPeriod2->count(), 2);
    // Yes replaces it, and the alert says where the course grades and their period went.
    answers.answerFile(backup);
    // This time answer 0, Yes, lets the file's grade replace the stored one.
    answers.answerAlert(0);
    tab3->doImport3();
    EXPECT_EQ(answers.alertTexts().last(), "Import was successful.");
    // Separators are made forward so the check for the two data files works on any platform.
    const QString told = QDir::fromNativeSeparators(answers.alerts().last().informativeText);
    EXPECT_TRUE(told.contains("Data/CourseGrade.xml") && told.contains("Data/Periods.xml")) << told.toStdString();
    // Return, Escape on that question, or its close box, end the import as No does: nothing
    // changes. The question names the course grade it would replace.
    const QByteArray gradesBefore = readFile(home() + "Data/CourseGrade.xml");
    // Each pass shows a real message box and dismisses it another way; every way must behave like
    // No.
    for (RealAlerts::Way way : {RealAlerts::Way::Return, RealAlerts::Way::Escape, RealAlerts::Way::CloseBox}) {
        RealAlerts real;
        real.leave(way);
        answers.answerFile(backup);
        tab3->doImport3();
        // seen() gives each shown box as its text and informative text joined by " | ", and
        // exactly one box is expected.
        EXPECT_EQ(real.seen(), QStringList{"Do you want to save the changes to contents? | Yes replaces the saved "
                                           "course grade of Maths, class 7A, teacher Kim Lee, grading period "
                                           "Fall(2012-09-01~2013-01-31) with the one in the file. No keeps it and "
                                           "stores nothing more of the file."});
        // No box may be left open after the import returns.
        EXPECT_EQ(real.stuck(), 0);
        // The stored course grades are byte for byte what they were before the import.
        EXPECT_EQ(readFile(home() + "Data/CourseGrade.xml"), gradesBefore);
    }

    // A file that is no backup, and one cut short, change nothing.
    const QString other = writeFile("other.gbd", "not a backup at all, but long enough to hold a head");
    // The file is long enough to be read as a head but does not hold a backup, so it is rejected
    // as the wrong file.
    answers.answerFile(other);
    tab3->doImport3();
    EXPECT_EQ(answers.alertTexts().last(), "Please choose the correct file");
    QByteArray cut = readFile(backup);
    // Cutting 100 bytes from the end leaves a head that reads but a body that does not.
    cut.chop(100);
    answers.answerFile(writeFile("cut.gbd", cut));
    tab3->doImport3();
    EXPECT_EQ(answers.alertTexts().last(), "The file cannot be read.");
    // Neither rejected file changed the two stored course grades.
    EXPECT_EQ(TovGradeSessionsXmlDatabase::sharedUI()->courseGradeList().size(), 2);
    // Nor does one whose first mark is no number: the alert says which.
    QByteArray nan = readFile(backup);
    // The four bytes are swapped in place, so the file keeps its length and only that one mark
    // differs.
    nan.replace(29 + 73 + 4 + 64 + 228 + 4 + 320, 4, QByteArray("\x00\x00\xc0\x7f", 4));
    const QByteArray storedBefore = readFile(home() + "Data/CourseGrade.xml");
    answers.answerFile(writeFile("nan.gbd", nan));
    tab3->doImport3();
    EXPECT_EQ(answers.alertTexts().last(), "The file cannot be read.");
    // Students and course grades are counted from 1 in this message.
    EXPECT_TRUE(answers.alerts().last().informativeText.contains("the mark of student 1 of course grade 1"))
        << answers.alerts().last().informativeText.toStdString();
    // A bad mark found during the read stores nothing, even for the records read before it.
    EXPECT_EQ(readFile(home() + "Data/CourseGrade.xml"), storedBefore);
}

// A rush quiz's deductions give a course grade below 0, points raised above a session's total one
// above 100: Save As writes them like any other.
TEST_F(CourseGradeTabsTest, CourseGradesBelowZeroOrAbove100AreSavedToABackup)
{
    // The three marks include one below 0 and one above 100, stored exactly as given, under class
    // 5A.
    storeFallGrade("5A", {{"S1", -99.9f}, {"S2", 150.0f}, {"S3", 87.5f}}, "F");
    ReportController report;
    auto *tab3 = report.findChild<ReportCourseGradeListTab *>("tab3");
    report.tabView->setCurrentWidget(tab3);
    report.show();
    choose(tab3->cboGradingPeriod3, "Fall(2012-09-01~2013-01-31)");

    // This test clicks the real buttons where the earlier one called the slots.
    QTest::mouseClick(tab3->btnSaveAs3, Qt::LeftButton);
    ASSERT_EQ(tab3->tableSelectSubject3->rowCount(), 1);
    tab3->tableSelectSubject3->item(0, 0)->setCheckState(Qt::Checked);
    const QString backup = home() + "fall.gbd";
    answers.answerFile(backup);
    QTest::mouseClick(tab3->btnExportDelete3, Qt::LeftButton);
    // On failure the informative text is printed, since it carries the reason.
    ASSERT_EQ(answers.alertTexts().last(), "Exported successfully.") << answers.alerts().last().informativeText.toStdString();

    const std::optional<GradebookBackupFile::Backup> read = GradebookBackupFile::read(backup);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->grades.size(), 1);
    QList<float> marks;
    for (const CourseGradeDetail &d : read->grades.at(0).allGradeDetails())
        marks << d.mark();
    // The marks come back exact and in the order they were stored, so the backup neither clamps
    // them nor reorders them.
    EXPECT_EQ(marks, (QList<float>{-99.9f, 150.0f, 87.5f}));
}

// The data folder stops answering (a share whose program died, a disk's input/output error) as
// the teacher deletes a subject's course grades and imports a backup: each says the disk's reason
// and the way on, deletes and stores nothing, and the subjects stay chosen; once the disk answers,
// Delete and the import go through.
TEST_F(CourseGradeTabsTest, ADeleteOrImportTheDiskDoesNotAnswerSaysTheDisksReasonAndGoesThroughAgain)
{
    // Puts the tab in delete mode, chooses the period and ticks its only subject when it is there.
    const auto chooseSubject = [](ReportCourseGradeListTab *tab3) {
        QTest::mouseClick(tab3->btnDelete3, Qt::LeftButton);
        choose(tab3->cboGradingPeriod3, "Fall(2012-09-01~2013-01-31)");
        // A run that counts the calls deletes it at the first Delete.
        if (QTableWidgetItem *subject = tab3->tableSelectSubject3->item(0, 0))
            subject->setCheckState(Qt::Checked);
    };
    // A non-empty child folder means this run is the child: it acts in that folder and writes its
    // observations with TracedRun::tell for the parent branch below to check, instead of asserting
    // itself.
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        // The stores are moved to the shared folder before anything is written, so the parent's
        // failing paths name these files.
        startOn(folder);
        storeFallGrade("7A", {{"S1", 87.5f}}, "B");
        ReportController report;
        auto *tab3 = report.findChild<ReportCourseGradeListTab *>("tab3");
        report.tabView->setCurrentWidget(tab3);
        report.show();
        // A backup is saved while the disk still answers, for the import after mark 1.
        choose(tab3->cboGradingPeriod3, "Fall(2012-09-01~2013-01-31)");
        QTest::mouseClick(tab3->btnSaveAs3, Qt::LeftButton);
        tab3->tableSelectSubject3->item(0, 0)->setCheckState(Qt::Checked);
        const QString backup = folder + "/fall.gbd";
        answers.answerFile(backup);
        QTest::mouseClick(tab3->btnExportDelete3, Qt::LeftButton);
        chooseSubject(tab3);
        QStringList told;
        // Mark 1 starts the window in which the listed calls on the data files fail.
        TracedRun::mark(folder, 1);
        answers.answerAlert(0);
        // This Delete runs inside the failing window, and the tab's mode and the subject's tick
        // are recorded after it.
        QTest::mouseClick(tab3->btnExportDelete3, Qt::LeftButton);
        const QTableWidgetItem *subject = tab3->tableSelectSubject3->item(0, 0);
        told << answers.alertTexts().last() << answers.alerts().last().informativeText
             << QStringLiteral("%1 %2").arg(tab3->listMode() ? "list" : tab3->btnExportDelete3->text(),
                                            subject && subject->checkState() == Qt::Checked ? "ticked" : "-");
        // Cancel leaves delete mode, so the import starts from the list.
        QTest::mouseClick(tab3->btnCancel3, Qt::LeftButton);
        answers.answerFile(backup);
        answers.answerAlert(0);
        // The alert count is taken first, so every alert the import raises can be joined into one
        // line.
        const qsizetype before = answers.alertTexts().size();
        QTest::mouseClick(tab3->btnImport3, Qt::LeftButton);
        told << answers.alertTexts().mid(before).join(" / ") << answers.alerts().last().informativeText;
        // The list after it, and the period chosen, say why they are empty; chosen again once the
        // disk answers, it lists the course grade.
        told << tab3->lblCourseGrades->text();
        // Choosing the period while the file is unreadable leaves the list empty and the label
        // explaining why.
        choose(tab3->cboGradingPeriod3, "Fall(2012-09-01~2013-01-31)");
        told << QStringLiteral("%1 %2").arg(tab3->tableSelectStudent3->rowCount()).arg(tab3->lblCourseGrades->text());
        // Mark 2 ends the failing window.
        TracedRun::mark(folder, 2);
        // setCurrentIndex to the index already chosen emits nothing, so activated is emitted by
        // hand to reload the list now that the disk answers.
        emit tab3->cboGradingPeriod3->activated(tab3->cboGradingPeriod3->currentIndex());
        told << QStringLiteral("%1 %2").arg(tab3->tableSelectStudent3->rowCount()).arg(tab3->lblCourseGrades->text());
        // With the disk back, the same Delete and import are done again and are expected to
        // succeed.
        chooseSubject(tab3);
        answers.answerAlert(0);
        QTest::mouseClick(tab3->btnExportDelete3, Qt::LeftButton);
        // The count after the delete, written as text, is the ninth line the parent checks.
        told << QString::number(TovGradeSessionsXmlDatabase::sharedUI()->courseGradeList().size());
        answers.answerFile(backup);
        QTest::mouseClick(tab3->btnImport3, Qt::LeftButton);
        told << answers.alertTexts().last();
        // Ten lines are written, one for each observation, and their order fixes the indexes the
        // parent reads.
        TracedRun::tell(folder, told.join('\n').toUtf8());
        return;
    }
    // Each error name runs the whole child scenario once, in a fresh folder.
    for (const char *error : {"ENOTCONN", "EIO"}) {
        SCOPED_TRACE(error);
        QTemporaryDir dir;
        // The canonical path is used so the paths handed to the failing run, and the one in the
        // expected note, match those the program reports.
        const QString folder = QFileInfo(dir.path()).canonicalFilePath() + "/home";
        // Only the two data files fail, and only in the calls named, with the given errno, between
        // the child's marks 1 and 2.
        const TracedRun::Outcome run = TracedRun::failingBetweenMarks(
            folder,
            {folder + "/Data/" + TovGradeSessionsXmlDatabase::kFileName, folder + "/Data/" + TovPeriodXmlDatabase::kFileName},
            {"openat", "newfstatat", "statx"}, error);
        // The child's output is printed on failure, since its own checks run there.
        ASSERT_TRUE(run.passed) << run.output.toStdString();
        // This proves the failure was really injected, so a passing run cannot come from calls
        // that never failed.
        ASSERT_TRUE(TracedRun::injected(run.trace));
        const QStringList told = QString::fromUtf8(TracedRun::told(folder)).split('\n');
        ASSERT_EQ(told.size(), 10) << told.join(" | ").toStdString();
        // The expected reason is the system's own text for the errno, decoded the way local
        // messages are.
        const QString reason = QString::fromLocal8Bit(std::strerror(std::string_view(error) == "EIO" ? EIO : ENOTCONN));
        // The first three lines hold the failed Delete: its alert, its reason and next step, and
        // the tab left in Delete mode with the subject still ticked.
        EXPECT_EQ(told[0], "The course grades could not be deleted.");
        EXPECT_TRUE(told[1].contains(reason) && told[1].endsWith("press Delete again once the disk or share answers."))
            << told[1].toStdString();
        // The tab stays in delete mode and the subject stays ticked, so pressing Delete again
        // retries.
        EXPECT_EQ(told[2], "Delete ticked");
        // No question whose answer the disk cannot carry out: its reason instead.
        EXPECT_EQ(told[3], "The course grades could not be saved.");
        EXPECT_TRUE(told[4].contains(reason) && told[4].endsWith("import it again once the disk or share answers."))
            << told[4].toStdString();
        // An unreadable store must not be described as an empty one.
        EXPECT_FALSE(told[4].contains("there are no course grades")) << told[4].toStdString();
        // The list's label names the file, the disk's reason and what to do.
        const QString note = "The course grades cannot be shown: the file of course grades cannot be read. " + folder +
                             "/Data/CourseGrade.xml: " + reason + ". Choose the grading period again once the disk "
                             "or share answers.";
        // The same note follows the import and the new choice of period, with zero rows listed.
        EXPECT_EQ(told[5], note);
        EXPECT_EQ(told[6], "0 " + note);
        // Once the disk answers, the reloaded list shows one course grade and clears the label.
        EXPECT_EQ(told[7], "1 ");
        // The retried Delete removes the one course grade.
        EXPECT_EQ(told[8], "0");
        // The retried import succeeds without a question, since the grade it restores is no longer
        // stored.
        EXPECT_EQ(told[9], "Import was successful.");
    }
}
