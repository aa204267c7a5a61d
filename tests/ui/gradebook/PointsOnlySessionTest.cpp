/*
 * Tests the points-only session editor (NewSubjectGradeController) and the import window
 * (ImportCourseGradeController) against a store seeded with a quiz and a graded "Lab report"
 * session of three students. SetUp writes the lab through TovCourseGradeXmlDatabase, keeps its
 * path in m_path, and reloads the shared fast-quiz cache; each test then builds a
 * ReportController, and row() picks the session out of it for the editor. Tests prove that nothing
 * was written by comparing the file's bytes before and after, make writes fail with AtomicFile
 * hooks, and answer alerts either through the fixture's DialogAnswers or through RealAlerts, which
 * acts on the message boxes actually shown.
 */
#include "GradebookUiFixture.h"
#include "support/ModalSteps.h"
#include "support/RealAlerts.h"

#include "core/gradebook/GradebookNameRecords.h"
#include "core/store/DataManager.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovCourseGradeXmlDatabase.h"
#include "core/store/TovFastQuizXmlDatabase.h"
#include "core/store/TovQuizXmlDatabase.h"
#include "core/store/TovWeightAndSessionTypeXmlDatabase.h"
#include "ui/controls/MyComboBox.h"
#include "ui/gradebook/GradebookWindows.h"
#include "ui/gradebook/ImportCourseGradeController.h"
#include "ui/gradebook/NewSubjectGradeController.h"
#include "ui/reports/ReportController.h"

#include <QDir>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A points-only session of 7A on 2012-10-10 and a quiz on 2012-10-01, listed in the Report window.
class PointsOnlySessionTest : public GradebookUiFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first: it seeds the class 7A and the subject Maths, which the lab
        // below refers to.
        GradebookUiFixture::SetUp();
        // Report hooks are cleared before any window exists so that none left over from an earlier
        // test acts here; TearDown clears them again.
        ReportController::resetHooks();
        GradebookWindows::install();
        QuizEntity quiz;
        quiz.setName("Quiz");
        quiz.setDate(QStringLiteral("2012-10-01T09:00:00"));
        quiz.setActionType("1");
        quiz.setClassName("7A");
        // EXPECT rather than ASSERT, so SetUp goes on to store the lab even if this write is
        // refused, and the failure is still reported.
        EXPECT_TRUE(TovQuizXmlDatabase().addQuizWithName("Quiz", quiz));
        // The lab is stored with an empty total mark; the first test expects the editor to show
        // 100 for it.
        QuizEntity graded = lab("");
        // The store reports the written file's path into m_path; tests later read that file to see
        // what a save wrote, or that it wrote nothing.
        EXPECT_TRUE(TovCourseGradeXmlDatabase().addQuizWithName("Lab", graded, &m_path));
        // The shared cache is reloaded after the write so that the new session file is among the
        // sessions it has parsed.
        TovFastQuizXmlDatabase::sharedFastQuiz()->reloadQuiz();
    }
    void TearDown() override
    {
        ReportController::resetHooks();
        // Clears any name-record source a test installed, before the base TearDown clears the
        // AtomicFile hook.
        GradebookNameRecords::install(nullptr);
        GradebookUiFixture::TearDown();
    }
    // Builds the lab session with the given total. The students are listed with the IDs "10", "2"
    // and "x" in that order, the reverse of the editor's sort by leading number (x counts as 0,
    // then 2, then 10), so the tests can see the sort take effect.
    static QuizEntity lab(const QString &total)
    {
        QuizEntity q;
        q.setName("Lab report");
        q.setDate(QStringLiteral("2012-10-10T10:00:00"));
        q.setActionType("1");
        q.setClassName("7A");
        q.setSubject("Maths");
        q.setTeacherName("Kim Lee");
        q.setSessionType("Lab");
        q.setTotalMark(total);
        // The first brace element is a std::tuple of three C strings, which fixes the type of the
        // whole initializer list; each student gets the last name Lee and its points as its total
        // mark.
        for (const auto &[id, first, points] : {std::tuple{"10", "Cy", "40"}, {"2", "Bo", "70"}, {"x", "Al", "5"}}) {
            StudentEntity s;
            s.setId(id);
            s.setFirstName(first);
            s.setLastName("Lee");
            s.setTotalMark(points);
            q.allStudents() << s;
        }
        return q;
    }
    // Another points-only session's file, "Essay.xml" in folder, as another installation exported
    // it; empty when it could not be made.
    static QString essayIn(const QString &folder)
    {
        // The essay is the lab renamed, with a total of 50: it has the same class and date, so
        // only its name and total tell it apart.
        QuizEntity other = lab("50");
        other.setName("Essay");
        QString written;
        const QString source = folder + "/Essay.xml";
        // The store writes the file into its own folder; the rename then moves it out to be an
        // import source. Either step failing gives an empty string, which the callers assert
        // against.
        if (!TovCourseGradeXmlDatabase().addQuizWithName("Essay", other, &written) || !QFile::rename(written, source))
            return QString();
        // The cache is reloaded because the store folder no longer holds the file just moved out
        // of it.
        TovFastQuizXmlDatabase::sharedFastQuiz()->reloadQuiz();
        return source;
    }
    // Returns the first element of the report's first table whose flag is 2, or a default element
    // if there is none; the editors are constructed from it.
    ReportTable1Element row() const
    {
        for (const ReportTable1Element &r : report->table1Array())
            if (r.flag() == 2)
                return r;
        return ReportTable1Element();
    }
    // Turns each row into "ID=points" from columns 0 and 2, so both order and values can be
    // compared in one list: the seeded lab reads x=5, 2=70, 10=40. It expects every row to have an
    // item in both columns.
    static QStringList points(QTableWidget *table)
    {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out << table->item(r, 0)->text() + "=" + table->item(r, 2)->text();
        return out;
    }
    // Built inside each test rather than in SetUp, so that a test can first set up files, such as
    // the essay, before the report reads the store.
    std::unique_ptr<ReportController> report = nullptr;
    QString m_path;
};
} // namespace

TEST_F(PointsOnlySessionTest, EditingChecksTheTotalsAndWritesTheTypeAsTyped)
{
    report = std::make_unique<ReportController>();
    NewSubjectGradeController editor(report.get(), row());
    editor.show();
    // The total field shows 100 even though the lab was stored with an empty total.
    EXPECT_EQ(editor.textTotalPoint->text(), "100");
    // Save stays disabled until something is changed.
    EXPECT_FALSE(editor.bntSave->isEnabled());
    // Sorted by the number the ID starts with; an ID without one counts as 0.
    EXPECT_EQ(points(editor.studentListTable), (QStringList{"x=5", "2=70", "10=40"}));
    EXPECT_EQ(editor.cmbClass->count(), 1);

    // Bo's points (row 1, currently 70) set to 101: more than the total of 100, so the edit is
    // refused with an alert.
    editCell(editor.studentListTable, 1, 2, "101");
    EXPECT_EQ(answers.alertTexts().last(), "Please enter the correct point .");
    // The refused editor is still open, so openEditor finds it, and Escape drops the typed value.
    QTest::keyClick(openEditor(editor.studentListTable), Qt::Key_Escape);
    // 100 equals the total and is accepted; this first real change enables Save.
    editCell(editor.studentListTable, 1, 2, "100");
    EXPECT_TRUE(editor.bntSave->isEnabled());
    // A total of 90, lower than Bo's 100, is refused when saving, and the field goes back to 100.
    editor.textTotalPoint->setText("90");
    editor.doSave();
    EXPECT_EQ(answers.alertTexts().last(), "Total Points should be higher than Student Points.");
    EXPECT_EQ(editor.textTotalPoint->text(), "100");

    // Index 0 counts as no subject: Save and Close is refused and the window stays open.
    editor.cmbSubject->setCurrentIndex(0);
    editor.doSaveAndClose();
    EXPECT_EQ(answers.alertTexts().last(), "Please Select a Subject .");
    EXPECT_TRUE(editor.isVisible());
    editor.cmbSubject->setCurrentIndex(1);

    // A type holding quotes is written as typed, and a new date moves the session.
    SessionTypeEntity type;
    // The name contains an apostrophe and double quotes, to show that it is written to the file
    // without being altered.
    type.setName("Teacher's \"lab\"");
    TovWeightAndSessionTypeXmlDatabase::sharedUI()->addSessionTypeWithData(type);
    // The type is added to the open editor's list by hand, because that list was filled before
    // this type was stored.
    editor.cmbType->addItem(type.name());
    editor.cmbType->setCurrentIndex(editor.cmbType->count() - 1);
    editor.datePicker->setDate(QDate(2012, 11, 20));
    // Saves a picture only when a picture folder is set, as the fixture's shoot() does.
    shoot(&editor, "points-only-editor");
    editor.doSave();
    EXPECT_EQ(answers.alertTexts().last(), "Successfully Edited.");
    // After the successful save nothing is left unsaved, so Save is disabled again.
    EXPECT_FALSE(editor.bntSave->isEnabled());
    // The session is read back from the same path, so a new date does not move its file.
    const std::optional<QuizEntity> saved = DataManager::getQuizAtPath(m_path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->sessionType(), "Teacher's \"lab\"");
    EXPECT_EQ(saved->totalMark(), "100");
    // Bo is second both in the stored order (Cy, Bo, Al) and in the shown order (x, 2, 10), so
    // this check holds whichever order the save keeps.
    EXPECT_EQ(saved->allStudents().at(1).totalMark(), "100");
    EXPECT_EQ(saved->allStudents().at(1).firstName(), "Bo");
    // The list's range now reaches the new date, and the session is selected again.
    EXPECT_EQ(report->lastestDate(), "2012-11-20");
    EXPECT_EQ(report->selectedRows().value(0).session(), "Lab report");
}

TEST_F(PointsOnlySessionTest, AFailedWriteIsToldAndAFailedSaveKeepsTheWindowOpen)
{
    report = std::make_unique<ReportController>();
    NewSubjectGradeController editor(report.get(), row());
    editor.show();
    // The bytes on disk before any change, to compare against after a failed save and after
    // closing with No.
    const QByteArray before = readFile(m_path);
    // x's points changed from 5 to 6, giving the editor an unsaved change to ask about.
    editCell(editor.studentListTable, 0, 2, "6");
    // Only writes to the lab's file fail; AtomicFile leaves the existing bytes in place.
    AtomicFile::setFailureHook([this](const QString &p) { return p == m_path; });
    answers.answerAlert(0); // Yes, save
    // Closing asks the question, tries the save, and when the save fails the window stays open.
    editor.close();
    EXPECT_TRUE(editor.isVisible());
    // The last two alerts must be the question followed by the failure, with no success alert
    // after them.
    EXPECT_EQ(answers.alertTexts().mid(answers.alertTexts().size() - 2),
              (QStringList{"Do you want to save the change?", "The session could not be saved."}));
    EXPECT_FALSE(answers.alertTexts().contains("Successfully Edited."));
    EXPECT_EQ(readFile(m_path), before);
    // The hook is lifted before closing, so that No really is the only reason nothing is written.
    AtomicFile::setFailureHook({});
    answers.answerAlert(1); // No: close without saving
    editor.doClose();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(readFile(m_path), before);
}

TEST_F(PointsOnlySessionTest, AnImportedFileNeverReplacesAnotherSessionsFile)
{
    report = std::make_unique<ReportController>();
    // A file from another installation named like the stored one, of another session.
    QuizEntity other = lab("50");
    other.setName("Essay");
    QTemporaryDir elsewhere;
    // The source file gets the same file name as the stored lab, so an import that kept the name
    // would land on the lab's file.
    const QString source = elsewhere.path() + "/" + QFileInfo(m_path).fileName();
    {
        QuizEntity copy = other;
        QString written;
        // Written through the store and then moved out of it, within its own block so that copy
        // and written go out of scope here.
        ASSERT_TRUE(TovCourseGradeXmlDatabase().addQuizWithName("Essay", copy, &written));
        ASSERT_TRUE(QFile::rename(written, source));
        TovFastQuizXmlDatabase::sharedFastQuiz()->reloadQuiz();
    }
    const QByteArray stored = readFile(m_path);
    ImportCourseGradeController importer(source, report.get());
    importer.show();
    EXPECT_EQ(importer.sessionName->text(), "Essay");
    EXPECT_EQ(importer.date->text(), "2012-10-10");
    EXPECT_EQ(importer.tableView->rowCount(), 3);
    shoot(&importer, "points-only-import");
    importer.doImport();
    EXPECT_EQ(answers.alertTexts().last(), "Import was successful.");
    // The lab's file is byte for byte as it was: the import did not overwrite it.
    EXPECT_EQ(readFile(m_path), stored);
    const QStringList files = DataManager::getCourseGradeFile().value_or(QStringList());
    // Two course-grade files now: the lab and the imported essay, stored under a file name of its
    // own.
    EXPECT_EQ(files.size(), 2) << files.join(", ").toStdString();
    // Said where it went, as every other save says.
    const QString told = answers.alerts().last().informativeText;
    // "The session is saved as " is 24 characters long, so mid(24) is the path; it is converted
    // from native separators before it is compared.
    const QString where = QDir::fromNativeSeparators(told.mid(24));
    // The path must differ from the source and hold the same bytes, which shows the file was
    // copied, not moved or rewritten.
    EXPECT_TRUE(told.startsWith("The session is saved as ") && where != source && readFile(where) == readFile(source))
        << told.toStdString();

    // The same header again is refused; nothing more is copied.
    ImportCourseGradeController again(source, report.get());
    again.doImport();
    // A second import with the same header is refused, and the file count stays at two.
    EXPECT_EQ(answers.alertTexts().last(), "The session already exists.");
    EXPECT_EQ(DataManager::getCourseGradeFile().value_or(QStringList()).size(), 2);
}

TEST_F(PointsOnlySessionTest, ACopyThatFailsRegistersNothing)
{
    report = std::make_unique<ReportController>();
    QTemporaryDir elsewhere;
    const QString source = essayIn(elsewhere.path());
    ASSERT_FALSE(source.isEmpty());
    // The number of parsed sessions before the import, to show afterwards that a failed copy adds
    // none.
    const qsizetype listed = TovFastQuizXmlDatabase::sharedFastQuiz()->allSessionXmlParsedResults().size();
    const QString folder = home() + "Data/CourseGrade/";
    // Every atomic write under the course-grade folder fails, so the import's copy cannot be made.
    AtomicFile::setFailureHook([folder](const QString &p) { return p.startsWith(folder); });
    ImportCourseGradeController importer(source, report.get());
    importer.doImport();
    EXPECT_EQ(answers.alertTexts().last(), "The session could not be imported.");
    // The failure alert carries a reason in its informative text.
    EXPECT_FALSE(answers.alerts().last().informativeText.isEmpty());
    EXPECT_EQ(TovFastQuizXmlDatabase::sharedFastQuiz()->allSessionXmlParsedResults().size(), listed);
}

// "Do you want to save the change?" comes up for real: Escape on it, or its close box, goes back
// to the editor with the points typed, whichever way out of the editor asked it.
TEST_F(PointsOnlySessionTest, EscapeOrTheCloseBoxOnTheQuestionKeepsThePointsTyped)
{
    report = std::make_unique<ReportController>();
    NewSubjectGradeController editor(report.get(), row());
    editor.show();
    editor.activateWindow();
    // Real message boxes need an active window, so the test waits for the editor to become active
    // before sending keys or clicks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    const QByteArray before = readFile(m_path);
    editCell(editor.studentListTable, 0, 2, "6");
    // For every way out of the editor that waysOut gives, the question is left once by Escape and
    // once by its close box; a new RealAlerts each round makes seen() count only that round's
    // alerts.
    for (const auto &wayOut : RealAlerts::waysOut(&editor, editor.bntClose)) {
        for (RealAlerts::Way way : {RealAlerts::Way::Escape, RealAlerts::Way::CloseBox}) {
            RealAlerts real;
            real.leave(way);
            wayOut();
            EXPECT_EQ(real.seen().size(), 1);
            EXPECT_TRUE(real.seen().value(0).startsWith("Do you want to save the change")) << real.seen().value(0).toStdString();
            EXPECT_EQ(real.stuck(), 0);
            EXPECT_TRUE(editor.isVisible());
            // The typed 6 is still in x's row after every round, so leaving the question never
            // drops the edit.
            EXPECT_EQ(points(editor.studentListTable), (QStringList{"x=6", "2=70", "10=40"}));
        }
    }
    EXPECT_EQ(readFile(m_path), before);
    RealAlerts real;
    // No at the question, then a real click on Close: the window closes without writing.
    real.click(1); // No
    QTest::mouseClick(editor.bntClose, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(readFile(m_path), before);
}

// A new title and total saved are no change left: Save and Close closes, and so do Close, Escape
// and the close box after a Save, without asking.
TEST_F(PointsOnlySessionTest, ATitleAndTotalSavedAreNotAskedAboutAgain)
{
    report = std::make_unique<ReportController>();
    // Three runs with a fresh editor on the same session: 0 uses Save and Close, 1 Save then
    // Escape, 2 Save then the close box.
    for (int way = 0; way < 3; ++way) {
        NewSubjectGradeController editor(report.get(), row());
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        QTest::mouseClick(editor.textSession, Qt::LeftButton);
        QTest::keyClick(editor.textSession, Qt::Key_A, Qt::ControlModifier);
        // The title is typed key by key after Ctrl+A, so the editor's own key handling sees it;
        // with way 1 it reads "Lab 1/2: report", including a slash and a colon.
        QTest::keyClicks(editor.textSession, QStringLiteral("Lab %1/2: report").arg(way));
        QTest::mouseClick(editor.textTotalPoint, Qt::LeftButton);
        QTest::keyClick(editor.textTotalPoint, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor.textTotalPoint, "120");
        RealAlerts real;
        // Only an OK for the success alert is queued, so the size check below fails if any save
        // question follows it.
        real.click(0); // OK on "Successfully Edited."
        if (way == 0) {
            QTest::mouseClick(editor.bntSaveAndClose, Qt::LeftButton);
        } else {
            QTest::mouseClick(editor.bntSave, Qt::LeftButton);
            if (way == 1)
                RealAlerts::pressEscape(&editor);
            else
                RealAlerts::closeBox(&editor);
        }
        ASSERT_EQ(real.seen().size(), 1) << way;
        EXPECT_TRUE(real.seen().first().startsWith("Successfully Edited.")) << way;
        EXPECT_FALSE(editor.isVisible()) << way;
        const std::optional<QuizEntity> saved = DataManager::getQuizAtPath(m_path);
        ASSERT_TRUE(saved);
        // The title is stored exactly as typed, slash and colon included.
        EXPECT_EQ(saved->name(), QStringLiteral("Lab %1/2: report").arg(way));
        EXPECT_EQ(saved->totalMark(), "120");
    }
}

// The close box and Escape leave the focus where it is: points still being typed in their cell,
// or a title being typed, count as edits there as they do for a click on Close.
TEST_F(PointsOnlySessionTest, PointsOrATitleStillBeingTypedAreAskedAboutByTheCloseBoxAndEscape)
{
    report = std::make_unique<ReportController>();
    const QByteArray before = readFile(m_path);
    {
        NewSubjectGradeController editor(report.get(), row());
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        // typeInCell leaves the cell's editor open, so the 6 has not been committed when the close
        // box is used.
        ASSERT_TRUE(typeInCell(editor.studentListTable, 0, 2, "6"));
        RealAlerts real;
        real.leave(RealAlerts::Way::Escape);
        RealAlerts::closeBox(&editor);
        // The close box asks the points question; Escape on it keeps the window open with x still
        // at 6.
        EXPECT_EQ(real.seen(), QStringList{"Do you want to save the change?"});
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(points(editor.studentListTable).first(), "x=6");
    }
    {
        NewSubjectGradeController editor(report.get(), row());
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        QTest::mouseClick(editor.textSession, Qt::LeftButton);
        QTest::keyClick(editor.textSession, Qt::Key_End);
        // End and then typing appends to the title without committing it.
        QTest::keyClicks(editor.textSession, " 2");
        RealAlerts real;
        real.leave(RealAlerts::Way::CloseBox);
        RealAlerts::pressEscape(&editor);
        // The title question is matched in the editor's own wording, with a blank before the
        // question mark.
        EXPECT_EQ(real.seen(), QStringList{"Do you want to save the change ?"});
        EXPECT_EQ(real.stuck(), 0);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.textSession->text(), "Lab report 2");
    }
    // Neither window wrote anything.
    EXPECT_EQ(readFile(m_path), before);
}

// A points-only session imported from the Report window: once the import's window goes, the keys
// are the Report window's again, not nowhere until a click.
TEST_F(PointsOnlySessionTest, AfterAnImportTheReportWindowHasTheKeys)
{
    QTemporaryDir elsewhere;
    // The essay file is made before the report is built, so the report starts from a store that no
    // longer holds it.
    const QString source = essayIn(elsewhere.path());
    ASSERT_FALSE(source.isEmpty());
    report = std::make_unique<ReportController>();
    report->show();
    report->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(report.get()));
    ModalSteps steps;
    // For each modal window shown, the step checks that it is the importer and clicks its Import
    // button; the ASSERT inside the lambda only returns from the lambda.
    steps.onEach({[](QWidget *w) {
        auto *importer = qobject_cast<ImportCourseGradeController *>(w);
        ASSERT_TRUE(importer);
        QTest::mouseClick(importer->btnImport, Qt::LeftButton);
    }});
    // The file dialog that the report's Import opens is answered with the essay's path.
    answers.answerFile(source);
    QTest::mouseClick(report->btnImport, Qt::LeftButton);
    // Fails if no modal window came up for the step to act on.
    ASSERT_TRUE(steps.allTaken());
    EXPECT_EQ(answers.alertTexts().last(), "Import was successful.");
    EXPECT_TRUE(QTest::qWaitForWindowActive(report.get()));
    ASSERT_TRUE(QApplication::focusWidget());
    // The widget that has the keys belongs to the report window, not to a window that has already
    // gone.
    EXPECT_EQ(QApplication::focusWidget()->window(), report.get());
}
