// Every window that holds edits the teacher typed is left the same ways (Escape, the close box,
// its own Cancel or Close button), and every one of them asks first: keeping on editing leaves
// the window up with the edit, dropping the edits closes it.

#include "support/DialogAnswers.h"
#include "support/PollixTest.h"
#include "support/RealAlerts.h"
#include "support/EventWait.h"
#include "support/ModalDriver.h"
#include "support/WindowOnScreen.h"
#include "support/XvfbRun.h"

#include "core/authoring/ExamPaperInfo.h"
#include "core/authoring/StandardTree.h"
#include "core/roster/ImportItemsForStudent.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "platform/desktop/XTestEventSink.h"
#include "ui/app/LoginSetCtrl.h"
#include "ui/authoring/TitleSetController.h"
#include "ui/authoring/StandardController.h"
#include "ui/authoring/StandardOutlineModel.h"
#include "ui/authoring/StandardSettingController.h"
#include "ui/controls/PollixAlert.h"
#include "ui/reports/CreateNewSessionController.h"
#include "ui/roster/ClassEditController.h"
#include "ui/roster/GroupOutlineModel.h"
#include "ui/roster/GroupStudentManualController.h"
#include "ui/roster/ImportPreviewController.h"
#include "ui/roster/StudentManageController.h"
#include "ui/roster/SubjectEditController.h"
#include "ui/roster/TeacherEditController.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// One window that can hold edits: how to open it with an edit typed, whether the edit is still
// there, which button leaves it, and which answers of its question keep or drop the edit.
struct HeldWindow
{
    // Joined with the number of the way into each failure message, so a failure names the window
    // and how it was left.
    QString name;
    // Each call builds a new window, already shown and exposed with the edit typed; the caller
    // owns it, so every way of leaving starts from a window of its own.
    std::function<std::unique_ptr<QWidget>()> openWithEdit;
    // Casts the widget back to its own controller type, so it may only be given the widget
    // returned by the same entry's openWithEdit.
    std::function<bool(QWidget *)> editKept;
    // Object name that leave() looks up with findChild<QPushButton>; the names differ per window
    // and are used exactly as the windows spell them.
    QString leaveButton;
    // Index of the question's button queued before the first leave; afterwards the window must
    // still be visible and the edit still in it.
    int keepEditing;
    // Index queued before the second leave, after which the window must be hidden; a value of 0
    // also marks a question whose first button drops the edits, the only kind on which Return is
    // tried.
    int dropEdits;
};

// Printed as int(way) in the messages: 0 is Escape, 1 the close box, 2 the leave button.
enum class Way { Escape, CloseBox, LeaveButton };

// SetUp seeds one class of three students and two files, windows() builds the table of windows
// from them, and leave() takes one way out of a window.
class UnsavedEditsTest : public PollixTest
{
protected:
    void SetUp() override
    {
        // Runs before the fixture adds its own class, students and files, so they are added on top
        // of what the base prepares.
        PollixTest::SetUp();
        // Kept for the manual grouping window, which groups this class.
        classNo = TovClassXmlDatabase::sharedClassUI()->addClassWithName(QStringLiteral("8C"));
        QList<StudentEntity> students;
        // All three students start in group 1, so after one is dragged into group 2 the grouping
        // window shows 2 and 1.
        for (int i = 1; i <= 3; ++i) {
            StudentEntity s;
            s.setId(QStringLiteral("S%1").arg(i));
            s.setFirstName(QStringLiteral("N%1").arg(i));
            s.setDeviceNo(i);
            s.setGroupNo(1);
            students << s;
        }
        // A fatal failure in SetUp stops the test before its body runs.
        ASSERT_TRUE(TovStudentRoster::sharedUI()->addSomeStudentsToRoster(students));
        ASSERT_TRUE(TovClassXmlDatabase::sharedClassUI()->addSomeStudents(students, classNo));
        writeFile(QStringLiteral("Template.xml"), testData(QStringLiteral("authoring/standards-round-trip/Template.xml")));
        // Two CRLF rows, so the import preview opens with 2 rows and holds 3 once the test adds
        // one.
        csv = writeFile(QStringLiteral("roster.csv"), "1,A1,Ann,Lee\r\n2,B2,Bo,Chan\r\n");
    }

    // Types into a field the way the teacher does: focus, then keys.
    static void type(QWidget *field, const QString &text)
    {
        // The focus also decides where leave() sends Escape.
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    static void show(QWidget *w)
    {
        w->show();
        // Makes the window active so that QApplication::focusWidget() and key events belong to it.
        QApplication::setActiveWindow(w);
        // A failure here returns only from this helper; the caller carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    // Builds a fresh list on each call; the entries that capture this use answers, csv, classNo
    // and the standards member of the fixture.
    QList<HeldWindow> windows()
    {
        QList<HeldWindow> out;
        out << HeldWindow{QStringLiteral("student editor"),
                          [] {
                              auto e = std::make_unique<StudentManageController>();
                              // The student is set before awakeFromNib, the same order the test
                              // without edits uses.
                              e->setStudentToModify(0, 0);
                              e->awakeFromNib();
                              show(e.get());
                              type(e->textStudentFirstName, QStringLiteral("Ann"));
                              return std::unique_ptr<QWidget>(std::move(e));
                          },
                          [](QWidget *w) {
                              return static_cast<StudentManageController *>(w)->textStudentFirstName->text() == "Ann";
                          },
                          QStringLiteral("btnClose"), 2, 1};
        // The edit here is a deletion, and the question that counts is the one the window asks
        // when it is left with that deletion unsaved.
        out << HeldWindow{QStringLiteral("standards window"),
                          [this] {
                              auto s = std::make_unique<StandardController>();
                              s->awakeFromNib();
                              show(s.get());
                              const QModelIndex top = s->model->index(0, 0);
                              s->outlineView->setCurrentIndex(s->model->index(0, 0, top));
                              // Queued before the click because the delete button asks its own
                              // question; editKept then reads the enabled Save button as the sign
                              // of an unsaved change.
                              answers.answerAlert(0); // yes, delete it
                              s->findChild<QPushButton *>(QStringLiteral("btnDelete"))->click();
                              return std::unique_ptr<QWidget>(std::move(s));
                          },
                          [](QWidget *w) { return static_cast<StandardController *>(w)->btnSave->isEnabled(); },
                          QStringLiteral("btnClose"), 1, 0};
        out << HeldWindow{QStringLiteral("standard settings"),
                          [this] {
                              // Held in the fixture so the controller that supplies topNode()
                              // outlives this lambda; each call replaces the previous one.
                              standards = std::make_unique<StandardController>();
                              standards->awakeFromNib();
                              auto s = std::make_unique<StandardSettingController>();
                              s->setNodeToAdd(standards->topNode());
                              s->awakeFromNib();
                              show(s.get());
                              type(s->textCode, QStringLiteral("ART.1"));
                              return std::unique_ptr<QWidget>(std::move(s));
                          },
                          [](QWidget *w) { return static_cast<StandardSettingController *>(w)->textCode->text() == "ART.1"; },
                          QStringLiteral("btnClose"), 1, 0};
        out << HeldWindow{QStringLiteral("import preview"),
                          [this] {
                              // Opens the preview on the two-row CSV written in SetUp.
                              auto p = std::make_unique<ImportPreviewController>(csv, ImportItemsForStudent().allImportItems());
                              show(p.get());
                              QTest::mouseClick(p->btnAdd, Qt::LeftButton);
                              // The new row's first cell is being edited: the number goes in.
                              QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
                              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                              // After Return the focus goes back to the table, so the focus widget
                              // that leave() sends Escape to lies inside this window.
                              p->tvPreviewData->setFocus();
                              return std::unique_ptr<QWidget>(std::move(p));
                          },
                          [](QWidget *w) {
                              return static_cast<ImportPreviewController *>(w)->state().previewData().numOfRows() == 3;
                          },
                          QStringLiteral("btnCancel"), 1, 0};
        out << HeldWindow{QStringLiteral("new session"),
                          [] {
                              // The same window serves the next entry, which switches to its
                              // second tab.
                              auto n = std::make_unique<CreateNewSessionController>(nullptr, 3);
                              show(n.get());
                              type(n->textSession, QStringLiteral("Quiz 1"));
                              return std::unique_ptr<QWidget>(std::move(n));
                          },
                          [](QWidget *w) { return static_cast<CreateNewSessionController *>(w)->textSession->text() == "Quiz 1"; },
                          QStringLiteral("btnClose1"), 2, 1};
        out << HeldWindow{QStringLiteral("points-only form"),
                          [] {
                              auto n = std::make_unique<CreateNewSessionController>(nullptr, 3);
                              show(n.get());
                              // Switched first so that the field typed into and the leave button
                              // belong to the shown tab, which has its own field and close button.
                              n->tabForms->setCurrentIndex(1);
                              type(n->textSession2, QStringLiteral("Lab report"));
                              return std::unique_ptr<QWidget>(std::move(n));
                          },
                          [](QWidget *w) {
                              return static_cast<CreateNewSessionController *>(w)->textSession2->text() == "Lab report";
                          },
                          QStringLiteral("bntClose"), 2, 1};
        out << HeldWindow{QStringLiteral("class editor"),
                          [] {
                              auto c = std::make_unique<ClassEditController>();
                              c->awakeFromNib();
                              show(c.get());
                              type(c->textClassName, QStringLiteral("9B"));
                              return std::unique_ptr<QWidget>(std::move(c));
                          },
                          [](QWidget *w) { return static_cast<ClassEditController *>(w)->textClassName->text() == "9B"; },
                          QStringLiteral("btnCancel"), 1, 0};
        out << HeldWindow{QStringLiteral("teacher editor"),
                          [] {
                              auto t = std::make_unique<TeacherEditController>();
                              t->awakeFromNib();
                              show(t.get());
                              type(t->textFirstName_Add, QStringLiteral("Ann"));
                              return std::unique_ptr<QWidget>(std::move(t));
                          },
                          [](QWidget *w) { return static_cast<TeacherEditController *>(w)->textFirstName_Add->text() == "Ann"; },
                          QStringLiteral("btnCancel"), 1, 0};
        out << HeldWindow{QStringLiteral("login setup"),
                          [] {
                              auto l = std::make_unique<LoginSetCtrl>();
                              show(l.get());
                              type(l->textNewUserName, QStringLiteral("head"));
                              return std::unique_ptr<QWidget>(std::move(l));
                          },
                          [](QWidget *w) { return static_cast<LoginSetCtrl *>(w)->textNewUserName->text() == "head"; },
                          QStringLiteral("btnClose"), 1, 0};
        out << HeldWindow{QStringLiteral("manual grouping"),
                          [this] {
                              auto g = std::make_unique<GroupStudentManualController>();
                              // The class and the number of groups are set before awakeFromNib, as
                              // with the other controllers.
                              g->setClassToGroup(classNo, QStringLiteral("8C"));
                              g->setNumOfGroup(2);
                              g->awakeFromNib();
                              show(g.get());
                              // What a drag of the first student into group 2 drops there.
                              GroupOutlineModel *model = g->model();
                              const QModelIndex group1 = model->index(0, 0), group2 = model->index(1, 0);
                              // mimeData returns an object the caller owns, hence the unique_ptr;
                              // dropping it into group 2 at row 0 follows the path a finished drag
                              // takes, without a pointer.
                              std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(0, 0, group1)}));
                              model->dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, group2);
                              return std::unique_ptr<QWidget>(std::move(g));
                          },
                          [](QWidget *w) {
                              GroupOutlineModel *model = static_cast<GroupStudentManualController *>(w)->model();
                              // Three students in group 1 before the move; after it, 2 stay in
                              // group 1 and 1 is in group 2.
                              return model->rowCount(model->index(0, 0)) == 2 && model->rowCount(model->index(1, 0)) == 1;
                          },
                          QStringLiteral("btnClose"), 1, 0};
        return out;
    }

    static void leave(QWidget *w, Way way, const QString &button)
    {
        switch (way) {
        case Way::Escape: {
            // The key goes where the teacher's keys go: the focused control, which passes it on.
            QWidget *focus = QApplication::focusWidget();
            // When nothing in w has the focus, or the focus lies in another window, the key goes
            // to w itself.
            QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Escape);
            break;
        }
        case Way::CloseBox:
            // close() sends a close event as the close box does, so the window can ask and ignore
            // it.
            w->close();
            break;
        case Way::LeaveButton:
            QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);
            break;
        }
    }

    // Records each question the windows ask and answers it with the index queued beforehand; the
    // tests count its alerts().
    DialogAnswers answers;
    int classNo = 0;
    QString csv;
    // Owned here for the standard settings entry, see above.
    std::unique_ptr<StandardController> standards;
};

} // namespace

// Ten windows times three ways: thirty runs, each expecting exactly two questions, one answered to
// keep and one to drop.
TEST_F(UnsavedEditsTest, EveryWayOutOfEveryWindowWithEditsAsks)
{
    for (const HeldWindow &held : windows()) {
        for (Way way : {Way::Escape, Way::CloseBox, Way::LeaveButton}) {
            const QString where = QStringLiteral("%1, way %2").arg(held.name).arg(int(way));
            std::unique_ptr<QWidget> w = held.openWithEdit();
            ASSERT_TRUE(w->isVisible()) << where.toStdString();
            ASSERT_TRUE(held.editKept(w.get())) << where.toStdString();
            // The recorded alerts pile up across runs, so each run counts from this baseline.
            const qsizetype asked = answers.alerts().size();

            // Queued before leaving because the question comes up inside leave().
            answers.answerAlert(held.keepEditing);
            leave(w.get(), way, held.leaveButton);
            EXPECT_EQ(answers.alerts().size(), asked + 1) << where.toStdString();
            EXPECT_TRUE(w->isVisible()) << where.toStdString();
            EXPECT_TRUE(held.editKept(w.get())) << where.toStdString();

            answers.answerAlert(held.dropEdits);
            leave(w.get(), way, held.leaveButton);
            EXPECT_EQ(answers.alerts().size(), asked + 2) << where.toStdString();
            // The second answer drops the edits, so this time the same way out must close the
            // window.
            EXPECT_FALSE(w->isVisible()) << where.toStdString();
        }
    }
}

TEST_F(UnsavedEditsTest, AWindowWithoutEditsGoesWithoutAQuestion)
{
    StudentManageController e;
    e.setStudentToModify(0, 0);
    e.awakeFromNib();
    show(&e);
    // Sent to the window itself; with no edit there must be no question at all.
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
    StandardController s;
    s.awakeFromNib();
    show(&s);
    s.close();
    EXPECT_FALSE(s.isVisible());
    // Neither window asked anything.
    EXPECT_TRUE(answers.alerts().isEmpty());
}

// The question comes up for real and the teacher presses Escape on it, or its close box: that is
// the way back to the window, whatever the question's buttons (Yes and No alone, or a third to
// keep editing): the window stays with the edit. Only a button of the question leaves. Return on
// a question whose first button drops the edits ("Are you sure to quit without saving?") keeps
// them too; where the first button saves, Return saves.
TEST_F(UnsavedEditsTest, EscapeOrTheCloseBoxOnTheQuestionGoesBackToTheWindowWithTheEdits)
{
    // One window per entry stays open through all its attempts, so the edit must survive each of
    // them.
    for (const HeldWindow &held : windows()) {
        std::unique_ptr<QWidget> w = held.openWithEdit();
        // True for seven of the ten entries; the student editor and both session forms drop with
        // button 1, so their first button keeps the edits and Return is not tried on them.
        const bool firstDrops = held.dropEdits == 0;
        for (Way way : {Way::Escape, Way::CloseBox, Way::LeaveButton}) {
            for (RealAlerts::Way onAlert : {RealAlerts::Way::Escape, RealAlerts::Way::CloseBox, RealAlerts::Way::Return}) {
                if (onAlert == RealAlerts::Way::Return && !firstDrops)
                    continue;
                const QString where = QStringLiteral("%1, way %2, alert left by %3").arg(held.name).arg(int(way)).arg(int(onAlert));
                // Lets the question come up for real and leaves it by the way given, instead of
                // answering it by index.
                RealAlerts real;
                real.leave(onAlert);
                leave(w.get(), way, held.leaveButton);
                // Exactly one question per leave, and none left open.
                EXPECT_EQ(real.seen().size(), 1) << where.toStdString();
                EXPECT_EQ(real.stuck(), 0) << where.toStdString();
                EXPECT_TRUE(w->isVisible()) << where.toStdString();
                EXPECT_TRUE(held.editKept(w.get())) << where.toStdString();
            }
        }
        // Ends the window by pressing its drop button for real, so the loop leaves no window or
        // question behind.
        RealAlerts real;
        real.click(held.dropEdits);
        leave(w.get(), Way::LeaveButton, held.leaveButton);
        EXPECT_FALSE(w->isVisible()) << held.name.toStdString();
        EXPECT_EQ(real.stuck() + real.unanswered(), 0) << held.name.toStdString();
    }
}

// An editor opened modal over a window, as the program opens it, and left through its question
// under a window manager: the manager hands the keys from the question to the editor, which goes
// too, and about one time in two they went to no window at all (Alt+F did nothing, typing landed
// nowhere). They come back to the window under the editor, each time, where typing lands.
TEST_F(UnsavedEditsTest, UnderAWindowManagerTheKeysComeBackFromAnEditorLeftThroughItsQuestion)
{
    // Runs the named test in a child process on a 1024 x 768 virtual screen; 0 is that process's
    // exit status on success.
    EXPECT_EQ(XvfbRun::run(QStringLiteral("UnsavedEditsTest.OnX11TheKeysComeBackFromAnEditorLeftThroughItsQuestion"),
                           {QSize(1024, 768), true}),
              0);
}

// Run on a private Xvfb with openbox by UnderAWindowManagerTheKeysComeBackFromAnEditorLeftThroughItsQuestion.
TEST_F(UnsavedEditsTest, OnX11TheKeysComeBackFromAnEditorLeftThroughItsQuestion)
{
    // The test-wide responder would answer questions before they reach the screen; it is cleared
    // so they come up for real.
    const DialogHooks::AlertResponder answering = DialogHooks::alertResponder();
    DialogHooks::setAlertResponder({});
    // Restores the responder on every way out of the test, including a failed ASSERT.
    const auto answeringAgain = qScopeGuard([&] { DialogHooks::setAlertResponder(answering); });
    const auto waitFor = [](const std::function<bool()> &done) { return QTest::qWaitFor(done, kEventWaitMs); };
    // Asks about the widget's native window through WindowOnScreen, not about Qt's focus widget.
    const auto hasKeys = [](const QWidget *w) { return WindowOnScreen::hasKeys(w->windowHandle()); };
    XTestEventSink pointer;
    const auto click = [&](QWidget *on, QPoint at = {}) {
        // Local points are moved into the window's rect as the server sees it; a null point means
        // the centre, so local (0, 0) cannot be asked for.
        at = WindowOnScreen::serverRectOf(on).topLeft() + (at.isNull() ? on->rect().center() : at);
        pointer.moveTo(at);
        pointer.button(InputEventSink::Button::Left, true, at);
        pointer.button(InputEventSink::Button::Left, false, at);
    };
    // A key pressed once a field in (or of) within has the keys lands there.
    const auto typed = [&](const char *key, QWidget *within) {
        // QPointer reads null if the field is destroyed while waiting.
        QPointer<QLineEdit> field;
        if (!waitFor([&] {
                field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                return field && (field == within || within->isAncestorOf(field));
            }))
            return false;
        const QString before = field->text();
        WindowOnScreen::pressKey(key);
        // Only a change of the field's text proves the key landed there.
        return waitFor([&] { return field && field->text() != before; });
    };
    // Tab moves the focus one button on and space presses the button that then has it.
    const auto yes = [](QDialog *) {
        WindowOnScreen::pressKey("Tab");
        WindowOnScreen::pressKey("space");
    };
    ExamPaperInfo set;
    set.setArrayQuestionsInfo({QuestionSetView::createTemplate(2, QSizeF(800, 600))});
    const QString questionFile = home() + QStringLiteral("Unit1.px");
    // The title editor below is opened on this file.
    ASSERT_TRUE(set.writeToFile(questionFile));
    // Each editor as the program opens it, with an edit and a way out as the teacher takes them, and
    // the answer that ends it.
    struct Editor
    {
        // Builds the editor as a child of the window passed in.
        std::function<QDialog *(QWidget *under)> open;
        // True only when the edit was typed; the way out is then taken.
        std::function<bool(QDialog *)> editAndLeave;
        // Text the question must show; compared with what the handler read.
        QString question;
        // Presses the button that ends the question and the editor.
        std::function<void(QDialog *)> answer;
    };
    const QList<Editor> editors = {
        {[](QWidget *under) { return new SubjectEditController(under); },
         [&](QDialog *d) { return typed("k", d) && (WindowOnScreen::pressKey("Escape"), true); },
         QStringLiteral("Are you sure to quit without saving?"), yes},
        {[&](QWidget *under) {
             auto *t = new TitleSetController(under);
             t->setFilePath(questionFile);
             return t;
         },
         [&](QDialog *d) {
             QLineEdit *memo = static_cast<TitleSetController *>(d)->txtMemo;
             click(memo);
             // The comma operator makes the click run after a successful type while the result
             // stays true.
             return typed("m", memo) && (click(d->findChild<QPushButton *>(QStringLiteral("btnCancel"))), true);
         },
         QStringLiteral("Do you want to save the changes?"), [&](QDialog *alert) { click(alert->findChild<QPushButton *>("alertButton1")); }},
        {[&](QWidget *under) { return new ImportPreviewController(csv, ImportItemsForStudent().allImportItems(), under); },
         [&](QDialog *d) {
             QTableView *table = static_cast<ImportPreviewController *>(d)->tvPreviewData;
             // Clicking the cell at row 0, column 2 must open a line editor inside the table,
             // which typed() waits for.
             click(table->viewport(), table->visualRect(table->model()->index(0, 2)).center());
             return typed("z", table) && (click(static_cast<ImportPreviewController *>(d)->btnCancel), true);
         },
         QStringLiteral("Are you sure to quit without importing?"), yes},
    };

    // A line edit as the window under the editors, so typing into it shows that the keys came
    // back.
    QLineEdit under;
    under.setObjectName(QStringLiteral("under"));
    under.resize(640, 480);
    under.show();
    ASSERT_TRUE(WindowOnScreen::settled(&under));
    constexpr int kRounds = 8; // a fault met one time in two shows in eight rounds all but once in 256
    for (const Editor &e : editors) {
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE(testing::Message() << e.question.toStdString() << ", round " << round);
            // A new editor each round, child of under and deleted when the round ends.
            const std::unique_ptr<QDialog> editor(e.open(&under));
            QString asked;
            bool edited = false;
            {
                // Whatever goes wrong, the question and the editor end, and the test with them.
                ModalDriver modals;
                modals.on(editor->objectName(), [&](QWidget *) {
                    if (WindowOnScreen::settled(editor.get()) && waitFor([&] { return hasKeys(editor.get()); }))
                        edited = e.editAndLeave(editor.get());
                    // Rejecting a still open editor lets exec return even when the edit failed.
                    if (!waitFor([&] { return !editor->isVisible(); }))
                        editor->reject();
                });
                modals.on(QStringLiteral("PollixAlert"), [&](QWidget *w) {
                    auto *alert = static_cast<PollixAlert *>(w);
                    // Kept for the check after the round.
                    asked = alert->text();
                    if (WindowOnScreen::settled(alert) && waitFor([&] { return hasKeys(alert); }))
                        e.answer(alert);
                    if (!waitFor([&] { return !alert->isVisible(); }))
                        alert->reject();
                });
                // The title editor opens through its own runModal; the others through exec.
                if (auto *title = qobject_cast<TitleSetController *>(editor.get()))
                    title->runModal();
                else
                    editor->exec();
            }
            // The edit was typed, the expected question came up, and the editor is gone.
            ASSERT_TRUE(edited && asked == e.question && !editor->isVisible()) << asked.toStdString();
            ASSERT_TRUE(waitFor([&] { return hasKeys(&under); })) << "Qt has the keys on "
                << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName().toStdString() : "no window");
            // Emptied so that typed() sees the new key change the text.
            under.clear();
            ASSERT_TRUE(typed("x", &under)) << "typing landed nowhere";
        }
    }
}
