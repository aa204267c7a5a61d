/*
 * Drives the class, subject, teacher and student editors through their widgets as a user would,
 * then checks the stores, the files under home(), the alerts and the notifications. The fixture
 * installs a FakeGradebook before each test and removes it afterwards, so every record delete an
 * editor asks for lands in its list as "owner:name". DialogAnswers records each alert an editor
 * raises and can be told which button to press. Each test sets the index on a controller before
 * awakeFromNib. Several tests edit the data files directly to act as another program working
 * alongside Pollix.
 */
#include "core/gradebook/GradebookNameRecords.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "core/store/TovSubjectXmlDatabase.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "platform/disk/AtomicFile.h"
#include "platform/base/NotificationCenter.h"
#include "support/DialogAnswers.h"
#include "support/PollixTest.h"
#include "RosterWindowTest.h"
#include "ui/controls/AddressTextView.h"
#include "ui/roster/ClassEditController.h"
#include "ui/roster/GenderMatrix.h"
#include "ui/roster/StudentManageController.h"
#include "ui/roster/SubjectEditController.h"
#include "ui/roster/TeacherEditController.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>


namespace {
// Records what the editors ask the gradebook to delete.
struct FakeGradebook : GradebookNameRecords
{
    // Each entry is the owner as an int, a colon and the name; the tests expect 0 for a class, 1
    // for a subject and 2 for a teacher.
    QStringList deleted;
    // Ignores the error out-parameter and always reports success, so a delete never fails on the
    // gradebook side.
    bool deleteRecordsOf(Owner owner, const QString &name, QString *) override
    {
        deleted << QStringLiteral("%1:%2").arg(int(owner)).arg(name);
        return true;
    }
};

// setCurrentIndex alone does not emit activated, which Qt raises only for user picks, so this
// emits it to run the controller's handler as a real choice would.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Texts in combo order; an empty combo gives an empty list.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

class RosterListEditTest : public PollixTest
{
protected:
    void SetUp() override
    {
        PollixTest::SetUp();
        // Installed before any controller exists, so every delete in a test reaches this fake.
        GradebookNameRecords::install(&gradebook);
    }
    void TearDown() override
    {
        // Uninstalled before the member is destroyed, so no pointer to it outlives the fixture.
        GradebookNameRecords::install(nullptr);
        PollixTest::TearDown();
    }
    // ASSERT_TRUE in a void helper returns only from the helper, so a failed add still lets the
    // calling test run on with the failure recorded.
    void addTeacher(const QString &first, const QString &last, const QString &phone = {})
    {
        TeacherEntity t;
        t.setFirstName(first);
        t.setLastName(last);
        t.setPhone(phone);
        ASSERT_TRUE(TovTeacherXmlDatabase::sharedUI()->addTeacherWithData(t));
    }
    FakeGradebook gradebook;
    DialogAnswers answers;
};
} // namespace

TEST_F(RosterListEditTest, ClassNamesAreTrimmedAndComparedExactlyButNoTwoFilesDifferOnlyInCase)
{
    auto *store = TovClassXmlDatabase::sharedClassUI();
    // addClassWithName gives a positive number on success.
    ASSERT_GT(store->addClassWithName("7A"), 0);
    ClassEditController dialog;
    dialog.setClassIndex(0);
    dialog.awakeFromNib();
    // A name of blanks only leaves Add disabled, so trimming happens before the check.
    dialog.textClassName->setText("   ");
    EXPECT_FALSE(dialog.btnAdd->isEnabled()) << "a name of blanks only";
    // Both names pass the enable check, yet both are refused: " 7A " trims to the stored name, and
    // "7a" is refused although it differs only in case.
    for (const char *taken : {" 7A ", "7a"}) {
        dialog.textClassName->setText(taken);
        ASSERT_TRUE(dialog.btnAdd->isEnabled());
        dialog.btnAdd->click();
    }
    EXPECT_EQ(answers.alertTexts(),
              (QStringList{"The class name : 7A already exists.", "The class name : 7a already exists."}));
    EXPECT_EQ(store->classCount(), 1);

    // Added: the dialog ends with 1 and tells the number of classes before the add.
    HeardNotifications heard;
    dialog.textClassName->setText(" 8C ");
    dialog.btnAdd->click();
    EXPECT_EQ(dialog.result(), 1);
    // One class existed before the add, so the notification carries 1.
    EXPECT_EQ(heard.notes, QStringList{"NewClassAdded 1"});
    EXPECT_TRUE(store->existClassWithName("8C"));

    // A class another program put in the folder while this window was open is one already there.
    ClassEditController later;
    later.setClassIndex(0);
    later.awakeFromNib();
    const QString folder = store->classXmlDatabasePath();
    // The copy goes straight to disk, so the store's list was never told of 9D; Add must see the
    // file and refuse instead of writing a second name beside it.
    ASSERT_TRUE(QFile::copy(folder + "/7A.xml", folder + "/9D.xml"));
    later.textClassName->setText("9D");
    later.btnAdd->click();
    EXPECT_EQ(answers.alerts().last().text, "The class could not be added.");
    EXPECT_EQ(answers.alerts().last().informativeText, "The class name : 9D already exists.");
    EXPECT_FALSE(QFile::exists(folder + "/9D (2).xml"));
    // 7A, 8C and the copied 9D are all counted, so the refused add leaves the store knowing of 9D.
    EXPECT_EQ(store->classCount(), 3);
}

TEST_F(RosterListEditTest, DeletingAClassSelectsTheOneBeforeAndTakesItsGradebookRecords)
{
    auto *store = TovClassXmlDatabase::sharedClassUI();
    for (const char *name : {"7A", "7B"})
        ASSERT_GT(store->addClassWithName(name), 0);
    ClassEditController dialog;
    // Index 1 is 7B, which the Delete combo then shows.
    dialog.setClassIndex(1);
    dialog.awakeFromNib();
    dialog.tabView->setCurrentIndex(1);
    EXPECT_EQ(dialog.comboDelete->currentText(), "7B");
    ASSERT_TRUE(dialog.btnDelete->isEnabled());

    HeardNotifications heard;
    // The next alert gets button 1, "No", so the first click deletes nothing.
    answers.answerAlert(1); // "No"
    dialog.btnDelete->click();
    EXPECT_EQ(store->classCount(), 2);
    // This click has no queued answer and does delete 7B.
    dialog.btnDelete->click();
    EXPECT_EQ(answers.alerts().last().title, "Pollix");
    EXPECT_EQ(answers.alerts().last().buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(answers.alertTexts().last(), "Are you sure to delete this class?");
    EXPECT_EQ(items(dialog.comboDelete), QStringList{"7A"});
    // After deleting 7B the selection moves to the class before it, 7A at index 0.
    EXPECT_EQ(dialog.comboDelete->currentText(), "7A");
    EXPECT_EQ(gradebook.deleted, QStringList{"0:7B"});

    dialog.btnDelete->click();
    // With no class left, the combo has no current item and both Delete controls are disabled.
    EXPECT_EQ(dialog.comboDelete->currentIndex(), -1);
    EXPECT_FALSE(dialog.btnDelete->isEnabled());
    EXPECT_FALSE(dialog.comboDelete->isEnabled());
    // Each delete announces the index selected afterwards: 0 for 7A, then -1 for none.
    EXPECT_EQ(heard.notes, (QStringList{"ClassChanged 0", "ClassChanged -1"}));
    EXPECT_FALSE(QFile::exists(home() + "Data/Classes/7A.xml"));
}

TEST_F(RosterListEditTest, RenamingKeepsTheGradebookAndAFailedDeleteSaysWhy)
{
    auto *store = TovClassXmlDatabase::sharedClassUI();
    ASSERT_GT(store->addClassWithName("7A"), 0);
    ClassEditController dialog;
    dialog.setClassIndex(0);
    dialog.awakeFromNib();
    // Tab 2 is Modify; Update stays disabled while the new name is empty.
    dialog.tabView->setCurrentIndex(2);
    EXPECT_FALSE(dialog.btnUpdate->isEnabled());
    // Renaming a class to its own name counts as taken.
    dialog.textNewName->setText("7A");
    dialog.btnUpdate->click();
    EXPECT_EQ(answers.alertTexts(), QStringList{"The class name : 7A already exists."}) << "its own name";
    dialog.textNewName->setText("Year 7A");
    dialog.btnUpdate->click();
    EXPECT_EQ(store->nameByClassNo(1), "Year 7A");
    EXPECT_EQ(dialog.comboModify->currentText(), "Year 7A");
    EXPECT_TRUE(dialog.textNewName->text().isEmpty());
    // A rename leaves the gradebook records alone.
    EXPECT_TRUE(gradebook.deleted.isEmpty());

    // The class file cannot go: the class stays, listed, and the alert says why.
    ASSERT_TRUE(QFile::remove(home() + "Data/Classes/Year 7A.xml"));
    // A non-empty folder now sits where the class file was, so removing the class file fails.
    ASSERT_TRUE(QDir().mkpath(home() + "Data/Classes/Year 7A.xml/inside"));
    dialog.tabView->setCurrentIndex(1);
    dialog.btnDelete->click();
    EXPECT_EQ(answers.alertTexts().last(), "The class could not be deleted.");
    EXPECT_FALSE(answers.alerts().last().informativeText.isEmpty());
    EXPECT_EQ(items(dialog.comboDelete), QStringList{"Year 7A"});
    // The gradebook is only asked to delete after the file is gone.
    EXPECT_TRUE(gradebook.deleted.isEmpty()) << "the gradebook keeps the records of a class that stays";
}

TEST_F(RosterListEditTest, SubjectNamesIgnoreCaseAndAnAddedSubjectBecomesCurrent)
{
    SubjectEntity maths;
    maths.setName("Maths");
    ASSERT_TRUE(TovSubjectXmlDatabase::sharedSubjectUI()->addSubjectWithData(maths));
    SubjectEditController dialog;
    dialog.awakeFromNib();
    HeardNotifications heard;
    // Unlike class names, subject names are compared without case, so MATHS matches Maths.
    dialog.textSubjectName->setText("MATHS");
    dialog.btnAdd->click();
    EXPECT_EQ(answers.alertTexts(), QStringList{"The subject name : MATHS already exists."});
    dialog.textSubjectName->setText("Physics");
    dialog.btnAdd->click();
    // The added subject, second in the list, becomes current.
    EXPECT_EQ(dialog.indexOfSubject(), 1);
    EXPECT_TRUE(dialog.textSubjectName->text().isEmpty());
    EXPECT_FALSE(dialog.btnAdd->isEnabled());
    EXPECT_EQ(heard.notes, QStringList{"SubjectChanged 1"});
    dialog.tabView->setCurrentIndex(1);
    EXPECT_EQ(dialog.comboDelete->currentText(), "Physics");
    dialog.btnDelete->click();
    EXPECT_EQ(gradebook.deleted, QStringList{"1:Physics"});
    // Deleting Physics at index 1 selects index 0.
    EXPECT_EQ(heard.notes.last(), "SubjectChanged 0");

    // A subject that cannot be written is not added, and the alert says why.
    AtomicFile::setFailureHook([](const QString &) { return true; });
    dialog.textSubjectName->setText("Art");
    dialog.btnAdd->click();
    EXPECT_EQ(answers.alertTexts().last(), "The subject could not be added.");
    EXPECT_FALSE(answers.alerts().last().informativeText.isEmpty());
    EXPECT_FALSE(TovSubjectXmlDatabase::sharedSubjectUI()->existSubjectWithName("Art"));
}

TEST_F(RosterListEditTest, TeachersAreKnownByTheirJoinedName)
{
    addTeacher("Ann", "Lee", "111");
    TeacherEditController dialog;
    dialog.setTeacherIndex(0);
    dialog.awakeFromNib();

    // Only a last name: stored with an empty first name, listed by the last name.
    dialog.textLastName_Add->setText(" Park ");
    ASSERT_TRUE(dialog.btnAdd->isEnabled());
    // Column 1 is stored as gender 2.
    dialog.matrixGender_Add->selectCellAtColumn(1);
    dialog.textAddress_Add->setPlainText("1 Main St");
    dialog.btnAdd->click();
    const TeacherEntity park = TovTeacherXmlDatabase::sharedUI()->teacherList().last();
    EXPECT_EQ(park.firstName(), "");
    EXPECT_EQ(park.lastName(), "Park");
    EXPECT_EQ(park.gender(), 2);
    // With an empty first name the joined name is the last name alone, with no leading space.
    EXPECT_EQ(dialog.comboModify->itemText(1), "Park");
    EXPECT_EQ(dialog.indexOfTeacher(), 1);
    EXPECT_TRUE(dialog.textLastName_Add->text().isEmpty());

    // The Modify tab shows the current teacher; retyping its own name is refused.
    dialog.tabView->setCurrentIndex(2);
    EXPECT_EQ(dialog.textAddress_Modify->toPlainText(), "1 Main St");
    EXPECT_EQ(dialog.matrixGender_Modify->selectedColumn(), 1);
    EXPECT_FALSE(dialog.btnUpdate->isEnabled());
    // The Update refused below shows that a name equal to the current teacher's own joined name
    // counts as taken.
    dialog.textLastName_Modify->setText("Park");
    ASSERT_TRUE(dialog.btnUpdate->isEnabled());
    dialog.btnUpdate->click();
    EXPECT_EQ(answers.alertTexts(), QStringList{"The teacher name : Park already exists."});

    // Changing only the phone keeps the name.
    choose(dialog.comboModify, 0);
    EXPECT_EQ(dialog.textPhone_Modify->text(), "111");
    dialog.textPhone_Modify->setText("222");
    ASSERT_TRUE(dialog.btnUpdate->isEnabled());
    dialog.btnUpdate->click();
    const TeacherEntity ann = TovTeacherXmlDatabase::sharedUI()->teacherList().first();
    EXPECT_EQ(ann.name(), "Ann Lee");
    EXPECT_EQ(ann.phone(), "222");
    // Update is enabled only while some field differs from the teacher as loaded, and after the
    // save 222 is the loaded value.
    dialog.textPhone_Modify->setText("222");
    EXPECT_FALSE(dialog.btnUpdate->isEnabled()) << "nothing differs from the loaded teacher";

    // The Delete tab follows the choice made on Modify.
    dialog.tabView->setCurrentIndex(1);
    EXPECT_EQ(dialog.comboDelete->currentText(), "Ann Lee");
    EXPECT_EQ(dialog.textPhone_Delete->text(), "222");
    dialog.btnDelete->click();
    // The gradebook is asked with the joined name "Ann Lee".
    EXPECT_EQ(gradebook.deleted, QStringList{"2:Ann Lee"});
    // With Ann gone, Park, the only teacher left, becomes current on the Delete tab.
    EXPECT_EQ(dialog.comboDelete->currentText(), "Park");
    EXPECT_EQ(dialog.textAddress_Delete->toPlainText(), "1 Main St");
}

TEST_F(RosterListEditTest, AddressViewsRefuseTheApostropheAndTextBeyondTheirLength)
{
    TeacherEditController dialog;
    dialog.awakeFromNib();
    AddressTextView *view = dialog.textAddress_Add;
    view->setFocus();
    // The apostrophe is dropped as typed; the other characters go in.
    QTest::keyClicks(view, "1 King's Road");
    EXPECT_EQ(view->toPlainText(), "1 Kings Road");
    // 119 characters leave room for one more: y goes in, z is refused, ending at 120.
    view->setPlainText(QString(119, 'x'));
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, "yz");
    EXPECT_EQ(view->toPlainText().size(), 120);
    // Return adds no line break, so the address stays one line.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->toPlainText().contains('\n'));
    view->selectAll();
    // Over a selection of all 120 characters, 120 new ones replace them and still fit.
    EXPECT_TRUE(view->acceptsInsertion(QString(120, 'a'))) << "over a selection";
    // Text holding an apostrophe is refused whole.
    EXPECT_FALSE(view->acceptsInsertion("it's"));
}

// Another program changed the teacher shown while the teacher typed: Update keeps the other
// program's file, says how to see it, and what was typed stays to be saved again.
TEST_F(RosterListEditTest, AnUpdateOverATeacherAnotherProgramChangedKeepsTheirsAndTheTyping)
{
    addTeacher("Ann", "Lee", "111");
    TeacherEditController dialog;
    dialog.setTeacherIndex(0);
    dialog.awakeFromNib();
    // Shown so the mouse clicks below reach a visible button.
    dialog.show();
    dialog.tabView->setCurrentIndex(2);
    dialog.textPhone_Modify->setText("555-0200");
    ASSERT_TRUE(dialog.btnUpdate->isEnabled());

    const QString path = TovTeacherXmlDatabase::sharedUI()->teacherRosterFilePath();
    QByteArray theirs = readFile(path);
    // Exactly one empty address element, in either form, lets the replace below change only Ann's
    // address.
    ASSERT_EQ(theirs.count("<address/>") + theirs.count("<address></address>"), 1) << theirs.toStdString();
    theirs.replace("<address/>", "<address>2 Side St</address>").replace("<address></address>", "<address>2 Side St</address>");
    {
        // Written outside the store, as another program would, so the store's copy no longer
        // matches the file.
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(other.write(theirs), theirs.size());
    }

    QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    ASSERT_EQ(answers.alertTexts(), QStringList{"The teacher could not be changed."});
    const QString said = answers.alerts().first().informativeText;
    EXPECT_TRUE(said.contains("was changed by another program since Pollix read it")) << said.toStdString();
    EXPECT_EQ(said.count("to see the other program's version"), 1) << said.toStdString();
    // The other program's file is left byte for byte as written.
    EXPECT_EQ(readFile(path), theirs);
    // What was typed stays in the field and Update stays enabled, ready to save again.
    EXPECT_EQ(dialog.textPhone_Modify->text(), "555-0200");
    EXPECT_TRUE(dialog.btnUpdate->isEnabled());

    // As the alert says: opened again, the window shows the other program's version, and an
    // update goes over it, keeping it.
    dialog.close();
    ASSERT_FALSE(dialog.isVisible());
    // Alerts counted here so the update below can be checked to raise none.
    const qsizetype asked = answers.alerts().size();
    TeacherEditController again;
    again.setTeacherIndex(0);
    again.awakeFromNib();
    again.show();
    again.tabView->setCurrentIndex(2);
    // A window opened afresh reads the file as the other program left it.
    EXPECT_EQ(again.textAddress_Modify->toPlainText(), "2 Side St");
    again.textPhone_Modify->setText("555-0300");
    QTest::mouseClick(again.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(answers.alerts().size(), asked) << answers.alertTexts().join(" | ").toStdString();
    const QByteArray saved = readFile(path);
    EXPECT_TRUE(saved.contains("555-0300") && saved.contains("2 Side St")) << saved.toStdString();
}

// A line break pasted from another program ends in a carriage return; a reader takes a bare one
// for a line feed. Saved in a teacher's field or a subject's name, the text comes back from the
// file as it was written, and the record saves again from the same window.
TEST_F(RosterListEditTest, ATextPastedWithACarriageReturnSavesAgainFromTheSameWindow)
{
    struct Row
    {
        const char *label;
        bool teacher;
        QString text;
        QByteArray stored;
    };
    // In the stored form the carriage return is written as &#13; so an XML reader does not turn it
    // into a line feed; in the Windows case the line feed after it stays literal.
    const Row rows[] = {
        {"a teacher's phone with a carriage return", true, "555\r0200", "<phone>555&#13;0200</phone>"},
        {"a teacher's phone with a Windows line break", true, "555\r\n0200", "<phone>555&#13;\n0200</phone>"},
        {"a subject's name with a carriage return", false, "Maths\rA", "<Name>Maths&#13;A</Name>"},
    };
    // Select-all makes the pasted text replace the field's content instead of being inserted into
    // it.
    const auto paste = [](QLineEdit *field, const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    };
    addTeacher("Ann", "Lee", "111");
    SubjectEntity maths;
    maths.setName("Maths");
    ASSERT_TRUE(TovSubjectXmlDatabase::sharedSubjectUI()->addSubjectWithData(maths));
    int n = 0;
    for (const Row &row : rows) {
        const qsizetype asked = answers.alerts().size();
        // A different text per row, so each check can only pass on that row's own save.
        const QString again = QStringLiteral("Again %1").arg(++n);
        QByteArray stored;
        if (row.teacher) {
            TeacherEditController dialog;
            dialog.setTeacherIndex(0);
            dialog.awakeFromNib();
            dialog.show();
            dialog.tabView->setCurrentIndex(2);
            paste(dialog.textPhone_Modify, row.text);
            QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
            // Read after the first save, to compare against the expected escaped form.
            stored = readFile(TovTeacherXmlDatabase::sharedUI()->teacherRosterFilePath());
            // The second save comes from the same window that wrote the pasted text.
            dialog.textPhone_Modify->setText(again);
            QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
            EXPECT_EQ(TovTeacherXmlDatabase::sharedUI()->teacherList().first().phone(), again) << row.label;
        } else {
            SubjectEditController dialog;
            dialog.setSubjectIndex(0);
            dialog.awakeFromNib();
            dialog.show();
            dialog.tabView->setCurrentIndex(2);
            paste(dialog.textNewName, row.text);
            QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
            stored = readFile(TovSubjectXmlDatabase::sharedSubjectUI()->subjectXmlFilePath());
            dialog.textNewName->setText(again);
            QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
            EXPECT_EQ(TovSubjectXmlDatabase::sharedSubjectUI()->subjectList().first().name(), again) << row.label;
        }
        EXPECT_TRUE(stored.contains(row.stored)) << row.label << ": " << stored.toStdString();
        // No alert may be raised from the start of this row to its end.
        EXPECT_EQ(answers.alertTexts().mid(asked), QStringList()) << row.label;
    }
}

// Each editor opens with the keys in its first field: a name typed at once goes in, and its space
// presses no button. The student editor, opened to type new students or on a student of Class
// Setup, does too, and Add takes them back there for the next student.
TEST_F(RosterListEditTest, EachEditorOpensWithTheKeysInItsFirstField)
{
    auto *store = TovClassXmlDatabase::sharedClassUI();
    const int classNo = store->addClassWithName("7B");
    ASSERT_GT(classNo, 0);
    StudentEntity kim;
    kim.setId("K0");
    kim.setFirstName("Kim");
    ASSERT_TRUE(TovStudentRoster::sharedUI()->addSomeStudentsToRoster({kim}));
    ASSERT_TRUE(store->addSomeStudents({kim}, classNo));

    ClassEditController classes;
    SubjectEditController subjects;
    TeacherEditController teachers;
    StudentManageController newStudents, aStudent;
    newStudents.setStudentToModify(0, 0);
    // The two student dialogs differ only in the first argument, matching the header's two cases.
    aStudent.setStudentToModify(1, 0);
    // The dialogs share only QDialog, so the cast picks which awakeFromNib to call.
    const auto awake = [](QDialog *d) {
        if (auto *list = qobject_cast<RosterListEditController *>(d))
            list->awakeFromNib();
        else
            static_cast<StudentManageController *>(d)->awakeFromNib();
    };
    // Keys go to whatever widget has focus, so the typed text lands in the first field only if
    // focus started there.
    const auto typeAtOnce = [](QDialog *dialog, const QString &text) {
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    for (const auto &[dialog, first] : {std::pair<QDialog *, QLineEdit *>{&classes, classes.textClassName},
                                        {&subjects, subjects.textSubjectName},
                                        {&teachers, teachers.textFirstName_Add},
                                        {&newStudents, newStudents.textStudentID},
                                        {&aStudent, aStudent.textStudentID}}) {
        awake(dialog);
        dialog->show();
        // Cleared so that a value loaded into the field, such as a student's ID, does not mix with
        // the typed text.
        first->clear();
        typeAtOnce(dialog, QStringLiteral("R5"));
        EXPECT_EQ(first->text(), QStringLiteral("R5")) << dialog->objectName().toStdString();
        // The new-student window stays shown for the Add check that follows.
        if (dialog != &newStudents)
            dialog->hide();
    }
    // The first new student saved, Add clicked: the second one's ID goes where the first one's did.
    newStudents.textStudentID->setText("K1");
    newStudents.textStudentFirstName->setText("Kai");
    QTest::mouseClick(newStudents.btnSave, Qt::LeftButton);
    // On failure the alert texts are printed to say why the save did not return to Browsing.
    ASSERT_EQ(newStudents.winState(), StudentManageController::Browsing) << answers.alertTexts().join('\n').toStdString();
    QTest::mouseClick(newStudents.btnAdd, Qt::LeftButton);
    // After Add, the keys must land in the ID field again.
    typeAtOnce(&newStudents, QStringLiteral("K2"));
    EXPECT_EQ(newStudents.textStudentID->text(), QStringLiteral("K2"));
}


// A teacher or subject file another program broke or put a folder in place of: Add refuses in
// the words Class Setup's lists use, naming the file, and writes nothing.
TEST_F(RosterListEditTest, AnAddOverAListFileThatCannotBeReadNamesTheFile)
{
    // One add per store, in the order of the file names below, each passing the reason out through
    // why.
    const std::function<bool(QString *)> adds[] = {
        [](QString *why) {
            TeacherEntity teacher;
            teacher.setFirstName("Bo");
            return TovTeacherXmlDatabase::sharedUI()->addTeacherWithData(teacher, why);
        },
        [](QString *why) {
            SubjectEntity subject;
            subject.setName("Art");
            return TovSubjectXmlDatabase::sharedSubjectUI()->addSubjectWithData(subject, why);
        }};
    const char *files[] = {"TeacherRoster.xml", "Subjects.xml"};
    for (int store = 0; store < 2; ++store)
        for (const bool folder : {false, true}) {
            SCOPED_TRACE(std::string(files[store]) + (folder ? " folder" : " broken"));
            const QString path = QDir::cleanPath(home() + "Data/" + files[store]);
            // Clears a broken file left by an earlier run; a folder from the last round was
            // already removed at the loop's end.
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkpath(home() + "Data"));
            QFile broken(path);
            // Either a folder at the file's path or a truncated XML file that cannot be parsed.
            ASSERT_TRUE(folder ? QDir().mkpath(path) : broken.open(QIODevice::WriteOnly) && broken.write("<Teachers><Tea") > 0);
            broken.close();
            QString why;
            EXPECT_FALSE(adds[store](&why));
            // The reason names the file by its full cleaned path, then a colon and a space.
            EXPECT_TRUE(why.startsWith(path + ": ")) << why.toStdString();
            // A folder stays a folder and a broken file stays a file, so the refused add wrote
            // nothing over it.
            EXPECT_EQ(QFileInfo(path).isDir(), folder);
            // Removes a folder; a file left here is removed by QFile::remove on the next pass over
            // that path.
            QDir(path).removeRecursively();
        }
}
