#include "core/keypad/DeviceController.h"
#include "core/roster/CSVOperator.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovSubjectXmlDatabase.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "platform/disk/FolderListing.h"
#include "platform/base/NotificationCenter.h"
#include "support/AnotherProgram.h"
#include "support/ComingBack.h"
#include "support/ControlPresser.h"
#include "support/DialogAnswers.h"
#include "support/ModalDriver.h"
#include "support/OrdinaryUser.h"
#include "support/PollixTest.h"
#include "support/TableLook.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/MyComboBox.h"
#include "ui/reports/CreateNewSessionController.h"
#include "ui/roster/ClassManageController.h"
#include "ui/roster/ClassSetController.h"
#include "ui/roster/GroupManageController.h"
#include "ui/roster/ImportPreviewController.h"
#include "ui/roster/ImportWindows.h"
#include "ui/roster/StudentManageController.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <cerrno>
#include <sys/stat.h>
#include <memory>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {
StudentEntity student(const QString &id, const QString &first, const QString &last, int device, int group = 1)
{
    StudentEntity s;
    s.setId(id);
    s.setFirstName(first);
    s.setLastName(last);
    s.setDeviceNo(device);
    s.setGroupNo(group);
    s.setGender(0);
    return s;
}
} // namespace

class ClassSetControllerTest : public PollixTest
{
protected:
    void SetUp() override
    {
        PollixTest::SetUp();
        ClassSetController::rosterWindows() = {};
        ClassSetController::rosterWindows().login = [this](QWidget *) { return ++logins, loginAnswer; };
    }
    void TearDown() override
    {
        ClassSetController::rosterWindows() = {};
        PollixTest::TearDown();
    }

    void addRoster()
    {
        auto *classes = TovClassXmlDatabase::sharedClassUI();
        classA = classes->addClassWithName("7A");
        classB = classes->addClassWithName("7B");
        ASSERT_GT(classA, 0);
        ASSERT_TRUE(classes->addStudentWithData(student("S2", "Bea", "Zed", 2, 1), classA));
        ASSERT_TRUE(classes->addStudentWithData(student("S1", "Al", "Young", 1, 3), classA));
        ASSERT_TRUE(classes->addStudentWithData(student("", "No", "Id", 9), classA));
        SubjectEntity math;
        math.setName("Math");
        ASSERT_TRUE(TovSubjectXmlDatabase::sharedSubjectUI()->addSubjectWithData(math));
        TeacherEntity lee;
        lee.setFirstName("Ann");
        lee.setLastName("Lee");
        lee.setGender(2);
        ASSERT_TRUE(TovTeacherXmlDatabase::sharedUI()->addTeacherWithData(lee));
    }

    int classA = 0;
    int classB = 0;
    int logins = 0;
    bool loginAnswer = true;
};

TEST_F(ClassSetControllerTest, OpeningWithNoNumbersSelectsFirstOfEachAndOkHandsBackTheChoice)
{
    addRoster();
    ClassSetController dialog;
    dialog.awakeFromNib();
    EXPECT_EQ(dialog.classNo(), classA);
    EXPECT_EQ(dialog.className(), "7A");
    EXPECT_EQ(dialog.subjectName(), "Math");
    EXPECT_EQ(dialog.teacherName(), "Ann Lee");
    EXPECT_EQ(dialog.students().size(), 3);
    EXPECT_EQ(dialog.findChild<QLineEdit *>("textParticipant")->text(), "3");
    EXPECT_EQ(dialog.findChild<QComboBox *>("comboClass")->currentText(), "7A");

    DialogAnswers answers;
    dialog.doOk();
    EXPECT_TRUE(answers.alerts().isEmpty());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.maxGroupNo(), 3);
}

TEST_F(ClassSetControllerTest, EmptyStoresAndVanishedClassAreRefused)
{
    {
        ClassSetController dialog;
        dialog.awakeFromNib();
        EXPECT_EQ(dialog.classNo(), 0);
        EXPECT_EQ(dialog.findChild<QComboBox *>("comboClass")->currentIndex(), -1);
        DialogAnswers answers;
        dialog.doOk();
        EXPECT_EQ(answers.alertTexts(), QStringList{"Class member,teacher and subject cannot be empty."});
        EXPECT_EQ(answers.alerts().first().title, "Pollix");
    }
    addRoster();
    ClassSetController dialog;
    dialog.setClassNo(99);
    dialog.awakeFromNib();
    EXPECT_EQ(dialog.indexOfClassSelected(), -1);
    EXPECT_TRUE(dialog.students().isEmpty());
    DialogAnswers answers;
    dialog.doOk();
    EXPECT_EQ(answers.alertTexts(), QStringList{"Class member,teacher and subject cannot be empty."});

    // Choosing the class by hand lets it through.
    dialog.comboBoxSelectionDidChange(dialog.comboClass, 0);
    dialog.doOk();
    EXPECT_EQ(dialog.result(), 1);
}

TEST_F(ClassSetControllerTest, ClassWithoutStudentsIsRefused)
{
    addRoster();
    ClassSetController dialog;
    dialog.setClassNo(classB);
    dialog.awakeFromNib();
    EXPECT_EQ(dialog.className(), "7B");
    DialogAnswers answers;
    dialog.doOk();
    EXPECT_EQ(answers.alertTexts(), QStringList{"Class member,teacher and subject cannot be empty."});
}

TEST_F(ClassSetControllerTest, SortingTogglesAndTheSortedOrderIsHandedBack)
{
    addRoster();
    ClassSetController dialog;
    dialog.awakeFromNib();
    auto ids = [&] {
        QStringList out;
        for (const StudentInClass &s : dialog.students())
            out << s.studentID();
        return out;
    };
    dialog.tableView("studentID");
    EXPECT_EQ(ids(), (QStringList{"", "S1", "S2"}));
    dialog.tableView("studentID");
    EXPECT_EQ(ids(), (QStringList{"S2", "S1", ""}));
    dialog.tableView("studentID");
    EXPECT_EQ(ids(), (QStringList{"", "S1", "S2"}));
    dialog.tableView("groupNo");
    EXPECT_EQ(dialog.students().last().studentID(), "S1");
}

// A class longer than the list: the student the teacher clicked stays the one highlighted, in
// sight, after a click on a column's title sorts the list (the highlight stayed on its row and
// marked another student, out of sight of the one chosen).
TEST_F(ClassSetControllerTest, TheStudentChosenStaysChosenAndInSightWhenATitleClickSortsTheList)
{
    addRoster();
    QList<StudentEntity> more;
    for (int i = 1; i <= 30; ++i)
        more << student(QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("N%1").arg(99 - i), "Lee", 10 + i);
    ASSERT_TRUE(TovClassXmlDatabase::sharedClassUI()->addSomeStudents(more, classA));
    DeviceController::ShareDeviceController()->setCurDeviceType(1);
    ClassSetController dialog;
    dialog.awakeFromNib();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *list = dialog.tblStudents;
    const int last = list->rowCount() - 1;
    ASSERT_EQ(list->columnCount(), 4);
    ASSERT_EQ(list->item(last, 0)->text(), "L30");
    EXPECT_EQ(TableLook::clickAndScrolledBy(list, list->model()->index(last, 1)), 0);
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);

    for (int column : {1, 1, 0}) {
        TableLook::clickTitle(list, column);
        const QModelIndexList chosen = list->selectionModel()->selectedRows();
        ASSERT_EQ(chosen.size(), 1) << "column " << column;
        EXPECT_EQ(list->item(chosen.first().row(), 0)->text(), "L30") << "column " << column;
        EXPECT_TRUE(TableLook::rowInSightAndCurrent(list, chosen.first().row())) << "column " << column;
    }
}

TEST_F(ClassSetControllerTest, GuardedActionsAskForLoginAndStopWhenRefused)
{
    addRoster();
    ClassSetController dialog;
    dialog.awakeFromNib();
    loginAnswer = false;
    DialogAnswers answers;
    dialog.exportStudents();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(answers.fileDialogs().isEmpty());
    EXPECT_EQ(dialog.buttonAdmin->text(), "Login");

    ModalDriver modals;
    dialog.groupClass();
    EXPECT_EQ(modals.opened(), QStringList{"GroupManage"});
    EXPECT_EQ(logins, 1) << "grouping needs no login";

    loginAnswer = true;
    dialog.doLogin();
    EXPECT_EQ(dialog.buttonAdmin->text(), "Logout");
    EXPECT_TRUE(app()->isLogin());
    dialog.doLogin();
    EXPECT_FALSE(app()->isLogin());
}

TEST_F(ClassSetControllerTest, ExportsFollowStoreOrderSkipStudentsWithoutIdAndWriteSexText)
{
    addRoster();
    ClassSetController dialog;
    dialog.awakeFromNib();
    dialog.doLogin();
    DialogAnswers answers;
    answers.answerFile(home() + "students");
    dialog.exportStudents();
    CSVOperator grid;
    ASSERT_TRUE(grid.loadCSVFrom(home() + "students.csv"));
    ASSERT_EQ(grid.numOfRows(), 3);
    EXPECT_EQ(grid.stringAtRow(1, 7), "Birth Date(YYYY-MM-DD)");
    EXPECT_EQ(grid.stringAtRow(2, 2), "S2");
    EXPECT_EQ(grid.stringAtRow(3, 2), "S1");
    EXPECT_EQ(grid.stringAtRow(3, 5), "7A");
    EXPECT_EQ(grid.stringAtRow(3, 6), "3");
    EXPECT_EQ(grid.stringAtRow(3, 13), "UD");

    answers.answerFile(home() + "teachers.csv");
    dialog.exportTeachers();
    ASSERT_TRUE(grid.loadCSVFrom(home() + "teachers.csv"));
    EXPECT_EQ(grid.stringAtRow(1, 2), "Frist Name");
    EXPECT_EQ(grid.stringAtRow(2, 1), "1");
    EXPECT_EQ(grid.stringAtRow(2, 3), "Lee");
    EXPECT_EQ(grid.stringAtRow(2, 7), "Female");
    // Each export says where its file went, the extension the panel's name lacked included.
    ASSERT_EQ(answers.alertTexts(), (QStringList{"Exported successfully.", "Exported successfully."}));
    EXPECT_EQ(answers.alerts()[0].informativeText, "Saved to " + QDir::toNativeSeparators(home() + "students.csv"));
    EXPECT_EQ(answers.alerts()[1].informativeText, "Saved to " + QDir::toNativeSeparators(home() + "teachers.csv"));

    // A file that cannot be made: the grid's message, with the system's reason under it.
    answers.answerFile(home() + "no such folder/teachers.csv");
    dialog.exportTeachers();
    ASSERT_EQ(answers.alerts().size(), 3);
    EXPECT_EQ(answers.alerts()[2].text, "Create file failed");
    EXPECT_FALSE(answers.alerts()[2].informativeText.isEmpty());
}

TEST_F(ClassSetControllerTest, RefusalsBeforeExportAndImport)
{
    ClassSetController dialog;
    dialog.awakeFromNib();
    dialog.doLogin();
    DialogAnswers answers;
    dialog.exportTeachers();
    dialog.exportStudents();
    dialog.importStudents();
    dialog.manageClass();
    EXPECT_EQ(answers.alertTexts(), (QStringList{"No record about teacher in database.", "Choose class to export.",
                                                 "Choose class to import.", "Please add a class first."}));
    EXPECT_TRUE(answers.fileDialogs().isEmpty());
}

TEST_F(ClassSetControllerTest, ChangeNotificationsReloadAndReselect)
{
    addRoster();
    ClassSetController dialog;
    dialog.awakeFromNib();
    TovClassXmlDatabase::sharedClassUI()->addStudentWithData(student("S3", "Cy", "Ng", 3), classB);
    NotificationCenter::defaultCenter()->postNotification("ClassChanged", {{"index", 1}});
    EXPECT_EQ(dialog.className(), "7B");
    EXPECT_EQ(dialog.students().size(), 1);
    NotificationCenter::defaultCenter()->postNotification("SubjectChanged", {{"index", -1}});
    EXPECT_EQ(dialog.subjectNo(), 0);
    EXPECT_EQ(dialog.subjectName(), "");
}

TEST_F(ClassSetControllerTest, SmallFamilyRefusesSharedKeypadNumbersOthersAccept)
{
    addRoster();
    auto *classes = TovClassXmlDatabase::sharedClassUI();
    ASSERT_TRUE(classes->addStudentWithData(student("S7", "Di", "Ho", 7), classB));
    ASSERT_TRUE(classes->addStudentWithData(student("S8", "Ed", "Ho", 7), classB));
    for (int type : {1, 4, 0, 2, 3}) {
        DeviceController::ShareDeviceController()->setCurDeviceType(type);
        ClassSetController dialog;
        dialog.setClassNo(classB);
        dialog.awakeFromNib();
        DialogAnswers answers;
        answers.answerAlert(1); // Cancel: the numbers stay as they are
        dialog.doOk();
        if (type == 1 || type == 4) {
            EXPECT_EQ(answers.alertTexts(), QStringList{"The device NO. in a class cannot be the same"}) << type;
            // The alert names who shares the keypad and the way out.
            EXPECT_TRUE(answers.alerts().first().informativeText.endsWith("Device NO. 7: S7 Di Ho, S8 Ed Ho"))
                << answers.alerts().first().informativeText.toStdString();
            EXPECT_TRUE(dialog.isVisible() || dialog.result() != 1) << type;
        } else {
            EXPECT_TRUE(answers.alerts().isEmpty()) << type;
            EXPECT_EQ(dialog.result(), 1) << type;
        }
        EXPECT_EQ(dialog.tblStudents->columnCount(), (type == 2 || type == 3) ? 3 : 4) << type;
    }

    // Renumber gives the second holder of a number the class's next free one, and the class runs.
    DeviceController::ShareDeviceController()->setCurDeviceType(1);
    ClassSetController dialog;
    dialog.setClassNo(classB);
    dialog.awakeFromNib();
    DialogAnswers answers;
    answers.answerAlert(0);
    dialog.doOk();
    EXPECT_EQ(answers.alertTexts(), QStringList{"The device NO. in a class cannot be the same"});
    EXPECT_EQ(dialog.result(), 1);
    QList<int> numbers;
    for (const StudentEntity &s : classes->getStudentListByClassNo(classB))
        numbers << s.deviceNo();
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, QList<int>({1, 7})) << "S8 takes 1, the lowest number nobody holds";
}

TEST_F(ClassSetControllerTest, ClassLargerThanTheReceiverServesIsRefused)
{
    addRoster();
    auto *classes = TovClassXmlDatabase::sharedClassUI();
    QList<StudentEntity> many;
    for (int i = 0; i < 401; ++i)
        many << student(QString("B%1").arg(i), "N", QString::number(i), i + 1);
    ASSERT_TRUE(classes->addSomeStudents(many, classB));

    DeviceController::ShareDeviceController()->setCurDeviceType(3);
    {
        ClassSetController dialog;
        dialog.setClassNo(classB);
        dialog.awakeFromNib();
        DialogAnswers answers;
        dialog.doOk();
        EXPECT_TRUE(answers.alerts().isEmpty());
    }
    DeviceController::ShareDeviceController()->setCurDeviceType(0);
    ClassSetController dialog;
    dialog.setClassNo(classB);
    dialog.awakeFromNib();
    DialogAnswers answers;
    dialog.doOk();
    EXPECT_EQ(answers.alertTexts(), QStringList{"The max number of students in a class is 400."});
}

TEST_F(ClassSetControllerTest, EveryEnabledButtonLeadsSomewhereAndMissingWindowsAreNotOffered)
{
    addRoster();
    // As the program is now: no import installed, the login dialog itself.
    ClassSetController::rosterWindows() = {};
    ClassSetController dialog;
    dialog.awakeFromNib();
    for (QPushButton *b : {dialog.buttonStudentImport, dialog.buttonTeacherImport})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    dialog.show();
    DialogAnswers answers;
    ControlPresser presser([&] {
        return QStringLiteral("%1 alerts, %2 panels, result %3")
            .arg(answers.alerts().size())
            .arg(answers.fileDialogs().size())
            .arg(dialog.result());
    });
    presser.pressAll(&dialog, {"buttonCancel", "buttonOk"});
    EXPECT_TRUE(presser.inert().isEmpty()) << presser.inert().join(", ").toStdString();
    for (const char *name : {"buttonAdmin", "buttonStudentExport", "buttonTeacherExport", "comboClass", "buttonCancel",
                             "buttonOk", "buttonEditClass", "buttonEditSubject", "buttonEditTeacher",
                             "buttonStudentManager", "buttonStudentGrouping"})
        EXPECT_TRUE(presser.pressed().contains(name)) << name;
    EXPECT_TRUE(presser.dialogsOpened().contains("Login"));
    EXPECT_TRUE(presser.dialogsOpened().contains("GroupManage"));

    // Logged in, each roster button opens its window.
    app()->setIsLogin(true);
    ModalDriver modals;
    for (QPushButton *b : {dialog.buttonEditClass, dialog.buttonEditSubject, dialog.buttonEditTeacher,
                           dialog.buttonStudentManager, dialog.buttonStudentGrouping})
        b->click();
    EXPECT_EQ(modals.opened(),
              (QStringList{"ClassEdit", "SubjectEdit", "TeacherEdit", "ClassManage", "GroupManage"}));

    // An import installed later is offered as it is.
    ClassSetController::rosterWindows().importTeachers = [](QWidget *, const QString &) { return false; };
    dialog.awakeFromNib();
    EXPECT_TRUE(dialog.buttonTeacherImport->isEnabled());
    EXPECT_FALSE(dialog.buttonStudentImport->isEnabled());
}

// A class folder that cannot be read is said in the window, naming it and the disk's reason,
// never shown as no classes: nothing that works on the class list is offered (Edit would add a
// second "7A" beside the one hidden), and the classes are there again once the folder answers,
// when the teacher comes back to the window or opens it again.
TEST_F(ClassSetControllerTest, AClassFolderThatCannotBeReadIsSaidAndListedAgainOnceItAnswers)
{
    addRoster();
    const QString failed = QDir::cleanPath(home() + "Data/Classes");
    const auto reset = qScopeGuard([] { FolderListing::setReadHookForTesting({}); });
    const struct
    {
        int code;
        const char *reason;
        bool reopened; // else the teacher comes back to the window
    } rows[] = {{EACCES, "Permission denied", true}, {EIO, "Input/output error", false},
                {ENOTCONN, "Transport endpoint is not connected", false}};
    for (const auto &row : rows) {
        FolderListing::setReadHookForTesting([=](const QString &p) { return QDir::cleanPath(p) == failed ? row.code : 0; });
        TovClassXmlDatabase::sharedClassUI()->loadClasses();
        auto dialog = std::make_unique<ClassSetController>();
        dialog->awakeFromNib();
        dialog->show();
        const QLabel *said = dialog->findChild<QLabel *>("lblClassFolder");
        ASSERT_NE(said, nullptr);
        EXPECT_FALSE(said->isHidden()) << row.reason;
        EXPECT_TRUE(said->text().contains(failed + " cannot be read: " + row.reason)) << said->text().toStdString();
        EXPECT_EQ(dialog->comboClass->count(), 0) << row.reason;
        for (QPushButton *b : {dialog->buttonEditClass, dialog->buttonStudentManager, dialog->buttonStudentGrouping,
                               dialog->buttonStudentExport})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " " << row.reason;

        if (row.reopened) {
            FolderListing::setReadHookForTesting({});
            dialog = std::make_unique<ClassSetController>();
            dialog->awakeFromNib();
        } else {
            ASSERT_TRUE(comeBackTo(dialog.get(), [] { FolderListing::setReadHookForTesting({}); }));
        }
        said = dialog->findChild<QLabel *>("lblClassFolder");
        EXPECT_TRUE(said->isHidden()) << row.reason;
        EXPECT_EQ(dialog->comboClass->count(), 2) << row.reason;
        EXPECT_EQ(dialog->comboClass->itemText(0), "7A") << row.reason;
        EXPECT_TRUE(dialog->buttonEditClass->isEnabled()) << row.reason;
        EXPECT_EQ(QDir(home() + "Data/Classes").entryList(QDir::Files), (QStringList{"7A.xml", "7B.xml"})) << row.reason;
    }
}

// The teacher and the subject file that cannot be read are said as the class folder is, naming
// the file and the reason, never shown as no teachers or subjects; once the file reads, the list
// is there again when the teacher opens the window again, comes back to it or opens the list.
// A file another program changes, or that stops answering, after a good read is read again as the
// teacher opens the list: it shows what is on disk, or says why not, and the choice stays with
// its teacher or subject (OK meanwhile says why instead of taking it).
TEST_F(ClassSetControllerTest, ATeacherOrSubjectFileThatCannotBeReadIsSaidAndReadAgainOnceItAnswers)
{
    POLLIX_AS_ORDINARY_USER();
    addRoster();
    enum class Way { Reopened, CameBack, ListOpened };
    enum class Change { UnreadableAtStart, UnreadableLater, ChangedByAnother };
    const struct
    {
        const char *file;
        const char *note;
        QComboBox *ClassSetController::*combo;
        int (ClassSetController::*chosenNo)() const;
        const char *first;
        std::function<void()> read;
        Way way;
        Change change = Change::UnreadableAtStart;
        QByteArray record = {}; // ChangedByAnother: the one record, and what is put before it
        QByteArray before = {};
    } rows[] = {
        {"TeacherRoster.xml", "lblTeacherFile", &ClassSetController::comboTeacher, &ClassSetController::teacherNo,
         "Ann Lee", [] { TovTeacherXmlDatabase::sharedUI()->loadTeachers(); }, Way::Reopened},
        {"Subjects.xml", "lblSubjectFile", &ClassSetController::comboSubject, &ClassSetController::subjectNo, "Math",
         [] { TovSubjectXmlDatabase::sharedSubjectUI()->loadSubjects(); }, Way::CameBack},
        {"TeacherRoster.xml", "lblTeacherFile", &ClassSetController::comboTeacher, &ClassSetController::teacherNo,
         "Ann Lee", [] { TovTeacherXmlDatabase::sharedUI()->loadTeachers(); }, Way::ListOpened},
        {"Subjects.xml", "lblSubjectFile", &ClassSetController::comboSubject, &ClassSetController::subjectNo, "Math",
         [] { TovSubjectXmlDatabase::sharedSubjectUI()->loadSubjects(); }, Way::ListOpened},
        {"TeacherRoster.xml", "lblTeacherFile", &ClassSetController::comboTeacher, &ClassSetController::teacherNo,
         "Ann Lee", [] { TovTeacherXmlDatabase::sharedUI()->loadTeachers(); }, Way::ListOpened, Change::ChangedByAnother,
         "<Teacher>", "<Teacher><Name>Bo</Name><LName>Chan</LName></Teacher>"},
        {"Subjects.xml", "lblSubjectFile", &ClassSetController::comboSubject, &ClassSetController::subjectNo, "Math",
         [] { TovSubjectXmlDatabase::sharedSubjectUI()->loadSubjects(); }, Way::ListOpened, Change::ChangedByAnother,
         "<Subject>", "<Subject><Name>Art</Name></Subject>"},
        {"TeacherRoster.xml", "lblTeacherFile", &ClassSetController::comboTeacher, &ClassSetController::teacherNo,
         "Ann Lee", [] { TovTeacherXmlDatabase::sharedUI()->loadTeachers(); }, Way::ListOpened, Change::UnreadableLater},
        {"Subjects.xml", "lblSubjectFile", &ClassSetController::comboSubject, &ClassSetController::subjectNo, "Math",
         [] { TovSubjectXmlDatabase::sharedSubjectUI()->loadSubjects(); }, Way::CameBack, Change::UnreadableLater},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + std::to_string(int(row.change)) + " " + std::to_string(int(row.way)));
        const QString file = QDir::cleanPath(home() + "Data/" + row.file);
        const QByteArray native = QFile::encodeName(file);
        const QByteArray kept = readFile(file);
        const auto restored = qScopeGuard([&] {
            ::chmod(native.constData(), 0644);
            writeFile("Data/" + QString::fromLatin1(row.file), kept);
            row.read();
        });
        if (row.change == Change::UnreadableAtStart) {
            ASSERT_EQ(::chmod(native.constData(), 0000), 0);
        }
        row.read(); // as at the start
        auto dialog = std::make_unique<ClassSetController>();
        dialog->awakeFromNib();
        dialog->show();
        const QLabel *said = dialog->findChild<QLabel *>(row.note);
        ASSERT_NE(said, nullptr) << row.note;
        QComboBox *combo = (*dialog).*row.combo;
        const auto openList = [&] {
            QTest::mouseClick(combo, Qt::LeftButton);
            combo->hidePopup();
        };
        if (row.change == Change::ChangedByAnother) {
            AnotherProgram::changeInPlace(file, row.record, row.before + row.record);
            openList();
            EXPECT_TRUE(said->isHidden());
            ASSERT_EQ(combo->count(), 2);
            EXPECT_NE(combo->itemText(0), row.first);
            EXPECT_EQ(combo->currentText(), row.first);
            EXPECT_EQ(((*dialog).*row.chosenNo)(), 2);
            continue;
        }
        if (row.change == Change::UnreadableLater) {
            ASSERT_EQ(combo->currentText(), row.first);
            ASSERT_EQ(::chmod(native.constData(), 0000), 0);
            openList();
        }
        EXPECT_FALSE(said->isHidden());
        EXPECT_TRUE(said->text().contains(file + ": Permission denied")) << said->text().toStdString();
        EXPECT_EQ(combo->count(), 0);
        if (row.change == Change::UnreadableLater) {
            EXPECT_EQ(((*dialog).*row.chosenNo)(), 1);
            DialogAnswers answers;
            dialog->doOk();
            EXPECT_EQ(answers.alertTexts(), QStringList{said->text()});
            EXPECT_EQ(dialog->result(), 0);
        }

        ::chmod(native.constData(), 0644);
        if (row.way == Way::Reopened) {
            dialog = std::make_unique<ClassSetController>();
            dialog->awakeFromNib();
            combo = (*dialog).*row.combo;
        } else if (row.way == Way::CameBack) {
            ASSERT_TRUE(comeBackTo(dialog.get()));
        } else {
            openList();
        }
        said = dialog->findChild<QLabel *>(row.note);
        EXPECT_TRUE(said->isHidden());
        ASSERT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->itemText(0), row.first);
        EXPECT_EQ(combo->currentText(), row.first);
    }
}

// The folder may stop answering after the start, while Class Setup is closed or open: what the
// start listed is then not shown as the classes, a class's students are not shown as none, and OK
// says why instead of taking the choice. Once the folder answers, each class has the number it had
// (what the main window holds still names the same class), even one made later that sorts first.
TEST_F(ClassSetControllerTest, AClassFolderThatStopsAnsweringAfterTheStartIsSaidAndItsClassesComeBackAsTheyWere)
{
    addRoster();
    const int later = TovClassXmlDatabase::sharedClassUI()->addClassWithName("6C");
    ASSERT_EQ(later, classB + 1);
    const QString failed = QDir::cleanPath(home() + "Data/Classes");
    const auto reset = qScopeGuard([] { FolderListing::setReadHookForTesting({}); });
    const auto stop = [=] {
        FolderListing::setReadHookForTesting([=](const QString &p) { return QDir::cleanPath(p) == failed ? EACCES : 0; });
    };
    const auto answer = [] { FolderListing::setReadHookForTesting({}); };
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "stopped while open" : "stopped while closed");
        auto dialog = std::make_unique<ClassSetController>();
        dialog->setClassNo(classA);
        if (!whileOpen)
            stop();
        dialog->awakeFromNib();
        dialog->show();
        if (whileOpen) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            EXPECT_EQ(dialog->textParticipant->text(), "3");
            ASSERT_TRUE(comeBackTo(dialog.get(), stop));
        }
        const QLabel *said = dialog->findChild<QLabel *>("lblClassFolder");
        EXPECT_FALSE(said->isHidden());
        EXPECT_TRUE(said->text().contains(failed + " cannot be read: Permission denied")) << said->text().toStdString();
        EXPECT_EQ(dialog->comboClass->count(), 0);
        EXPECT_EQ(dialog->tblStudents->rowCount(), 0);
        EXPECT_EQ(dialog->textParticipant->text(), "");
        for (QPushButton *b : {dialog->buttonEditClass, dialog->buttonStudentManager, dialog->buttonStudentGrouping,
                               dialog->buttonStudentExport})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        {
            DialogAnswers answers;
            dialog->doOk();
            EXPECT_EQ(answers.alertTexts(), QStringList{said->text()});
            EXPECT_NE(dialog->result(), 1);
        }

        ASSERT_TRUE(comeBackTo(dialog.get(), answer));
        EXPECT_TRUE(said->isHidden());
        EXPECT_EQ(dialog->comboClass->count(), 3);
        EXPECT_EQ(dialog->classNo(), classA);
        EXPECT_EQ(dialog->className(), "7A");
        EXPECT_EQ(TovClassXmlDatabase::sharedClassUI()->classNoByName("6C"), later);
        EXPECT_EQ(dialog->textParticipant->text(), "3");
        EXPECT_EQ(dialog->tblStudents->rowCount(), 3);
        EXPECT_TRUE(dialog->buttonStudentManager->isEnabled());
    }
}

// A class's file that cannot be read holds students not known, not none: the window names the
// file and the reason, offers nothing that works on that class's students, and shows them once
// the file reads and the teacher comes back.
TEST_F(ClassSetControllerTest, AClassFileThatCannotBeReadIsSaidAndItsStudentsShownOnceItReads)
{
    POLLIX_AS_ORDINARY_USER();
    addRoster();
    const QString file = QDir::cleanPath(home() + "Data/Classes/7A.xml");
    const QByteArray native = QFile::encodeName(file);
    ASSERT_EQ(::chmod(native.constData(), 0000), 0);
    const auto reopen = [&] { ::chmod(native.constData(), 0644); };
    const auto reopened = qScopeGuard(reopen);
    ClassSetController dialog;
    dialog.setClassNo(classA);
    dialog.awakeFromNib();
    dialog.show();
    const QLabel *said = dialog.findChild<QLabel *>("lblClassFolder");
    EXPECT_FALSE(said->isHidden());
    EXPECT_TRUE(said->text().contains(file + " cannot be read: Permission denied")) << said->text().toStdString();
    EXPECT_EQ(dialog.comboClass->currentText(), "7A");
    EXPECT_EQ(dialog.tblStudents->rowCount(), 0);
    EXPECT_EQ(dialog.textParticipant->text(), "");
    for (QPushButton *b : {dialog.buttonEditClass, dialog.buttonStudentManager, dialog.buttonStudentGrouping,
                           dialog.buttonStudentExport})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    {
        DialogAnswers answers;
        dialog.doOk();
        EXPECT_EQ(answers.alertTexts(), QStringList{said->text()});
        EXPECT_NE(dialog.result(), 1);
    }

    ASSERT_TRUE(comeBackTo(&dialog, reopen));
    EXPECT_TRUE(said->isHidden());
    EXPECT_EQ(dialog.textParticipant->text(), "3");
    EXPECT_EQ(dialog.tblStudents->rowCount(), 3);
    EXPECT_TRUE(dialog.buttonStudentManager->isEnabled());
}

// Every window that shows a class's students says, as Class Setup does, that its file cannot be
// read (which and why) rather than show an empty class, and offers nothing that acts on the
// students it could not read. Closing Grouping, Class Setup reads the class again.
TEST_F(ClassSetControllerTest, EveryWindowOfAClassWhoseFileCannotBeReadSaysSo)
{
    POLLIX_AS_ORDINARY_USER();
    addRoster();
    ImportWindows::install();
    const QString file = QDir::cleanPath(home() + "Data/Classes/7A.xml");
    const QByteArray whole = readFile(file), native = QFile::encodeName(file);
    const auto cut = [&] { writeFile("Data/Classes/7A.xml", whole.left(whole.size() / 2)); };
    const auto mend = [&] { ::chmod(native.constData(), 0644), writeFile("Data/Classes/7A.xml", whole); };
    const auto mended = qScopeGuard(mend);
    const QString csv = writeFile("one.csv", "Device NO.,Student ID,First Name\r\n7,N1,Ann\r\n");
    // New Session's Close offers no save it cannot do: Cancel goes back to the window, the first
    // button leaves it.
    const auto closingAsksNoSave = [](CreateNewSessionController &w, QPushButton *close) {
        w.show();
        DialogAnswers answers;
        for (int answer : {1, 0}) {
            const qsizetype before = answers.alerts().size();
            answers.answerAlert(answer);
            QTest::mouseClick(close, Qt::LeftButton);
            EXPECT_EQ(answers.alertTexts().mid(before).join(" | ").toStdString(),
                      "What was entered cannot be saved while the class file cannot be read. Close without saving it?");
            EXPECT_EQ(answers.alerts().last().buttons.join(" | ").toStdString(), "Close Without Saving | Cancel");
            EXPECT_EQ(w.isVisible(), answer == 1);
        }
    };
    using Look = std::function<void(QWidget *, QList<QWidget *>)>;
    const std::function<void(const Look &)> windows[] = {
        [](const Look &look) {
            GroupManageController w;
            w.setClassIndex(0);
            w.awakeFromNib();
            EXPECT_EQ(w.txtParticipant->text(), "");
            look(&w, {w.btnOrder, w.btnRandom, w.btnManual});
        },
        [](const Look &look) {
            ClassManageController w;
            w.setClassIndex(0);
            w.awakeFromNib();
            QTest::keyClicks(w.textStudentID, "N1"), QTest::keyClicks(w.textStudentFirstName, "Ann");
            look(&w, {w.btnAddNew});
        },
        [](const Look &look) {
            StudentManageController w;
            w.setStudentToModify(0, 0);
            w.awakeFromNib();
            look(&w, {w.btnAdd, w.btnSave, w.textStudentID});
        },
        [&](const Look &look) {
            ModalDriver modals;
            modals.on("ImportPreview", [&](QWidget *w) {
                EXPECT_FALSE(w->findChild<QLabel *>("lblErrorText")->text().contains("Ready to import."));
                look(w, {w->findChild<QPushButton *>("btnImport")}), w->close();
            });
            EXPECT_FALSE(ImportWindows::importStudents(nullptr, csv, classA, "7A"));
        },
        [&](const Look &look) {
            CreateNewSessionController w(nullptr, 3);
            QTest::keyClicks(w.textSession, "Quiz");
            look(w.tabForms->widget(0), {w.btnSave1, w.tableView});
            closingAsksNoSave(w, w.btnClose1);
        },
        [&](const Look &look) {
            CreateNewSessionController w(nullptr, 3);
            w.cmbClass->setCurrentIndex(w.cmbClass->findText("7A"));
            look(w.tabForms->widget(1), {w.bntSave, w.studentListTable});
            closingAsksNoSave(w, w.bntClose);
            DialogAnswers answers;
            w.cmbClass->setCurrentIndex(w.cmbClass->findText("7B"));
            EXPECT_TRUE(w.lblClassFile2->isHidden());
            EXPECT_TRUE(w.bntSave->isEnabled() && w.studentListTable->isEnabled());
        },
    };
    const std::tuple<std::function<void()>, QString> faults[] = {
        {[&] { ::chmod(native.constData(), 0000); }, "Permission denied"}, {cut, ""}};
    for (const auto &[fault, reason] : faults) {
        fault();
        for (const auto &open : windows)
            open([&](QWidget *w, const QList<QWidget *> &offered) {
                QList<QLabel *> notes = w->findChildren<QLabel *>(QRegularExpression("^lblClassFile"));
                notes.removeIf([](const QLabel *note) { return note->isHidden(); });
                ASSERT_EQ(notes.size(), 1) << w->objectName().toStdString();
                const QLabel *said = notes.first();
                EXPECT_TRUE(said->text().startsWith("The students cannot be shown: the class file cannot be read. " + file +
                                                    " cannot be read: " + reason))
                    << said->text().toStdString();
                for (QWidget *control : offered)
                    EXPECT_FALSE(control->isEnabled()) << w->objectName().toStdString();
            });
        mend();
    }
    ClassSetController dialog;
    dialog.setClassNo(classA);
    dialog.awakeFromNib();
    ModalDriver modals;
    modals.on("GroupManage", [&](QWidget *w) { cut(), w->close(); });
    dialog.buttonStudentGrouping->click();
    EXPECT_TRUE(dialog.findChild<QLabel *>("lblClassFolder")->text().contains(file + " cannot be read: "));
}
