/*
 * Checks that each listed question whose first button deletes, overwrites or drops work answers
 * Return with its harmless button. questions() lists every such question as its expected text and
 * a function that builds the scene it is asked in: windows shown over seeded data in a folder of
 * its own. Scene::ask makes the last window ask, and Scene::changed reports whether what it guards
 * has changed. The one test walks the list, answers each scene first with Return and then with its
 * first button, expecting no change and then a change, and releases the scene's windows before the
 * next. Static state the scenes set, such as the device type, report hooks and roster windows, is
 * put back in SetUp and TearDown.
 */
#include "support/DialogAnswers.h"
#include "support/GradebookSeeds.h"
#include "support/PollixTest.h"
#include "support/RealAlerts.h"

#include "core/gradebook/GradebookNameRecords.h"
#include "core/keypad/DeviceController.h"
#include "core/roster/ImportItemsForStudent.h"
#include "core/store/PeriodEntity.h"
#include "core/store/QuizEntity.h"
#include "core/store/SubjectEntity.h"
#include "core/store/TeacherEntity.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovQuizXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "core/store/TovSubjectXmlDatabase.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "ui/authoring/QuestionInfoWindowController.h"
#include "ui/authoring/Questions.h"
#include "ui/authoring/QuestionsSettingWindowController.h"
#include "ui/authoring/StandardController.h"
#include "ui/authoring/StandardOutlineModel.h"
#include "ui/gradebook/CreateSubjectGradeReportController.h"
#include "ui/gradebook/GradebookWindows.h"
#include "ui/gradebook/SessionSelectController.h"
#include "ui/reports/ReportController.h"
#include "ui/controls/TovTableView.h"
#include "ui/roster/ClassSetController.h"
#include "ui/roster/ImportPreviewController.h"
#include "ui/roster/StudentManageController.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

// A question whose first button does what cannot be taken back, as the teacher meets it: the
// windows it is asked over (the last the one that asks), how the teacher comes to it there, and
// whether what it guards has changed.
struct Scene
{
    // Owns the scene's windows, the asking one last; it must outlive every call of ask and
    // changed, whose lambdas hold raw pointers into these windows.
    QList<std::shared_ptr<QWidget>> windows;
    // Called twice for each question, once for each answer, so it must ask afresh each time.
    std::function<void()> ask;
    // False before any answer; true once the guarded file, row or record has changed.
    std::function<bool()> changed;
};

struct Question
{
    QString text; // how the alert reads, its informative text after " | "
    // Called once per question, after the question's own folder has been started on.
    std::function<Scene()> open;
};

class SafeDefaultsTest : public PollixTest
{
protected:
    void SetUp() override
    {
        PollixTest::SetUp();
        // Report hooks are reset at both ends, so a test neither inherits any nor leaves any
        // behind.
        ReportController::resetHooks();
        GradebookWindows::install();
    }
    void TearDown() override
    {
        ReportController::resetHooks();
        GradebookNameRecords::install(nullptr);
        ClassSetController::rosterWindows() = {};
        // Name records, roster windows and the device type are static; a scene that set them would
        // otherwise reach the next test.
        DeviceController::ShareDeviceController()->setCurDeviceType(-1);
        PollixTest::TearDown();
    }

    template <typename W>
    static std::shared_ptr<W> shown(W *w)
    {
        // With delete-on-close off, only the returned shared_ptr deletes the window, so a close
        // during a scene leaves no dangling pointer and no second delete; the window is also made
        // active and waited on until exposed.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return std::shared_ptr<W>(w);
    }

    static QList<StudentEntity> students(const QList<int> &keypads)
    {
        QList<StudentEntity> out;
        // One student per keypad number, with ids S1, S2 and so on and names N1, N2 and so on in
        // list order, all in group 1; {4, 4} gives S1 and S2, both on keypad 4.
        for (int i = 0; i < keypads.size(); ++i) {
            StudentEntity s;
            s.setId(QStringLiteral("S%1").arg(i + 1));
            s.setFirstName(QStringLiteral("N%1").arg(i + 1));
            s.setDeviceNo(keypads.at(i));
            s.setGroupNo(1);
            out << s;
        }
        return out;
    }
    static int classOf(const QList<int> &keypads)
    {
        // Adds class 8C, puts the students in the roster and then in the class, and returns the
        // class number the store gave.
        const int no = TovClassXmlDatabase::sharedClassUI()->addClassWithName(QStringLiteral("8C"));
        EXPECT_TRUE(TovStudentRoster::sharedUI()->addSomeStudentsToRoster(students(keypads)));
        EXPECT_TRUE(TovClassXmlDatabase::sharedClassUI()->addSomeStudents(students(keypads), no));
        return no;
    }
    static QStringList idsInRoster()
    {
        QStringList out;
        // value_or gives an empty list when the roster returns none.
        for (const StudentEntity &s : TovStudentRoster::sharedUI()->getAllStudents().value_or(QList<StudentEntity>()))
            out << s.id();
        return out;
    }
    static std::shared_ptr<QuestionsSettingWindowController> editorWithPages(int pages)
    {
        // Device type 3 is set before the editor is made; each page comes from template 2, so a
        // scene with two pages shows any removal as a count other than 2.
        DeviceController::ShareDeviceController()->setCurDeviceType(3);
        auto editor = shown(new QuestionsSettingWindowController);
        for (int i = 0; i < pages; ++i)
            editor->AddTemplate(2);
        return editor;
    }

    // 7A Maths with Kim Lee, one exam of the period, and its course grade saved once.
    Scene courseGradeSavedOnce()
    {
        // Class 7A, subject Maths, teacher Kim Lee, and one exam in which S1 scores 8 of 10.
        const int classNo = TovClassXmlDatabase::sharedClassUI()->addClassWithName(QStringLiteral("7A"));
        SubjectEntity maths;
        maths.setName(QStringLiteral("Maths"));
        EXPECT_TRUE(TovSubjectXmlDatabase::sharedSubjectUI()->addSubjectWithData(maths));
        // Sets number 1 on this local copy, which the selection controller below is given.
        maths.setNo(1);
        TeacherEntity kim;
        kim.setFirstName(QStringLiteral("Kim"));
        kim.setLastName(QStringLiteral("Lee"));
        kim.setName(QStringLiteral("Kim Lee"));
        EXPECT_TRUE(TovTeacherXmlDatabase::sharedUI()->addTeacherWithData(kim));
        QuizEntity exam;
        exam.setName(QStringLiteral("Exam 1"));
        exam.setDate(QStringLiteral("2012-10-01T09:00:00"));
        exam.setStartTime(QStringLiteral("2012-10-01T09:00:00"));
        exam.setActionType(QStringLiteral("1"));
        exam.setClassName(QStringLiteral("7A"));
        exam.setSubject(QStringLiteral("Maths"));
        exam.setTeacherName(QStringLiteral("Kim Lee"));
        exam.setSessionType(QStringLiteral("Exam"));
        exam.setTotalMark(QStringLiteral("10"));
        QuestionEntity q;
        q.setQuNo(1);
        q.setMark(10);
        exam.allQuestions() << q;
        exam.allStudents() << students({1}).first();
        ResponseDataEntity a;
        a.setStudentID(QStringLiteral("S1"));
        a.setQuestionID(QStringLiteral("1"));
        a.setStudentPoint(QStringLiteral("8"));
        exam.allStudentsAns() << a;
        EXPECT_TRUE(TovQuizXmlDatabase().addQuizWithName(exam.name(), exam));
        PeriodEntity period;
        period.setNo(1);
        period.setTitle(QStringLiteral("Fall"));
        // The exam falls between the Fall period's bounds, so the selection finds it as its one
        // session.
        period.setDateFrom(QStringLiteral("2012-09-01"));
        period.setDateTo(QStringLiteral("2013-01-31"));
        WeightEntity weight;
        weight.setTitle(QStringLiteral("Main"));
        SessionTypeInWeight exams;
        exams.setSessionType(QStringLiteral("Exam"));
        exams.setIsSelect(true);
        // Exams are ticked in the weight and carry all 100 of it, so the exam counts toward the
        // grade.
        exams.setWeight(100);
        weight.sessionTypesInWeight() << exams;
        auto selection = std::make_shared<SessionSelectController>(
            weight, GradebookSeeds::twoLetterScale(QStringLiteral("Letters")), period, classNo, maths, 1);
        // One session is expected; the tick is guarded so that an empty list fails the EXPECT
        // without an out-of-range call.
        EXPECT_EQ(selection->sessionSelectArray().size(), 1);
        if (!selection->sessionSelectArray().isEmpty())
            selection->setTicked(0, true);
        // A first save through a controller that is dropped at once, so the record already exists
        // when the scene's own controller saves.
        CreateSubjectGradeReportController(selection.get()).doSave();
        auto again = std::make_shared<CreateSubjectGradeReportController>(selection.get());
        CreateSubjectGradeReportController *grade = again.get();
        // The selection stays in the scene because the grade controller was given a pointer to it;
        // a disabled Save button is the sign that the record was replaced.
        return Scene{{selection, again}, [grade] { grade->doSave(); }, [grade] { return !grade->btnSave->isEnabled(); }};
    }

    QList<Question> questions()
    {
        QList<Question> out;
        out << Question{QStringLiteral("Do you want to delete the selected sessions?"), [this] {
                            // Deleting sessions: a quiz file from the test data is put in the
                            // folder and the report's first row is selected; the change is the
                            // file's absence.
                            const QString file = put(QStringLiteral("Data/Quiz/Week 3.xml"),
                                                     testData(QStringLiteral("reports/student-session/input.xml")));
                            auto report = shown(new ReportController);
                            report->table1->selectRow(0);
                            ReportController *r = report.get();
                            return Scene{{report}, [r] { r->btnDelete->click(); },
                                         [file] { return !QFileInfo::exists(file); }};
                        }};
        // Deleting a question straight from the editor; the change is any question count other
        // than 2.
        out << Question{QStringLiteral("Pollix | Are you sure to delete this question?"), [] {
                            auto editor = editorWithPages(2);
                            QuestionsSettingWindowController *e = editor.get();
                            return Scene{{editor}, [e] { e->onDelQuestion(); },
                                         [e] { return e->bigQuestions->questions().size() != 2; }};
                        }};
        out << Question{QStringLiteral("Pollix | Are you sure to delete this question?"), [] {
                            auto editor = editorWithPages(2);
                            QuestionsSettingWindowController *e = editor.get();
                            // The same delete, reached from the question info window, a child of
                            // the editor, whose Delete button must be enabled for the scene to
                            // ask.
                            e->onQuestionInfo();
                            auto *info = e->findChild<QuestionInfoWindowController *>();
                            EXPECT_TRUE(info && info->btnDelete->isEnabled());
                            return Scene{{editor}, [info] { info->btnDelete->click(); },
                                         [e] { return e->bigQuestions->questions().size() != 2; }};
                        }};
        out << Question{QStringLiteral("\"kept.px\" already exists. Do you want to replace it?"), [this] {
                            const QString file = put(QStringLiteral("kept.px"), "the teacher's file");
                            auto editor = editorWithPages(1);
                            QuestionsSettingWindowController *e = editor.get();
                            // Save As onto an existing file: one file answer is queued for each
                            // call of ask, since each answer round asks once.
                            answers.answerFile(file);
                            answers.answerFile(file);
                            return Scene{{editor}, [e] { e->onSaveAs(); },
                                         [file] { return readFile(file) != "the teacher's file"; }};
                        }};
        out << Question{QStringLiteral("Are you sure to delete the student : S1"), [] {
                            DeviceController::ShareDeviceController()->setCurDeviceType(1);
                            classOf({1, 2});
                            auto editor = std::make_unique<StudentManageController>();
                            // The student editor is set up for an existing student of the
                            // two-student class and Cancel is clicked once; Delete on the same
                            // window then asks, and the change is S1 gone from the roster.
                            editor->setStudentToModify(1, 0);
                            editor->awakeFromNib();
                            auto e = shown(editor.release());
                            e->btnCancel->click();
                            StudentManageController *w = e.get();
                            return Scene{{e}, [w] { w->btnDelete->click(); },
                                         [] { return !idsInRoster().contains(QStringLiteral("S1")); }};
                        }};
        out << Question{QStringLiteral("Are you sure to delete this standard?"), [this] {
                            put(QStringLiteral("Template.xml"), testData(QStringLiteral("authoring/standards-round-trip/Template.xml")));
                            auto standards = std::make_unique<StandardController>();
                            standards->awakeFromNib();
                            auto s = shown(standards.release());
                            // The first child of the first top row is selected and the top row's
                            // child count recorded; the change is any other count.
                            const QModelIndex top = s->model->index(0, 0);
                            s->outlineView->setCurrentIndex(s->model->index(0, 0, top));
                            const int before = s->model->rowCount(top);
                            StandardController *w = s.get();
                            return Scene{{s},
                                         [w] { w->findChild<QPushButton *>(QStringLiteral("btnDelete"))->click(); },
                                         [w, before] { return w->model->rowCount(w->model->index(0, 0)) != before; }};
                        }};
        // Saving the course grade again over the record saved once.
        out << Question{QStringLiteral("Record already exists.Do you want to replace it?"),
                        [this] { return courseGradeSavedOnce(); }};
        out << Question{QStringLiteral("The device NO. in a class cannot be the same"), [] {
                            DeviceController::ShareDeviceController()->setCurDeviceType(1);
                            // Two students on keypad 4 in one class: OK asks, and the change is
                            // the class holding two students with different keypad numbers.
                            const int classNo = classOf({4, 4});
                            auto dialog = std::make_unique<ClassSetController>();
                            dialog->setClassNo(classNo);
                            dialog->awakeFromNib();
                            auto d = shown(dialog.release());
                            ClassSetController *w = d.get();
                            return Scene{{d}, [w] { w->doOk(); }, [classNo] {
                                             const QList<StudentEntity> in =
                                                 TovClassXmlDatabase::sharedClassUI()->getStudentListByClassNo(classNo);
                                             return in.size() == 2 && in.at(0).deviceNo() != in.at(1).deviceNo();
                                         }};
                        }};
        out << Question{QStringLiteral("Reading the file again drops the changes made in the preview."), [this] {
                            const QString csv = put(QStringLiteral("roster.csv"), "1,A1,Ann,Lee\r\n2,B2,Bo,Chan\r\n");
                            auto preview = shown(new ImportPreviewController(csv, ImportItemsForStudent().allImportItems()));
                            QAbstractItemModel *rows = preview->tvPreviewData->model();
                            // Cell (0, 2) of the preview is edited so that a reread has something
                            // to drop.
                            EXPECT_TRUE(rows->setData(rows->index(0, 2), QStringLiteral("Edited"), Qt::EditRole));
                            ImportPreviewController *p = preview.get();
                            return Scene{{preview},
                                         [p] {
                                             p->cboSeparator->setCurrentIndex(1);
                                             // setCurrentIndex does not emit activated, which Qt
                                             // emits only for a choice the user makes, so the
                                             // signal is emitted here to reach the preview's
                                             // handler.
                                             emit p->cboSeparator->activated(1);
                                         },
                                         [p] {
                                             // Counts as changed only when the separator has moved
                                             // off comma and the edit is gone; either one alone is
                                             // no change.
                                             return p->state().separator() != CSVOperator::Separator::Comma
                                                    && p->state().previewData().cell(0, 2) != QStringLiteral("Edited");
                                         }};
                        }};
        return out;
    }

    // Writes a file in the folder the program works in; returns its path.
    QString put(const QString &relativePath, const QByteArray &bytes) const
    {
        // Relative to m_folder, the folder started on for the current question; parent folders are
        // made first.
        const QString path = m_folder + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The QFile closes when f goes out of scope, so the bytes are written before the caller
        // reads the path.
        f.write(bytes);
        return path;
    }

    DialogAnswers answers;
    // Set for each question before its scene opens; put() writes under it.
    QString m_folder;
};

} // namespace

// Return on a question whose first button deletes, overwrites or drops what was typed presses the
// button that leaves everything as it is; the first button, pressed, does what it says.
TEST_F(SafeDefaultsTest, ReturnOnAQuestionThatChangesWhatCannotBeTakenBackChangesNothing)
{
    // Return, then the first button, on the question as the scene asks it; a step that fails ends
    // its question alone.
    const auto answer = [](const Question &question, Scene &scene) {
        // A scene already changed before any answer would make both checks below meaningless, so
        // the question stops here.
        ASSERT_FALSE(scene.changed());
        {
            // Scoped so that this RealAlerts, set to answer with Return, is gone before the next
            // one is made to click the first button.
            RealAlerts alerts;
            alerts.leave(RealAlerts::Way::Return);
            scene.ask();
            ASSERT_FALSE(alerts.seen().isEmpty());
            // Only the start of the first alert is compared, as many characters as the expected
            // text has.
            EXPECT_EQ(alerts.seen().first().left(question.text.size()), question.text);
            EXPECT_EQ(alerts.stuck(), 0);
            ASSERT_FALSE(scene.changed()) << "Return made the change";
        }
        RealAlerts alerts;
        // Button 0 is the first button, the one that does what cannot be taken back.
        alerts.click(0);
        scene.ask();
        ASSERT_FALSE(alerts.seen().isEmpty());
        EXPECT_EQ(alerts.seen().first().left(question.text.size()), question.text);
        EXPECT_TRUE(scene.changed()) << "the first button made no change";
    };
    int n = 0;
    for (const Question &question : questions()) {
        SCOPED_TRACE(question.text.toStdString());
        // Each question over a data folder of its own, as after a start on it.
        m_folder = home() + QStringLiteral("folder-%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(m_folder));
        startOn(m_folder);
        Scene scene = question.open();
        answer(question, scene);
        // The asking window goes before the windows it was opened over.
        while (!scene.windows.isEmpty())
            scene.windows.removeLast();
    }
}
