/*
 * Drives the roster import windows end to end the way a teacher does. The class setup window's
 * import buttons lead to a modal preview, where columns are mapped, rows are chosen and wrong
 * cells are mended. That in turn opens a modal import window, which stores the records and lists
 * those left out or stored otherwise. Because each window blocks in its own event loop, every test
 * queues its actions with whenModal before the call that opens the window, and nests a second
 * whenModal inside the first for the import window. Some tests rerun named tests on a private Xvfb
 * to check placement under a window manager. One runs itself as a traced child whose reads of the
 * roster file fail between two marks.
 */
#include "core/keypad/DeviceController.h"
#include "core/roster/ImportItemsForStudent.h"
#include "core/roster/RosterImporter.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "core/store/TovSubjectXmlDatabase.h"
#include "platform/disk/AtomicFile.h"
#include "support/DialogAnswers.h"
#include "support/Shots.h"
#include "support/TracedRun.h"
#include "support/EventWait.h"
#include "support/PollixTest.h"
#include "support/WindowOnScreen.h"
#include "support/XvfbRun.h"
#include "ui/controls/ScreenFit.h"
#include "ui/roster/ClassSetController.h"
#include "ui/roster/ImportPreviewController.h"
#include "ui/roster/ImportPreviewTableModel.h"
#include "ui/roster/ImportToDatabaseController.h"
#include "ui/roster/ImportWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QToolTip>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <functional>

namespace {
// A student file as a spreadsheet writes it: a header row, then 30 students; rows 12 and 25 (file
// rows 13 and 26) are wrong in a required column.
QByteArray classOfThirty()
{
    // The headings match the student import items' titles, so the preview takes row 1 as naming
    // the fields and starts the import at row 2. Lines end in CRLF, as a spreadsheet writes them.
    QByteArray out = "Device NO.,Student ID,First Name,Last Name,Class Name,Group NO.,Birth Date(YYYY-MM-DD),"
                     "Responsibility,Remark,Address,Phone,E-Mail,Sex\r\n";
    for (int i = 1; i <= 30; ++i) {
        // Student 25, file row 26, gets keypad number 451, outside the 1 to 400 the preview
        // allows, so its Device NO. cell is marked.
        const QString device = i == 25 ? "451" : QString::number(i);
        // Student 12, file row 13, gets an ID with a space, which the preview marks as invalid
        // characters. Every other ID is zero-padded to three digits: i = 7 gives "S007".
        const QString id = i == 12 ? "S 012" : QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
        // The arg calls fill the lowest placeholder left each time. After %1 and %2, arg(i) fills
        // every %3 (first name, last name and address). Then come the group 1 + i % 4 (i = 3 gives
        // 4, i = 4 gives 1), the day 1 + i % 28 padded to two digits (i = 28 gives "01") and the
        // sex, "Male" for odd i and "F" for even. The address is quoted because it holds a comma.
        // Counted out, each line has the header's 13 fields.
        out += QStringLiteral("%1,%2,Pupil%3,Family%3,7A,%4,2012-05-%5,,,\"%3 Mill Lane, York\",,,%6\r\n")
                   .arg(device, id)
                   .arg(i)
                   .arg(1 + i % 4)
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(i % 2 ? "Male" : "F")
                   .toUtf8();
    }
    return out;
}

// Runs action on the first modal window of type T that comes up (once), as a teacher would act
// on a window run modally by the code under test.
template <typename T>
void whenModal(const std::function<void(T *)> &action)
{
    // A timer is used because the code under test sits in the modal window's exec. The timer has
    // no parent and keeps firing inside that nested loop every 5 ms until a window of type T is
    // the active modal widget.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        // The cast gives null while no modal widget is up or the modal one is of another type, so
        // the poll waits through those.
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // The timer is stopped and scheduled for deletion before action runs, because action
            // may itself spin a nested loop, for instance by clicking Import. Stopping first keeps
            // the action to one run.
            poll->stop();
            poll->deleteLater();
            action(window);
        }
    });
    poll->start();
}

// Imports from the preview with its Import button as the teacher does: on the import window, once
// the import is over, check runs and OK closes it. A refused import ends the preview all the same.
void importFromPreview(ImportPreviewController *preview, const std::function<void(ImportToDatabaseController *)> &check = {})
{
    // Queued before the click below, since that click opens the import window modally and does not
    // return until OK closes it.
    whenModal<ImportToDatabaseController>([check](ImportToDatabaseController *import) {
        // Waits up to kEventWaitMs for the store to end. An ASSERT here leaves only this lambda,
        // not the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return import->isImportDone(); }, kEventWaitMs));
        if (check)
            check(import);
        QTest::mouseClick(import->btnOK, Qt::LeftButton);
    });
    // When the import is refused, an alert is shown instead of the import window, and the preview
    // stays up. done(0) ends its exec so the ImportWindows call that opened it can return.
    QTest::mouseClick(preview->btnImport, Qt::LeftButton);
    if (preview->isVisible())
        preview->done(0);
}

// Lists "fileRow:column" for each preview row that has an error in any of the given columns.
// Column 0 of the preview holds the file's row number, so student 12 of classOfThirty, wrong in
// its ID column, gives "13:2".
QStringList wrongRows(ImportPreviewController *preview, const QList<int> &columns)
{
    QStringList rows;
    const TovImportPreviewData &data = preview->state().previewData();
    // The outer loop follows the preview rows and the inner loop the columns, so a row wrong in
    // two columns is listed twice, in the order the columns were given.
    for (int i = 0; i < data.previewRowCount(); ++i)
        for (int column : columns)
            if (!data.error(i, column).isEmpty())
                rows << data.cell(i, 0) + ":" + QString::number(column);
    return rows;
}

// Types into a preview cell the way a teacher does: a click opens the cell, the text replaces
// what it held, Return ends the edit.
void typeIntoCell(ImportPreviewController *preview, int row, int column, const QString &text)
{
    // Preview column k shows file column k, because column 0 holds the row numbers.
    QTableView *table = preview->tvPreviewData;
    const QModelIndex index = table->model()->index(row, column);
    // Scrolled into view first, so visualRect gives a point inside the viewport for the click.
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    // The click leaves the cell's editor as a visible line edit on the viewport. Hidden ones are
    // passed over, and the last visible one found is typed into.
    QLineEdit *editor = nullptr;
    for (QLineEdit *open : table->viewport()->findChildren<QLineEdit *>())
        if (open->isVisible())
            editor = open;
    ASSERT_NE(editor, nullptr) << "a click opens the cell";
    // Everything is selected so the typed text replaces the cell's old value instead of being
    // added to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the edit in a posted call.
    QApplication::processEvents();
    // Read only after processEvents, because the commit from Return lands in a posted call.
    EXPECT_EQ(index.data().toString(), text);
}
} // namespace

// Runs each test on the fixture base's setup with a device type set, roster window hooks reset,
// and one class named 7A stored.
class ImportWindowsTest : public PollixTest
{
protected:
    void SetUp() override
    {
        PollixTest::SetUp();
        // TearDown sets the device type back to -1, so a test that sets it to 3 does not carry
        // that into the next test.
        DeviceController::ShareDeviceController()->setCurDeviceType(1);
        // rosterWindows is assigned a default value, so hooks left by another test do not carry
        // over. TearDown clears it again.
        ClassSetController::rosterWindows() = {};
        // The login hook answers true for any widget, so nothing that asks for a login stops the
        // import.
        ClassSetController::rosterWindows().login = [](QWidget *) { return true; };
        // Installed after the reset, so the reset does not clear what install sets up for this
        // test.
        ImportWindows::install();
        classNo = TovClassXmlDatabase::sharedClassUI()->addClassWithName("7A");
    }
    void TearDown() override
    {
        // Cleared before the base TearDown, so the hooks set in SetUp end with this test.
        ClassSetController::rosterWindows() = {};
        DeviceController::ShareDeviceController()->setCurDeviceType(-1);
        PollixTest::TearDown();
    }

    // Number of class 7A from SetUp. Every test that imports students into the fixture's class
    // passes it with the name "7A".
    int classNo = 0;
};

TEST_F(ImportWindowsTest, ThirtyStudentsWithTwoBadRowsAreMendedInTheGridAndImported)
{
    // A subject named Math is stored before the setup window is built.
    SubjectEntity math;
    math.setName("Math");
    TovSubjectXmlDatabase::sharedSubjectUI()->addSubjectWithData(math);
    // The file is written into the test's home folder, and its path is given to the file dialog
    // below.
    const QString csv = writeFile("class-7a.csv", classOfThirty());

    ClassSetController setup;
    // awakeFromNib builds the window's widgets, so it must run before show and before the buttons
    // are read.
    setup.awakeFromNib();
    setup.show();
    ASSERT_TRUE(setup.buttonStudentImport->isEnabled()) << "the import is there, so its button is offered";
    ASSERT_TRUE(setup.buttonTeacherImport->isEnabled());
    saveShot(&setup, "1-class-setup");

    // DialogAnswers answers the file dialog with the path given to answerFile and records each
    // alert instead of showing it. So a click that raises an alert returns at once.
    DialogAnswers answers;
    answers.answerFile(csv);
    bool previewSeen = false;
    bool importSeen = false;
    // Queued before the click on the student import button, which blocks in the preview until the
    // preview closes. Everything checked inside runs in that nested loop.
    whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
        previewSeen = true;
        EXPECT_EQ(preview->windowTitle(), "Student Importing Preview");
        saveShot(preview, "2-preview-as-loaded");
        // The header row names the fields: it is no student, and the import starts at row 2.
        EXPECT_EQ(preview->cboRowStart->currentText(), "2");
        // 30, not 31, because the header row is not counted as a student.
        EXPECT_EQ(preview->state().previewData().previewRowCount(), 30);
        // Student 12 is file row 13, wrong in column 2 (ID). Student 25 is file row 26, wrong in
        // column 1 (Device NO.). So the list is "13:2" and "26:1", in row order.
        EXPECT_EQ(wrongRows(preview, {1, 2}), QStringList({"13:2", "26:1"}));
        const QString wrong = "Incorrect Field(s):* Device NO.,* Student ID\n"
                              "Row 13: The * Student ID contains some invalid characters.\n"
                              "Row 26: The * Device NO. should be between 1 and 400.";
        EXPECT_EQ(preview->lblErrorText->text(), wrong);
        // Preview row 11 counts from 0, so it is the twelfth student, the one whose ID has a
        // space.
        const QModelIndex bad = preview->tvPreviewData->model()->index(11, 2);
        EXPECT_EQ(bad.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        EXPECT_EQ(bad.data(Qt::ToolTipRole).toString(), "The * Student ID contains some invalid characters.");
        saveShot(preview, "3-preview-two-bad-rows");

        // Import is refused while the rows are wrong.
        preview->btnImport->click();
        // alertTexts holds the alert texts in the order they came, so index 0 is the refusal from
        // the click above.
        EXPECT_EQ(answers.alertTexts().value(0), wrong) << "the alert says which rows and why";

        // Takes the space out of the ID, which clears row 13's mark.
        typeIntoCell(preview, 11, 2, "S012");
        // Keypad number 25 lies within 1 to 400, which clears row 26's mark. With both mended, no
        // column holds an error.
        typeIntoCell(preview, 24, 1, "25");
        EXPECT_TRUE(wrongRows(preview, {1, 2}).isEmpty()) << wrongRows(preview, {1, 2}).join(" ").toStdString();
        EXPECT_EQ(preview->lblErrorText->text(), "Ready to import.");
        saveShot(preview, "4-preview-mended");
        // Queued before the second Import click, so it finds the import window this click opens.
        whenModal<ImportToDatabaseController>([&](ImportToDatabaseController *import) {
            importSeen = true;
            ASSERT_TRUE(QTest::qWaitFor([&] { return import->isImportDone(); }, kEventWaitMs));
            EXPECT_EQ(import->txtImportState->text(), "Import successfully.");
            EXPECT_EQ(import->level->value(), 100);
            EXPECT_EQ(import->tblLostDataInfo->rowCount(), 0);
            saveShot(import, "5-imported");
            import->btnOK->click();
        });
        preview->btnImport->click();
        // A refused import leaves the preview open. done(0) lets the outer click return, and the
        // EXPECTs after it then report what went wrong.
        if (preview->isVisible())
            preview->done(0); // the import was refused: end the test's window all the same
    });
    // Runs the whole nested flow above: preview, mending, import window. It returns only once the
    // preview has closed.
    setup.buttonStudentImport->click();
    EXPECT_TRUE(previewSeen);
    EXPECT_TRUE(importSeen);
    // The participant count shows every file row once the import is done.
    EXPECT_EQ(setup.textParticipant->text(), "30");
    EXPECT_EQ(setup.tblStudents->rowCount(), 30);
    // The class's students come back in file order: index 11 is the mended ID and index 24 the
    // mended keypad number.
    EXPECT_EQ(setup.students().at(11).studentID(), "S012");
    EXPECT_EQ(setup.students().at(24).deviceNo(), 25);
    saveShot(&setup, "6-class-of-thirty");

    // Teachers come in through their own button, and the first of them is chosen.
    answers.answerFile(writeFile("teachers.csv", "NO.,Frist Name,Last Name,Title,Address,Phone,Sex\r\n"
                                                 "1,Ann,Lee,Dr,,,Female\r\n2,Bo,Ng,Mr,,,Male\r\n"));
    // The same answers object now hands the teachers' file to the dialog. Its header row is again
    // taken as naming the fields, so the import starts at row 2.
    whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
        EXPECT_EQ(preview->windowTitle(), "Teacher Importing Preview");
        EXPECT_EQ(preview->cboRowStart->currentText(), "2");
        whenModal<ImportToDatabaseController>([&](ImportToDatabaseController *import) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return import->isImportDone(); }, kEventWaitMs));
            EXPECT_EQ(import->windowTitle(), "Importing Teachers");
            import->btnOK->click();
        });
        preview->btnImport->click();
        if (preview->isVisible())
            preview->done(0);
    });
    setup.buttonTeacherImport->click();
    // Both teachers reach the combo box, and the first row, Ann Lee, is chosen, shown as first and
    // last name.
    EXPECT_EQ(setup.comboTeacher->count(), 2);
    EXPECT_EQ(setup.teacherName(), "Ann Lee");
}

TEST_F(ImportWindowsTest, FilesThatCannotBeImportedAreToldWithTheReason)
{
    DialogAnswers answers;
    // A file of blank lines gives "no rows to import" and opens no preview, so no whenModal is
    // queued here.
    EXPECT_FALSE(ImportWindows::importStudents(nullptr, writeFile("empty.csv", "\r\n\r\n"), classNo, "7A"));
    // The path is never written, so the file does not exist. This alert puts its reason in
    // informativeText under a general text.
    EXPECT_FALSE(ImportWindows::importStudents(nullptr, home() + "gone.csv", classNo, "7A"));
    // Seven bytes that are not text, under a spreadsheet name. The import refuses them as not a
    // text file, before any preview.
    EXPECT_FALSE(ImportWindows::importTeachers(nullptr, writeFile("book.xlsx", QByteArray("PK\3\4\0\0\0", 7))));
    // Each refusal raises exactly one alert, in call order, so index 0 is the empty file, 1 the
    // missing one and 2 the binary one.
    ASSERT_EQ(answers.alerts().size(), 3);
    EXPECT_EQ(answers.alerts().at(0).title, "Pollix ARS");
    EXPECT_EQ(answers.alerts().at(0).text, "The file holds no rows to import.");
    EXPECT_EQ(answers.alerts().at(1).text, "The file cannot be imported.");
    EXPECT_TRUE(answers.alerts().at(1).informativeText.startsWith("File is not exist."));
    EXPECT_TRUE(answers.alerts().at(2).informativeText.startsWith("File is not a text file."));
    // Checks that none of the refusals left a window up, such as a half-built preview.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << "no window is left open: " << w->objectName().toStdString();
    // The refused files stored nothing in the class.
    EXPECT_TRUE(TovClassXmlDatabase::sharedClassUI()->getStudentListByClassNo(classNo).isEmpty());
}

TEST_F(ImportWindowsTest, PreviewRefusesAnUnmappedRequiredFieldAndKeepsItsRowsInStep)
{
    // Four rows with no heading line and three columns, so the preview maps the columns in order
    // and starts at row 1.
    ImportPreviewController preview(writeFile("in.csv", "1,S1,Ann\r\n2,S2,Bo\r\n3,S3,Cy\r\n4,S4,Di\r\n"),
                                    ImportItemsForStudent(1).allImportItems());
    preview.show();
    DialogAnswers answers;
    // tvHeader's model is the mapping row above the data. Its header letters start at column 1,
    // because column 0 holds the row numbers.
    QAbstractItemModel *mapping = preview.tvHeader->model();
    EXPECT_EQ(mapping->headerData(1, Qt::Horizontal).toString(), "A");
    // Spreadsheet-style titles counted from 1: 26 is Z, 27 AA, 28 AB; 702 is ZZ, so 703 is AAA.
    EXPECT_EQ(ImportPreviewTableModel::columnTitle(28), "AB");
    EXPECT_EQ(ImportPreviewTableModel::columnTitle(703), "AAA");
    // Choosing N/A for column 2 leaves Student ID unmapped. It is required, so the status names it
    // at once.
    ASSERT_TRUE(mapping->setData(mapping->index(0, 2), "N/A"));
    EXPECT_EQ(preview.lblErrorText->text(), "Required Field(s):* Student ID");
    // doImport raises the same text as an alert and leaves the dialog open, with no result of 1.
    preview.doImport();
    EXPECT_EQ(answers.alertTexts(), QStringList{"Required Field(s):* Student ID"});
    EXPECT_FALSE(preview.result() == 1);
    EXPECT_TRUE(preview.isVisible());
    // Putting the mapping back clears the required-field message for the rest of the test.
    ASSERT_TRUE(mapping->setData(mapping->index(0, 2), "* Student ID"));

    // A typed end row above the start row is put back; the boxes follow every change of rows.
    preview.chooseStartRow("3");
    // End 2 lies above start 3, so the end box is put back to 4, the last row.
    preview.chooseEndRow("2");
    EXPECT_EQ(preview.cboRowEnd->currentText(), "4");
    // Row 9 does not exist, so the start box keeps 3.
    preview.chooseStartRow("9");
    EXPECT_EQ(preview.cboRowStart->currentText(), "3");
    // 0 lies before the first row, so the start goes to 1.
    preview.chooseStartRow("0");
    EXPECT_EQ(preview.cboRowStart->currentText(), "1");
    // Choosing rows changes which are imported, not which are shown: the grid still has all four.
    EXPECT_EQ(preview.tvPreviewData->model()->rowCount(), 4);

    // Remove is offered only with a row selected. doAdd puts a blank row after selected row 1.
    preview.tvPreviewData->selectRow(1);
    ASSERT_TRUE(preview.btnRemove->isEnabled());
    preview.doAdd();
    // Column 0 is renumbered: the new blank row, at index 2, is numbered 3, and the row that held
    // S3 moves down to index 3.
    EXPECT_EQ(preview.tvPreviewData->model()->index(2, 0).data().toString(), "3");
    EXPECT_EQ(preview.tvPreviewData->model()->index(3, 2).data().toString(), "S3");
    // The end box follows the row count, now 5.
    EXPECT_EQ(preview.cboRowEnd->count(), 5);
    // The blank row is wrong in every required field. Device NO. and Student ID are blank, and
    // without a first or last name it has no name.
    EXPECT_EQ(preview.lblErrorText->text(), "Incorrect Field(s):* Device NO.,* Student ID,First Name\n"
                                            "Row 3: The * Device NO. cannot be blank.\n"
                                            "Row 3: The * Student ID cannot be blank.\n"
                                            "Row 3 has no name: type a first or a last name.");
    preview.tvPreviewData->selectRow(2);
    // Removing the blank row brings the end box back to 4 and clears its errors. The status then
    // names the values stored where the file gives none.
    preview.doRemove();
    EXPECT_EQ(preview.cboRowEnd->count(), 4);
    EXPECT_EQ(preview.lblErrorText->text(), "Ready to import.\nWhere the file gives none, the import stores Group NO. 1, "
                                            "Birthday 2000-01-01, Gender Male.");
    // With the rows right, doImport accepts (result 1) and hands back one record per row, 4 here,
    // since the start was put at row 1.
    preview.doImport();
    EXPECT_EQ(preview.result(), 1);
    EXPECT_EQ(preview.resultData().size(), 4);
}

TEST_F(ImportWindowsTest, ImportWindowListsWhatStayedOutAndTellsAFailedStore)
{
    // K1 is stored first, so the class starts with one student before the import.
    auto *classes = TovClassXmlDatabase::sharedClassUI();
    StudentEntity kim;
    kim.setId("K1");
    ASSERT_TRUE(classes->addStudentWithData(kim, classNo));
    // A full student record in file column order, 13 fields. Only the ID, index 1, differs between
    // the records built below.
    const QStringList base{"1", "", "Ann", "Lee", "7A", "1", "2000-01-01", "", "", "", "", "", "Male"};
    QList<QStringList> records;
    // "k1" differs from the stored K1 only in case, yet it is listed as already in the class, so
    // the match ignores case.
    for (const QString id : {"k1", "N1", "N2", "N3"}) {
        QStringList r = base;
        r[1] = id;
        records << r;
    }
    DialogAnswers answers;
    {
        // The block ends the window before the class is counted below.
        ImportToDatabaseController import;
        import.setImportMode(0);
        import.setClassNoToImport(classNo, "7A");
        import.setMaxStudentNumberAllowed(3);
        import.setResultDataOfStudents(records);
        // The spy is made before show, because show starts the import and it could end before a
        // later spy is connected.
        QSignalSpy finished(&import, &ImportToDatabaseController::importFinished);
        import.show();
        import.close();
        // The window is still visible after close(), because closing is held off while the import
        // runs.
        EXPECT_TRUE(import.isVisible()) << "the window stays until the import is over";
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(import.windowTitle(), "Importing Students");
        EXPECT_EQ(import.txtImportResult->text(), "List of students not imported");
        EXPECT_EQ(import.txtImportState->text().toStdString(),
                  "Some records were not imported (listed below): 1 already in this class, 1 as the class is full.");
        // With a limit of 3 and K1 stored, N1 and N2 fill the class, so N3 is left out and the
        // limit is told once as an alert.
        EXPECT_EQ(answers.alertTexts(), QStringList{"The max number of students in a class is 3."});
        ASSERT_EQ(import.tblLostDataInfo->rowCount(), 2);
        // The lost-data table gives ID, name, class and reason in its first four columns. The rows
        // come in record order: k1 (already in) before N3 (full).
        QStringList rows;
        for (int r = 0; r < 2; ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << import.tblLostDataInfo->item(r, c)->text();
            rows << cells.join("|");
        }
        EXPECT_EQ(rows, QStringList({"k1|Ann Lee|7A|Already in this class.", "N3|Ann Lee|7A|The class is full."}));
        saveShot(&import, "7-class-full");
    }
    // K1 plus N1 and N2: 3 students, so neither lost record was stored.
    EXPECT_EQ(classes->getStudentListByClassNo(classNo).size(), 3);

    // A class file that cannot be written: nothing imported, every record listed, the reason told.
    const QString classPath = classes->pathByClassNo(classNo);
    AtomicFile::setFailureHook([classPath](const QString &p) { return p == classPath; });
    ImportToDatabaseController failing;
    failing.setImportMode(0);
    failing.setClassNoToImport(classNo, "7A");
    // Only N3 is offered, since N1 and N2 are already stored.
    failing.setResultDataOfStudents(records.mid(3));
    // Spy made before show, as above.
    QSignalSpy finished(&failing, &ImportToDatabaseController::importFinished);
    failing.show();
    ASSERT_TRUE(finished.wait(5000));
    // Cleared as soon as the import ends, so later checks and later tests write to the class file
    // normally.
    AtomicFile::setFailureHook({});
    // When the store fails, the state line says nothing was imported. The alert gives a short text
    // with the disk's reason in informativeText.
    EXPECT_EQ(failing.txtImportState->text().toStdString(), "Nothing was imported: the class file cannot be saved.");
    EXPECT_EQ(answers.alerts().last().text, "The class file cannot be saved.");
    EXPECT_FALSE(answers.alerts().last().informativeText.isEmpty());
    // The one record offered is listed with the store's failure as its reason in column 3, and the
    // class still holds 3.
    ASSERT_EQ(failing.tblLostDataInfo->rowCount(), 1);
    EXPECT_EQ(failing.tblLostDataInfo->item(0, 3)->text(), "The class file cannot be saved.");
    EXPECT_EQ(classes->getStudentListByClassNo(classNo).size(), 3);
}

// The roster's share stops answering as the teacher presses Import on a mended preview, and
// answers again: the alert gives the disk's reason and the way on, the preview stays open with the
// mended cell, and Import in it then stores the students.
TEST_F(ImportWindowsTest, AnImportTheDiskDoesNotAnswerKeepsThePreviewAndImportAgainStoresIt)
{
    // When TracedRun gives this run a child folder, it is the traced child run by the parent
    // branch below. It works in that folder and writes what it saw for the parent to read.
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        // Makes the child folder the home, so the roster file sits where the parent's trace
        // watches.
        startOn(folder);
        const int c = TovClassXmlDatabase::sharedClassUI()->addClassWithName("7A");
        // Reads the roster once before any mark, while the disk still answers, so the failures
        // come only during the Import click.
        ASSERT_TRUE(TovStudentRoster::sharedUI()->getAllStudents());
        DialogAnswers answers;
        // Row 3's ID has a space, so the preview starts with one wrong cell to mend.
        const QString csv = writeFile("two.csv", "Device NO.,Student ID,First Name\r\n1,S1,Ann\r\n2,S 2,Bo\r\n");
        // Stays "(no preview)" if the preview never comes up, so the parent sees that in place of
        // the three expected lines.
        QString told = "(no preview)";
        whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
            // Mended before mark 1, so the edit is not part of the window where the disk fails.
            typeIntoCell(preview, 1, 2, "S2");
            // Between marks 1 and 2, the parent makes opens and stats of the roster file fail with
            // ENOTCONN.
            TracedRun::mark(folder, 1);
            // Queued in case the first Import reaches the import window. It does not capture
            // answers or told.
            whenModal<ImportToDatabaseController>([](ImportToDatabaseController *import) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return import->isImportDone(); }, kEventWaitMs));
                QTest::mouseClick(import->btnOK, Qt::LeftButton);
            });
            // With the roster unreadable, this Import is expected to raise an alert and leave the
            // preview open.
            QTest::mouseClick(preview->btnImport, Qt::LeftButton);
            // After mark 2 the disk answers again.
            TracedRun::mark(folder, 2);
            // value(0) gives an empty AlertRequest if no alert came, so the child still writes its
            // three lines.
            const AlertRequest said = answers.alerts().value(0);
            told = said.text + "\n" + said.informativeText + "\n" + (preview->isVisible() ? "open " : "closed ") +
                   preview->tvPreviewData->model()->index(1, 2).data().toString();
            // The second Import, with the disk answering, goes through the import window and
            // stores the rows.
            importFromPreview(preview);
        });
        // Blocks in the preview until the actions above close it.
        const bool imported = ImportWindows::importStudents(nullptr, csv, c, "7A");
        // The last line is the preview's state and cell, then whether the import returned true,
        // then the class's student count.
        TracedRun::tell(folder, (told + (imported ? " imported " : " not imported ") +
                                 QString::number(TovClassXmlDatabase::sharedClassUI()->getStudentListByClassNo(c).size()))
                                    .toUtf8());
        // The child ends here. Its checks are made by the parent from what it told.
        return;
    }
    // The parent branch: it starts the child with failures injected and checks what the child
    // wrote.
    QTemporaryDir dir;
    // canonicalFilePath resolves links in the temporary path, so the roster path given to the
    // trace names the file the child opens.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath() + "/home";
    // Only the roster file fails, only for these three calls, and only between the child's marks 1
    // and 2.
    const TracedRun::Outcome run = TracedRun::failingBetweenMarks(folder, {folder + "/Data/StudentRoster.xml"},
                                                                  {"openat", "newfstatat", "statx"}, "ENOTCONN");
    // run.output carries the child's output, so a failed child shows why.
    ASSERT_TRUE(run.passed) << run.output.toStdString();
    // Checks that a failure was actually injected, so a pass cannot come from a run whose disk
    // calls all went through.
    ASSERT_TRUE(TracedRun::injected(run.trace));
    // The child's told text split into lines: the alert text, its informative text, then the
    // preview's state and cell with the import's result.
    const QStringList told = QString::fromUtf8(TracedRun::told(folder)).split('\n');
    // Three lines only if the informative text holds no line break of its own.
    ASSERT_EQ(told.size(), 3) << told.join(" | ").toStdString();
    EXPECT_EQ(told[0].toStdString(), "The student roster cannot be read.");
    // The informative text carries the system's text for ENOTCONN and ends with how to go on.
    EXPECT_TRUE(told[1].contains(QString::fromLocal8Bit(std::strerror(ENOTCONN)))) << told[1].toStdString();
    EXPECT_TRUE(told[1].endsWith("press Import again once the disk or share answers.")) << told[1].toStdString();
    // The preview stayed open with the mended S2, and the second Import stored both rows.
    EXPECT_EQ(told[2].toStdString(), "open S2 imported 2");
}

namespace {
// Opens the mapping menu of a column with a press on its cell and clicks an entry, as the teacher
// does; strict: the menu must come up right under the cell.
void chooseMapping(ImportPreviewController *preview, int column, const QString &entry, bool strict = false)
{
    // Works on the mapping row. The data view's scroll is read before the press, so it can be
    // compared with the mapping row after the menu comes up.
    QTableView *header = preview->tvHeader;
    const QModelIndex cell = header->model()->index(0, column);
    const QRect rect = header->visualRect(cell);
    const int dataScroll = preview->tvPreviewData->horizontalScrollBar()->value();
    // A single press on the mapping cell opens its menu as a popup. The wait below polls for that
    // popup.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, rect.center());
    QMenu *menu = nullptr;
    // The lambda stores the popup in menu as it polls, so menu is set once the wait ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
                                kEventWaitMs))
        << "a press on the cell opens its menu";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kEventWaitMs));
    // Each column's menu is named headerMenu plus the column number, which shows the menu belongs
    // to this column.
    EXPECT_EQ(menu->objectName(), QStringLiteral("headerMenu%1").arg(column));
    // The menu has one action per item in the header menu list.
    EXPECT_EQ(menu->actions().size(), preview->state().headerMenuItemList().size()) << "the menu lists every item";
    // strict compares the menu's top-left with the cell's bottom-left in global coordinates. A
    // Manhattan distance of up to 4 pixels allows for frame and rounding.
    if (strict) {
        const QPoint under = header->viewport()->mapToGlobal(rect.bottomLeft());
        EXPECT_LE((menu->geometry().topLeft() - under).manhattanLength(), 4)
            << "menu at " << menu->geometry().x() << "," << menu->geometry().y() << ", cell bottom at " << under.x()
            << "," << under.y();
    }
    if (strict)
        saveScreenShot(QStringLiteral("mapping-menu-%1").arg(column));
    // The press scrolled nothing: the mapping row stays over the data.
    EXPECT_EQ(header->horizontalScrollBar()->value(), dataScroll);
    // Found by text. When two actions have the same text, the last one is chosen.
    QAction *choice = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == entry)
            choice = a;
    ASSERT_NE(choice, nullptr) << entry.toStdString();
    // Clicked at the centre of the action's geometry, so the menu handles it as a teacher's click.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(choice).center());
    // The mapping cell takes the entry's text once the choice is applied, polled because it may
    // land in a later event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell.data().toString() == entry; }, kEventWaitMs)) << entry.toStdString();
    // No popup is left open after the choice.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A class list whose columns came in another order and without headings.
QByteArray shuffledClass()
{
    // No heading line, and the columns stand as gender, ID, last name, first name, keypad number,
    // so each must be mapped by hand.
    return "Female,S1,Lee,Ann,4\r\nMale,S2,Chan,Bo,5\r\n";
}

void mapShuffledColumnsByClicks(ImportPreviewController *preview, bool strict)
{
    // Column by column, in the order they stand.
    chooseMapping(preview, 1, "Gender", strict);
    // Each mapping is chosen from the menu in turn. The status checked below depends on all five.
    chooseMapping(preview, 2, "* Student ID", strict);
    chooseMapping(preview, 3, "Last Name", strict);
    chooseMapping(preview, 4, "First Name", strict);
    chooseMapping(preview, 5, "* Device NO.", strict);
    // Gender is mapped now, so the defaults line names only the group and birthday.
    EXPECT_EQ(preview->lblErrorText->text(),
              "Ready to import.\nWhere the file gives none, the import stores Group NO. 1, Birthday 2000-01-01.");
}
} // namespace

TEST_F(ImportWindowsTest, ColumnsInAnotherOrderAreMappedWithClicksOnTheMenusAndImported)
{
    DialogAnswers answers;
    bool previewSeen = false;
    // Queued before importStudents, which blocks in the preview.
    whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
        previewSeen = true;
        // The preview's size is set before any menu is opened.
        preview->resize(700, 400);
        // false: the menus' position and the screenshot are checked only in the X11 run.
        mapShuffledColumnsByClicks(preview, false);
        importFromPreview(preview);
    });
    // Returns true once the preview's import is done.
    EXPECT_TRUE(ImportWindows::importStudents(nullptr, writeFile("shuffled.csv", shuffledClass()), classNo, "7A"));
    EXPECT_TRUE(previewSeen);
    // Stored order is not relied on: each student is checked by its ID.
    const QList<StudentEntity> stored = TovClassXmlDatabase::sharedClassUI()->getStudentListByClassNo(classNo);
    ASSERT_EQ(stored.size(), 2);
    for (const StudentEntity &s : stored) {
        const bool ann = s.id() == "S1";
        EXPECT_EQ(s.firstName(), ann ? "Ann" : "Bo");
        EXPECT_EQ(s.lastName(), ann ? "Lee" : "Chan");
        // Female is stored as 2 and Male as 1.
        EXPECT_EQ(s.gender(), ann ? 2 : 1);
        EXPECT_EQ(s.deviceNo(), ann ? 4 : 5);
    }

    // Under a real X server with a window manager the menus come up under their cells too.
    EXPECT_EQ(XvfbRun::run(QStringLiteral("ImportWindowsTest.OnX11*"), {QSize(1366, 768), true}), 0);
}

// Run on a private Xvfb by ColumnsInAnotherOrderAreMappedWithClicksOnTheMenusAndImported.
TEST_F(ImportWindowsTest, OnX11TheMappingMenusOpenUnderTheirCells)
{
    // Run by the filter ImportWindowsTest.OnX11*, which matches every test named OnX11 here, not
    // this one alone.
    ImportPreviewController preview(writeFile("shuffled.csv", shuffledClass()), ImportItemsForStudent(1).allImportItems());
    preview.resize(760, 420);
    preview.show();
    // Waits for the window to be exposed on the Xvfb before anything is clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview, kEventWaitMs));
    // Frame margins are set only once the window manager frames the window. Waiting for them keeps
    // the menus' positions from being read before the window has its final place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.windowHandle()->frameMargins().isNull(); }, kEventWaitMs))
        << "the window manager frames the window";
    // Column 4 stands half out of view at this width: a press there must not scroll the row.
    mapShuffledColumnsByClicks(&preview, true);
    // Scrolling the data by 150 must move the mapping row by the same amount, so the two rows stay
    // column for column.
    preview.tvPreviewData->horizontalScrollBar()->setValue(150);
    EXPECT_EQ(preview.tvHeader->horizontalScrollBar()->value(), 150);
    // Column 3's cells in the two views start at the same x, read in each view's own viewport.
    const QRect dataCell = preview.tvPreviewData->visualRect(preview.tvPreviewData->model()->index(0, 3));
    const QRect mapCell = preview.tvHeader->visualRect(preview.tvHeader->model()->index(0, 3));
    EXPECT_EQ(dataCell.left(), mapCell.left()) << "the mapping row stands over its data";
}

TEST_F(ImportWindowsTest, AStrayLatinByteMarksItsRowAndEveryUtf8NameIsStoredIntact)
{
    // The UTF-8 lines are built from text, and row 2 is built from raw bytes with one Latin byte
    // that is not valid UTF-8 alone.
    const QByteArray file = QString::fromUtf8("1,S1,José,Núñez\r\n").toUtf8() + QByteArray("2,S2,M\xfcller,Bo\r\n")
                            + QString::fromUtf8("3,S3,Zoë,Ødegård\r\n").toUtf8();
    DialogAnswers answers;
    bool previewSeen = false;
    whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
        previewSeen = true;
        // The encoding box shows because the file holds bytes that do not read as UTF-8.
        EXPECT_TRUE(preview->cboEncoding->isVisible()) << "the file's encoding is offered as a choice";
        // Column 3 is the first name (file column 3), read as UTF-8 on load.
        EXPECT_EQ(preview->tvPreviewData->model()->index(0, 3).data().toString(), QString::fromUtf8("José"));
        // Only row 2's first name is marked. The valid UTF-8 names in rows 1 and 3 are not.
        EXPECT_EQ(wrongRows(preview, {3}), QStringList{"2:3"});
        EXPECT_TRUE(preview->lblErrorText->text().contains(
            "Row 2 holds bytes that are not UTF-8 text: choose the file's encoding beside \"Read the file as\" (it "
            "mends the whole file), or retype the First Name."))
            << preview->lblErrorText->text().toStdString();
        // The marked row refuses Import. The alert is recorded and the preview stays open.
        QTest::mouseClick(preview->btnImport, Qt::LeftButton);
        EXPECT_EQ(answers.alertTexts().size(), 1) << "the import is refused while the row is marked";

        // Read as the Windows code page, the stray line reads right and every other one wrong:
        // the teacher sees it and goes back.
        preview->cboEncoding->setFocus();
        // Down chooses the next encoding. The whole file is read again with it.
        QTest::keyClick(preview->cboEncoding, Qt::Key_Down);
        EXPECT_EQ(preview->tvPreviewData->model()->index(1, 3).data().toString(), QString::fromUtf8("Müller"));
        // Read that way, José's two UTF-8 bytes become two characters, so the other rows go wrong,
        // as the comment above says.
        EXPECT_EQ(preview->tvPreviewData->model()->index(0, 3).data().toString(), QString::fromUtf8("JosÃ©"));
        // Back to UTF-8: the rows read right again and row 2 is marked as before.
        QTest::keyClick(preview->cboEncoding, Qt::Key_Up);
        EXPECT_EQ(preview->tvPreviewData->model()->index(0, 3).data().toString(), QString::fromUtf8("José"));

        // Retyping the name clears the mark, so the preview is ready with the defaults line.
        typeIntoCell(preview, 1, 3, QStringLiteral("Mueller"));
        EXPECT_EQ(preview->lblErrorText->text(), "Ready to import.\nWhere the file gives none, the import stores "
                                                 "Group NO. 1, Birthday 2000-01-01, Gender Male.");
        importFromPreview(preview, [](ImportToDatabaseController *import) {
            EXPECT_EQ(import->txtImportState->text(), "Import successfully.");
        });
    });
    EXPECT_TRUE(ImportWindows::importStudents(nullptr, writeFile("stray.csv", file), classNo, "7A"));
    EXPECT_TRUE(previewSeen);
    // Sorted before comparing, so the check does not depend on stored order.
    QStringList names;
    for (const StudentEntity &s : TovClassXmlDatabase::sharedClassUI()->getStudentListByClassNo(classNo))
        names << s.firstName() + " " + s.lastName();
    names.sort();
    EXPECT_EQ(names, QStringList({QString::fromUtf8("José Núñez"), QStringLiteral("Mueller Bo"), QString::fromUtf8("Zoë Ødegård")}));
}

TEST_F(ImportWindowsTest, ASemicolonRosterWithAGenderItCannotTakeIsImportedWithTheRowNamed)
{
    // As a spreadsheet set to French saves it: semicolons, commas as text, a gender in French.
    const QString csv = writeFile("classe.csv", "Device NO.;Student ID;First Name;Last Name;Address;Sex\r\n"
                                                "1;S1;Ann;Lee;\"12, rue Victor Hugo\";F\r\n"
                                                "2;S2;Marie;Dupont;3, place d'Italie;Femme\r\n");
    // Femme is not a gender the import takes. It is stored as Male and named in the preview and at
    // the end.
    const QString femme = "Gender \"Femme\" cannot be imported; it is stored as \"Male\".";
    DialogAnswers answers;
    bool importSeen = false;
    whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
        // The separator box is shown for this file. Its choice was taken from the header line.
        EXPECT_TRUE(preview->cboSeparator->isVisible());
        EXPECT_EQ(preview->cboSeparator->currentText(), "Semicolons") << "recognised from the header line";
        QAbstractItemModel *cells = preview->tvPreviewData->model();
        // Row 1 (zero-based) is file row 3. Column 4 holds the last name.
        EXPECT_EQ(cells->index(1, 4).data().toString(), "Dupont");
        // Unquoted, yet whole: read with semicolons, its comma is plain text.
        EXPECT_EQ(cells->index(1, 5).data().toString(), "3, place d'Italie");
        // The Femme cell in column 6 is red, but the status still says ready: it is a replaced
        // value, not an error.
        EXPECT_EQ(cells->index(1, 6).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        const QString ready = "Ready to import.\nRow 3: " + femme + "\nWhere the file gives none, the import stores "
                                                                     "Group NO. 1, Birthday 2000-01-01.";
        EXPECT_EQ(preview->lblErrorText->text(), ready);
        saveShot(preview, "semicolons-preview");
        saveScreenShot(QStringLiteral("semicolons-preview-screen"));

        // Read with commas by the teacher's choice, the lines fall apart and the import is refused;
        // semicolons again give the columns back.
        preview->cboSeparator->setFocus();
        // Up chooses Commas. Read that way, the header no longer names the fields, so the start
        // goes back to row 1.
        QTest::keyClick(preview->cboSeparator, Qt::Key_Up);
        EXPECT_EQ(preview->cboSeparator->currentText(), "Commas");
        EXPECT_EQ(preview->cboRowStart->currentText(), "1") << "the header line names no field now";
        // With commas, file row 3 splits at the address's comma, so column 1 holds everything
        // before it.
        EXPECT_EQ(cells->index(2, 1).data().toString(), "2;S2;Marie;Dupont;3");
        // The wrong split leaves errors, so the import is refused.
        EXPECT_TRUE(preview->state().bHasError());
        // Down gives semicolons again, and the same ready text as on load.
        QTest::keyClick(preview->cboSeparator, Qt::Key_Down);
        EXPECT_EQ(cells->index(1, 4).data().toString(), "Dupont");
        EXPECT_EQ(preview->lblErrorText->text(), ready);

        // Queued before Import, inside the preview's loop.
        whenModal<ImportToDatabaseController>([&](ImportToDatabaseController *import) {
            importSeen = true;
            ASSERT_TRUE(QTest::qWaitFor([&] { return import->isImportDone(); }, kEventWaitMs));
            // Every student went in, so the heading speaks of values stored otherwise, not of
            // records left out.
            EXPECT_EQ(import->txtImportState->text(), "Imported; some values were not stored as typed (listed below).");
            EXPECT_TRUE(import->tblReplacedValues->isVisible());
            ASSERT_EQ(import->tblReplacedValues->rowCount(), 1);
            QStringList row;
            for (int c = 0; c < import->tblReplacedValues->columnCount(); ++c)
                row << import->tblReplacedValues->item(0, c)->text();
            // One row per value replaced: the file row, ID, name, then the note word for word as
            // in the preview.
            EXPECT_EQ(row, QStringList({"3", "S2", "Marie Dupont", femme}));
            EXPECT_EQ(import->tblLostDataInfo->rowCount(), 0);
            saveShot(import, "semicolons-imported");
            saveScreenShot(QStringLiteral("semicolons-imported-screen"));
            QTest::mouseClick(import->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(preview->btnImport, Qt::LeftButton);
        if (preview->isVisible())
            preview->done(0);
    });
    EXPECT_TRUE(ImportWindows::importStudents(nullptr, csv, classNo, "7A"));
    EXPECT_TRUE(importSeen);
    // Checked after the window has closed, by ID, since stored order is not relied on.
    QList<StudentEntity> stored = TovClassXmlDatabase::sharedClassUI()->getStudentListByClassNo(classNo);
    ASSERT_EQ(stored.size(), 2);
    for (const StudentEntity &s : stored) {
        // F is stored as 2 for S1. Femme is stored as 1 (Male) for S2.
        EXPECT_EQ(s.gender(), s.id() == "S1" ? 2 : 1);
        EXPECT_EQ(s.address(), s.id() == "S1" ? "12, rue Victor Hugo" : "3, place d'Italie");
    }

    // Imported again, both students are in the class already: the value Marie's row would have
    // had replaced is stored nowhere, so it is not listed.
    whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
        // Queued inside the preview's handler, so both handlers run in one importStudents call.
        whenModal<ImportToDatabaseController>([&](ImportToDatabaseController *import) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return import->isImportDone(); }, kEventWaitMs));
            // Both rows are already in the class, so the heading counts them and no value is
            // listed as replaced.
            EXPECT_EQ(import->txtImportState->text().toStdString(), "Some records were not imported (listed below): 2 already in this class.");
            EXPECT_EQ(import->tblLostDataInfo->rowCount(), 2);
            // A row left out stores nothing, so its replaced gender is not listed and the table is
            // hidden.
            EXPECT_EQ(import->tblReplacedValues->rowCount(), 0);
            EXPECT_FALSE(import->tblReplacedValues->isVisible());
            QTest::mouseClick(import->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(preview->btnImport, Qt::LeftButton);
        if (preview->isVisible())
            preview->done(0);
    });
    // Returns true even though every row was left out.
    EXPECT_TRUE(ImportWindows::importStudents(nullptr, csv, classNo, "7A"));
}

// At 1024 x 768 under a window manager, the list of values not stored as typed shows each whole:
// a value cut to its field's length with what is stored of it, wrapped in its cell and in its tip.
TEST_F(ImportWindowsTest, TheValuesNotStoredAsTypedAreReadWholeOnA1024By768Screen)
{
    // Reruns only the named OnX11 test on a 1024 x 768 Xvfb, and checks that the run exits with 0.
    EXPECT_EQ(XvfbRun::run(QStringLiteral("ImportWindowsTest.OnX11TheValuesNotStoredAsTypedAreReadWhole"), {QSize(1024, 768), true}), 0);
}

// Run on a private Xvfb by TheValuesNotStoredAsTypedAreReadWholeOnA1024By768Screen.
TEST_F(ImportWindowsTest, OnX11TheValuesNotStoredAsTypedAreReadWhole)
{
    // Longer than 120 characters, so the import cuts it to its first 120.
    const QString address = "Flat 12, Riverside Court, 145 Long Meadow Road, Upper Whitfield, Northshire, NW12 3AB, "
                            "United Kingdom of Great Britain and Northern Ireland";
    ASSERT_GT(address.size(), 120);
    // Address once, phones on three rows (each longer than 20 characters), four genders that
    // cannot be taken: 1 + 3 + 4 = 8 replaced values.
    const QString csv = writeFile("long.csv", ("Device NO.,Student ID,First Name,Last Name,Address,Phone,Sex\r\n"
                                               "1,S1,Ann,Lee,\"" + address + "\",0044 1632 960 123 4567 8901,Femme\r\n"
                                               "2,S2,Bo,Chan,,0044 1632 960 123 4567 8902,Femme\r\n"
                                               "3,S3,Cy,Dunn,,0044 1632 960 123 4567 8903,Homme\r\n"
                                               "4,S4,Di,Eck,,,Frau\r\n")
                                                  .toUtf8());
    // The preview's state is used without its window, and its records and replacements are handed
    // to the import window below.
    ImportPreviewState state(ImportItemsForStudent(1).allImportItems());
    QString why;
    // why holds the reason whenever loadFile does not give Loaded.
    ASSERT_EQ(state.loadFile(csv, &why), TovImportPreviewData::Loaded) << why.toStdString();
    ASSERT_FALSE(state.bHasError()) << state.statusText().toStdString();
    // As the program places its windows.
    ScreenFit::keepWindowsOnScreen();
    // The import window is set up the way importFromPreview would reach it, with setReplacements
    // feeding the list of values not stored as typed.
    ImportToDatabaseController import;
    import.setImportMode(0);
    import.setClassNoToImport(classNo, "7A");
    import.setResultDataOfStudents(state.resultData());
    import.setReplacements(state.replacements());
    // Spy made before show, which starts the import.
    QSignalSpy finished(&import, &ImportToDatabaseController::importFinished);
    import.show();
    // Once the import ends, the window's placement is checked after it settles.
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    // settled waits for the window to stop moving. describe tells its geometry when it does not.
    ASSERT_TRUE(WindowOnScreen::settled(&import)) << WindowOnScreen::describe(&import);
    WindowOnScreen::shot(QStringLiteral("values-not-stored-as-typed"));
    EXPECT_TRUE(WindowOnScreen::problems(&import).isEmpty()) << WindowOnScreen::problems(&import).join("; ").toStdString();

    // The table of values not stored as typed. Its last column holds the notes.
    QTableWidget *table = import.tblReplacedValues;
    ASSERT_TRUE(table->isVisible());
    // 1 address + 3 phones + 4 genders.
    ASSERT_EQ(table->rowCount(), 8);
    // Every student went in: the empty list of those left out gives its room, and every value
    // is there to read without scrolling.
    EXPECT_FALSE(import.tblLostDataInfo->isVisible());
    // A maximum of 0 means every row fits without scrolling. The message shows when it does not.
    EXPECT_EQ(table->verticalScrollBar()->maximum(), 0) << "the list scrolls";
    // The notes are in the last column.
    const int value = table->columnCount() - 1;
    QStringList notes;
    // The delegate leaves a focus frame margin on each side, plus one pixel, so the text has width
    // minus twice this to wrap in.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QModelIndex cell = table->model()->index(r, value);
        const QString text = cell.data().toString();
        notes << text;
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), text);
        const QRect rect = table->visualRect(cell);
        EXPECT_LE(rect.right(), table->viewport()->width()) << "the column ends within the list";
        // The height 10000 only leaves the wrapped text room to run, so boundingRect gives the
        // height it needs at that width.
        const QRect needed = table->fontMetrics().boundingRect(QRect(0, 0, rect.width() - 2 * margin, 10000),
                                                               Qt::TextWordWrap, text);
        // A cell shorter than its wrapped text cuts lines off.
        EXPECT_LE(needed.height(), rect.height()) << "row " << r << " cut: " << text.toStdString();
    }
    // The stored value quoted is the address's first 120 characters.
    EXPECT_TRUE(notes.contains("Address is cut to its first 120 characters; it is stored as \"" + address.left(120) + "\"."))
        << notes.join("\n").toStdString();
    // The first 20 characters of "0044 1632 960 123 4567 8901" end at "45".
    EXPECT_TRUE(notes.contains("Phone is cut to its first 20 characters; it is stored as \"0044 1632 960 123 45\"."))
        << notes.join("\n").toStdString();
    // Femme appears twice in the file but as one note text. contains finds it once either way.
    EXPECT_TRUE(notes.contains("Gender \"Femme\" cannot be imported; it is stored as \"Male\".")) << notes.join("\n").toStdString();

    // Its tip shows a note whole too, where the pointer rests on it.
    const QModelIndex first = table->model()->index(0, value);
    // Moves the pointer over the cell first, so the tip appears where it rests.
    QTest::mouseMove(table->viewport(), table->visualRect(first).center());
    // QTest gives no hover tooltip event, so the help event is sent by hand with local and global
    // positions of the same point.
    QHelpEvent tip(QEvent::ToolTip, table->visualRect(first).center(), table->viewport()->mapToGlobal(table->visualRect(first).center()));
    QApplication::sendEvent(table->viewport(), &tip);
    // The tip comes up with the note whole, the same text as the cell.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == first.data().toString(); }, kEventWaitMs));
}

// A class list whose headings are in German: the preview says before the import that its first
// row names no field and is left out, and the import stores the students only.
TEST_F(ImportWindowsTest, HeadingsThatNameNoFieldAreToldBeforeTheImport)
{
    // Semicolon-separated German headings match no field title, so the preview drops row 1 and
    // maps the columns in order: number, ID, first name, last name.
    const QString csv = writeFile("klasse.csv", "Nr;Kennung;Vorname;Nachname\r\n1;S1;Anna;Lee\r\n2;S2;Bo;Chan\r\n");
    DialogAnswers answers;
    bool importSeen = false;
    whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
        // The import starts at row 2, past the headings.
        EXPECT_EQ(preview->cboRowStart->currentText(), "2");
        EXPECT_TRUE(preview->lblErrorText->isVisible());
        // The status says ready, then names the headings it left out in file order.
        EXPECT_TRUE(preview->lblErrorText->text().startsWith(
            "Ready to import.\nRow 1 looks like column headings (Nr, Kennung, Vorname, Nachname), but they do not name "
            "the fields: it is left out, and the columns are taken in their order."))
            << preview->lblErrorText->text().toStdString();
        saveShot(preview, "german-headings-preview");
        // The check only records that the import window came up.
        importFromPreview(preview, [&](ImportToDatabaseController *) { importSeen = true; });
    });
    // Returns true once the preview's import is done.
    EXPECT_TRUE(ImportWindows::importStudents(nullptr, csv, classNo, "7A"));
    EXPECT_TRUE(importSeen);
    // ID and first name together show that the columns were taken in order.
    QStringList ids;
    for (const StudentEntity &s : TovClassXmlDatabase::sharedClassUI()->getStudentListByClassNo(classNo))
        ids << s.id() + " " + s.firstName();
    ids.sort();
    EXPECT_EQ(ids, QStringList({"S1 Anna", "S2 Bo"}));
    // No alert came: the headings are told in the status only, not as an alert.
    EXPECT_TRUE(answers.alertTexts().isEmpty()) << answers.alertTexts().join("; ").toStdString();

    // Then the same file's status line is checked on a 1024 x 768 screen.
    EXPECT_EQ(XvfbRun::run(QStringLiteral("ImportWindowsTest.OnX11TheStatusLineOfHeadingsFoldsWithinTheScreen"),
                           {QSize(1024, 768), true}),
              0);
}

// Run on a private Xvfb by HeadingsThatNameNoFieldAreToldBeforeTheImport: at 1024 x 768 the
// status line folds within the window, which stays whole on the screen.
TEST_F(ImportWindowsTest, OnX11TheStatusLineOfHeadingsFoldsWithinTheScreen)
{
    ScreenFit::keepWindowsOnScreen();
    // Only the headings and one student: the headings' line alone is checked here.
    ImportPreviewController preview(writeFile("klasse.csv", "Nr;Kennung;Vorname;Nachname\r\n1;S1;Anna;Lee\r\n"),
                                    ImportItemsForStudent(1).allImportItems());
    preview.show();
    // Waits for the window to settle before its placement is read.
    ASSERT_TRUE(WindowOnScreen::settled(&preview)) << WindowOnScreen::describe(&preview);
    WindowOnScreen::shot(QStringLiteral("german-headings"));
    // btnImport is passed to problems beside the window.
    EXPECT_TRUE(WindowOnScreen::problems(&preview, {QStringLiteral("btnImport")}).isEmpty())
        << WindowOnScreen::problems(&preview, {QStringLiteral("btnImport")}).join("; ").toStdString();
    // The status label folds the long line.
    QLabel *status = preview.lblErrorText;
    EXPECT_TRUE(status->text().contains("Row 1 looks like column headings")) << status->text().toStdString();
    // The label's height is at least what its width needs for the whole text, so no line is cut.
    EXPECT_GE(status->height(), status->heightForWidth(status->width())) << "every line of it shows";
    // The label's right edge, in the preview's coordinates, lies within the preview's width.
    EXPECT_LE(status->mapTo(&preview, QPoint(status->width(), 0)).x(), preview.width());
}

// A Dravel class may hold more students than there are keypad numbers (1 to 400): a file whose
// keypad numbers cannot be imported gives each student the class's next free number while there
// is one, and keypad 1, shared, once the class holds them all. The preview says so before the
// import, and the list of values not stored as typed names the number each student was stored with.
TEST_F(ImportWindowsTest, AKeypadNumberTheImportGivesIsNamedAsItIsStored)
{
    // Device type 3 for this test only. TearDown sets it back.
    DeviceController::ShareDeviceController()->setCurDeviceType(3);
    auto *classes = TovClassXmlDatabase::sharedClassUI();
    // The class's students are added as one batch between begin and end. endUpdateStudents stores
    // them.
    ASSERT_TRUE(classes->beginUpdateStudentsInClass(classNo));
    // Keypads 1 to 398 held, so two numbers are left free: 399 and 400.
    for (int n = 1; n <= 398; ++n) {
        StudentEntity s;
        s.setId(QStringLiteral("K%1").arg(n));
        s.setFirstName(QStringLiteral("Kept"));
        s.setDeviceNo(n);
        classes->addingStudentWithData(s);
    }
    ASSERT_TRUE(classes->endUpdateStudents());
    // 401 and 402 lie above 400, abc is no number, and 0 lies below 1: none can be taken as typed.
    const QString csv = writeFile("dravel.csv", "Device NO.,Student ID,First Name\r\n401,S1,Ann\r\n402,S2,Bo\r\n"
                                                "abc,S3,Cy\r\n0,S4,Di\r\n");
    // The state for device type 3's import items, used without a window.
    ImportPreviewState state(ImportItemsForStudent(3).allImportItems());
    QString why;
    ASSERT_EQ(state.loadFile(csv, &why), TovImportPreviewData::Loaded) << why.toStdString();
    // Numbers outside the range are not errors here: they are replaced, so the preview is ready.
    ASSERT_FALSE(state.bHasError()) << state.statusText().toStdString();
    const QList<ImportPreviewState::Replacement> replaced = state.replacements();
    // One replacement per row.
    ASSERT_EQ(replaced.size(), 4);
    EXPECT_EQ(replaced[0].note, "Device NO. \"401\" cannot be imported; the student gets the class's next free keypad "
                                "number, or shares keypad number 1 with other students where the class holds every "
                                "number from 1 to 400.")
        << replaced[0].note.toStdString();

    // Set up as the preview would set it, with the replacements for the list at the end.
    ImportToDatabaseController import;
    import.setImportMode(0);
    import.setClassNoToImport(classNo, "7A");
    import.setResultDataOfStudents(state.resultData());
    import.setReplacements(replaced);
    QSignalSpy finished(&import, &ImportToDatabaseController::importFinished);
    import.show();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    saveShot(&import, "keypad-numbers-given");
    // The stored keypad number by ID, for every student of the class.
    QHash<QString, int> stored;
    for (const StudentEntity &s : classes->getStudentListByClassNo(classNo))
        stored.insert(s.id(), s.deviceNo());
    // 398 already there plus the file's 4.
    EXPECT_EQ(stored.size(), 402) << "every student went in";
    // For each file row: its ID, the number it is stored with, and its note at the end.
    const struct
    {
        const char *id;
        int number;
        QString note;
    } expected[] = {
        {"S1", 399, "Device NO. \"401\" cannot be imported; the student is stored with keypad number 399, the class's "
                    "next free one."},
        {"S2", 400, "Device NO. \"402\" cannot be imported; the student is stored with keypad number 400, the class's "
                    "next free one."},
        {"S3", 1, "Device NO. \"abc\" cannot be imported; the class's students and the file's earlier rows hold every "
                  "keypad number from 1 to 400, so the "
                  "student is stored with keypad number 1, which other students of the class hold too."},
        {"S4", 1, "Device NO. \"0\" cannot be imported; the class's students and the file's earlier rows hold every "
                  "keypad number from 1 to 400, so the "
                  "student is stored with keypad number 1, which other students of the class hold too."},
    };
    // One row per replacement, in file order. Column 1 holds the ID.
    QTableWidget *table = import.tblReplacedValues;
    ASSERT_EQ(table->rowCount(), 4);
    // S1 and S2 take 399 and 400. Then the class holds every number, so abc and 0 both share
    // keypad 1.
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(expected[r].id);
        // SCOPED_TRACE names the ID in any failure in this pass.
        EXPECT_EQ(stored.value(expected[r].id), expected[r].number);
        EXPECT_EQ(table->item(r, 1)->text(), expected[r].id);
        EXPECT_EQ(table->item(r, table->columnCount() - 1)->text(), expected[r].note)
            << table->item(r, table->columnCount() - 1)->text().toStdString();
    }
}

// A Dravel class of 398 students on keypads 1 to 398: a file without keypad numbers takes the
// numbers left free, then keypad 1, which other students hold. A number typed that a student of the
// class holds, or that an earlier row types too, is not taken: the student gets one as a student
// without one does. The preview and the list at the end of the import name every student put on a
// number another student holds and every one whose number typed was held, with why; a number typed
// in the file is never given to another row; a class with numbers to spare names nobody.
TEST_F(ImportWindowsTest, EveryStudentPutOnAKeypadNumberAnotherHoldsIsNamed)
{
    // Device type 3 for this test. TearDown sets it back.
    DeviceController::ShareDeviceController()->setCurDeviceType(3);
    auto *classes = TovClassXmlDatabase::sharedClassUI();
    // Class names to numbers. 7A is the fixture's class, and the other classes are added the first
    // time a case names them.
    QHash<QString, int> classNos{{"7A", classNo}};
    // The class (made when new), with students added on keypads 1 to students.
    const auto classWith = [&](const QString &name, int students) {
        // A class named for the first time is made here. Later cases add to the same class.
        if (!classNos.contains(name))
            classNos.insert(name, classes->addClassWithName(name));
        // Students named class plus K plus n are put on keypads 1 to students. With 0 students the
        // batch adds none.
        EXPECT_TRUE(classes->beginUpdateStudentsInClass(classNos.value(name)));
        for (int n = 1; n <= students; ++n) {
            StudentEntity s;
            s.setId(QStringLiteral("%1K%2").arg(name).arg(n));
            s.setDeviceNo(n);
            classes->addingStudentWithData(s);
        }
        EXPECT_TRUE(classes->endUpdateStudents());
        return classNos.value(name);
    };
    // State lines the import window gives. Each case expects one of them, or "Import
    // successfully.".
    const QString shared = "Imported; some students share a keypad number with other students (listed below).";
    const QString notAsTyped = "Imported; some values were not stored as typed (listed below).";
    const QString both = "Imported; some values were not stored as typed, and some students share a keypad number "
                         "with other students (listed below).";
    // The first part of the note for a row without a keypad number, named in the expected lists.
    const QString noNumber = "The file gives no Device NO.";
    struct Case
    {
        const char *name;
        QString className;
        // The class's students before this case's import, on keypads 1 to this many.
        int classStudents; // put on keypads 1 to this many before the import
        QByteArray file;
        // Stored keypad numbers, in the file's row order.
        QList<int> stored; // the file's students in order
        // File row numbers with the first part of each note that names a given number.
        QStringList named; // file rows, each with why the import gives the number
        // The import window's state line expected at the end.
        QString state;
    };
    // The cases run in order and some share a class. The second case's 7A already holds 403 from
    // the first, so all three new students get 1.
    const Case cases[] = {
        {"five students without the column", "7A", 398,
         "Student ID,First Name\r\nS1,Ann\r\nS2,Bo\r\nS3,Cy\r\nS4,Di\r\nS5,Ed\r\n", {399, 400, 1, 1, 1},
         {"4: " + noNumber, "5: " + noNumber, "6: " + noNumber}, shared},
        {"three more into the same class", "7A", 0, "Student ID,First Name\r\nT1,Fay\r\nT2,Gus\r\nT3,Hal\r\n", {1, 1, 1},
         {"2: " + noNumber, "3: " + noNumber, "4: " + noNumber}, shared},
        {"blank cells beside a typed number", "7B", 397,
         "Device NO.,Student ID,First Name\r\n,U1,Ann\r\n398,U2,Bo\r\n,U3,Cy\r\n,U4,Di\r\n", {399, 398, 400, 1},
         {"5: " + noNumber}, shared},
        {"a class with numbers to spare", "7C", 3, "Student ID,First Name\r\nV1,Ann\r\nV2,Bo\r\nV3,Cy\r\n", {4, 5, 6}, {},
         "Import successfully."},
        // The next free number passes over the one a later row types.
        {"a typed number a student of the class holds", "7D", 3, "Device NO.,Student ID,First Name\r\n2,X1,Ann\r\n5,X2,Bo\r\n",
         {4, 5}, {"2: Device NO. \"2\" is held by another student of the class"}, notAsTyped},
        {"a number typed twice in the file", "7E", 3,
         "Device NO.,Student ID,First Name\r\n4,Y1,Ann\r\n04,Y2,Bo\r\n,Y3,Cy\r\n", {4, 5, 6},
         {"3: Device NO. \"04\" is typed for an earlier row too"}, notAsTyped},
        {"a typed number a student of a class without a free number holds", "7A", 0,
         "Device NO.,Student ID,First Name\r\n7,Z1,Ann\r\n", {1}, {"2: Device NO. \"7\" is held by another student of the class"},
         both},
    };
    // "Row: why" for a note on a keypad number the import gives.
    const auto named = [](const QString &row, const QString &note) {
        // Keeps only notes for students stored with a number the import gives, cut at the first
        // semicolon. Every other note gives an empty list.
        return note.contains("the student is stored with keypad number") ? QStringList{row + ": " + note.section(';', 0, 0)}
                                                                         : QStringList();
    };
    // Each case runs its own preview and import through importStudents.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Adds the case's students to its class first.
        const int no = classWith(c.className, c.classStudents);
        const QString csv = writeFile(QStringLiteral("%1.csv").arg(c.name), c.file);
        QStringList namedBefore, namedAfter;
        QString state;
        // Queued before importStudents, which blocks in the preview.
        whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
            // Status lines of the form "Row N: note". section and mid(4) strip "Row " to leave the
            // number, and the text after the first ": " is the note.
            for (const QString &line : preview->lblErrorText->text().split('\n'))
                if (line.startsWith("Row "))
                    namedBefore << named(line.section(':', 0, 0).mid(4), line.section(": ", 1));
            // At the end, column 0 of the replaced values holds the file row, and the last column
            // holds the note.
            importFromPreview(preview, [&](ImportToDatabaseController *import) {
                state = import->txtImportState->text();
                QTableWidget *table = import->tblReplacedValues;
                for (int r = 0; r < table->rowCount(); ++r)
                    namedAfter << named(table->item(r, 0)->text(), table->item(r, table->columnCount() - 1)->text());
            });
        });
        // Every case is expected to import.
        EXPECT_TRUE(ImportWindows::importStudents(nullptr, csv, no, c.className));
        // The preview and the end must name the same rows with the same reasons.
        EXPECT_EQ(namedBefore.join(" | ").toStdString(), c.named.join(" | ").toStdString()) << "the preview";
        EXPECT_EQ(namedAfter.join(" | ").toStdString(), c.named.join(" | ").toStdString()) << "the list at the end";
        EXPECT_EQ(state.toStdString(), c.state.toStdString());
        // Read back by ID after the import.
        QHash<QString, int> numbers;
        for (const StudentEntity &s : classes->getStudentListByClassNo(no))
            numbers.insert(s.id(), s.deviceNo());
        // The ID is the file's first column, or its second after the keypad numbers.
        const int idColumn = c.file.startsWith("Device") ? 1 : 0;
        // Each stored number in file order, -1 where an ID was not stored.
        QList<int> stored;
        // Lines are split on '\n', so the '\r' stays on each line's last field, which is never the
        // ID column in these files.
        for (const QByteArray &line : c.file.trimmed().split('\n').mid(1))
            stored << numbers.value(QString::fromUtf8(line.split(',').value(idColumn)), -1);
        // Third case: U1 passes over 398, typed by U2, and gets 399. U2 keeps 398, U3 gets 400 and
        // U4 gets 1.
        EXPECT_EQ(stored, c.stored);
    }
    // As the preview words it, row by row.
    ImportPreviewState state(ImportItemsForStudent(3).allImportItems());
    // The same wording checked on the state alone, with the class's students given to it.
    QString why;
    ASSERT_EQ(state.loadFile(writeFile("one.csv", "Student ID,First Name\r\nW1,Ann\r\n"), &why), TovImportPreviewData::Loaded);
    // 7A holds every number from 1 to 400 by now, so the preview says row 2 shares keypad 1.
    state.setClassToImportInto(classes->getStudentListByClassNo(classNo), 999);
    EXPECT_EQ(state.statusText(), "Ready to import.\nRow 2: The file gives no Device NO.; the class holds every keypad "
                                  "number from 1 to 400, so the student is stored with keypad number 1, which other "
                                  "students of the class hold too.\nWhere the file gives none, the import stores Group "
                                  "NO. 1, Birthday 2000-01-01, Gender Male.");
    // 7D holds 1 to 3 plus X1 on 4 and X2 on 5. A typed 2 is held, so the student gets 6, the next
    // free number.
    ImportPreviewState typed(ImportItemsForStudent(3).allImportItems());
    ASSERT_EQ(typed.loadFile(writeFile("typed.csv", "Device NO.,Student ID,First Name\r\n2,W2,Bo\r\n"), &why),
              TovImportPreviewData::Loaded);
    typed.setClassToImportInto(classes->getStudentListByClassNo(classNos.value("7D")), 999);
    EXPECT_TRUE(typed.statusText().startsWith("Ready to import.\nRow 2: Device NO. \"2\" is held by another student of "
                                              "the class; the student is stored with keypad number 6, the class's next "
                                              "free one.\n"))
        << typed.statusText().toStdString();
}

// A class one place below its limit: the preview marks the rows it cannot take before Import,
// counting past the limit only the rows the class would take (those already in it stay out for
// that reason); the end lists them under a heading that says why, and neither the class nor the
// roster holds them.
TEST_F(ImportWindowsTest, RowsTheClassCannotTakeAreMarkedBeforeTheImportAndStoredNowhere)
{
    // A class of 399, one place below a limit of 400.
    auto *classes = TovClassXmlDatabase::sharedClassUI();
    // The 399 students are added in one batch, each built by studentsFromRecords from a keypad
    // number and an ID K1 to K399.
    ASSERT_TRUE(classes->beginUpdateStudentsInClass(classNo));
    for (int n = 1; n <= 399; ++n)
        classes->addingStudentWithData(RosterImporter::studentsFromRecords({{QString::number(n), QStringLiteral("K%1").arg(n)}}).at(0));
    // endUpdateStudents stores the batch. The import then starts against 399 stored students.
    ASSERT_TRUE(classes->endUpdateStudents());
    // Records the alert raised by the first Import.
    DialogAnswers answers;
    QStringList marks, lost;
    QString faulty, status, heading;
    bool numbersFit = false;
    // Queued before importStudents, which blocks in the preview.
    whenModal<ImportPreviewController>([&](ImportPreviewController *preview) {
        // With faulty rows beside them the full class's rows are counted all the same, in the
        // status area and in the alert on Import; the faulty rows removed, the import goes on.
        faulty = preview->lblErrorText->text();
        // The faulty rows are in the screenshot with the full-class message.
        saveShot(preview, "faulty-rows-and-a-full-class");
        // Refused for the faulty rows. The alert carries the status text whole.
        QTest::mouseClick(preview->btnImport, Qt::LeftButton);
        // Preview rows 5 and 6 are file rows 7 (blank ID) and 8 (no name).
        preview->tvPreviewData->selectRow(5);
        preview->tvPreviewData->selectionModel()->select(preview->tvPreviewData->model()->index(6, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // With them removed, only the full-class rows are left to name.
        QTest::mouseClick(preview->btnRemove, Qt::LeftButton);
        // Read after the removal.
        status = preview->lblErrorText->text();
        // Column 0's tip for each row: its reason where it has one, or its row number where it has
        // none.
        for (int r = 0; r < 5; ++r)
            marks << preview->tvPreviewData->model()->index(r, 0).data(Qt::ToolTipRole).toString();
        // A file's rows past the thousandth are told by their numbers, beside their marks.
        const QTableView *rows = preview->tvPreviewData;
        // Column 0 must fit five digits plus 14 pixels for a mark.
        numbersFit = rows->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 14 < rows->columnWidth(0);
        // The table's column 0 holds the IDs left out.
        importFromPreview(preview, [&](ImportToDatabaseController *import) {
            for (int r = 0; r < import->tblLostDataInfo->rowCount(); ++r)
                lost << import->tblLostDataInfo->item(r, 0)->text();
            heading = import->txtImportState->text();
        });
    });
    // One place left: N1 takes it at row 2. N2 and N3 are full (rows 3 to 4), K5 and k6 are
    // already in the class, row 7 has no ID and row 8 no name.
    const QString csv = writeFile("three.csv", "Device NO.,Student ID,First Name\r\n400,N1,Ann\r\n1,N2,Bo\r\n2,N3,Cy\r\n"
                                               "3,K5,Ed\r\n4,k6,Fi\r\n5,,Gus\r\n6,N9,\r\n");
    // Returns true though four rows stay out.
    EXPECT_TRUE(ImportWindows::importStudents(nullptr, csv, classNo, "7A"));
    // Row 8, N9, is counted past the limit as well. The faulty row 7 and the rows already in the
    // class are not, so three students.
    const QString faultyStatus = "Incorrect Field(s):* Student ID,First Name\nRow 7: The * Student ID cannot be blank.\n"
                                 "Row 8 has no name: type a first or a last name.\nThe max number of students in a "
                                 "class is 400. The class holds 399 students, so rows 3 to 4, 8 (3 students) are not imported.";
    EXPECT_EQ(faulty.toStdString(), faultyStatus.toStdString());
    EXPECT_EQ(answers.alertTexts().value(0).toStdString(), faultyStatus.toStdString());
    // Row 8 removed: rows 3 to 4 remain, 2 students.
    EXPECT_TRUE(status.startsWith("Ready to import.\nThe max number of students in a class is 400. The class holds 399 "
                                  "students, so rows 3 to 4 (2 students) are not imported.\nWhere"))
        << status.toStdString() << "; no value of theirs is named as stored";
    // Row 0, N1, shows its number 2, because it is taken. Rows 1 to 2 are full, and rows 3 to 4
    // are already in the class (k6 matches K6 without regard to case).
    EXPECT_EQ(marks, QStringList({"2", "The class is full.", "The class is full.", "Already in this class.",
                                  "Already in this class."}));
    EXPECT_TRUE(numbersFit);
    // The left-out IDs in file order.
    EXPECT_EQ(lost, QStringList({"N2", "N3", "K5", "k6"}));
    // The heading counts each reason in the order its first row came.
    EXPECT_EQ(heading.toStdString(), "Some records were not imported (listed below): 2 as the class is full, 2 already in this class.");
    // 399 plus N1.
    EXPECT_EQ(classes->getStudentListByClassNo(classNo).size(), 400);
    // N2 is not stored in the roster either, not only left out of the class.
    EXPECT_FALSE(TovStudentRoster::sharedUI()->existStudentWithID("N2"));
}
