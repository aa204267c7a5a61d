/*
 * Tests SubjectGradeSettingController, the four-tab settings window for grading periods, weight
 * lists, letter scales and session types, against the stores behind each tab. Each window is built
 * with the tab to open on and a GradebookSettingsParent; RecordingParent logs which refresh the
 * window calls, so tests can check which listeners a save told. Edits go through the cell
 * delegate's editor or the title fields, and questions and refusals are answered through
 * DialogAnswers or RealAlerts. Writes are made to fail with AtomicFile or AtomicFileSet hooks,
 * with another program's change to the file, or in a traced child run whose system calls fail, and
 * the results are checked against the bytes on disk or the reloaded store.
 */
#include "GradebookUiFixture.h"
#include "support/AnotherProgram.h"
#include "support/GradebookSeeds.h"
#include "support/RealAlerts.h"
#include "support/TracedRun.h"

#include "core/store/TovGradeLetterXmlDatabase.h"
#include "core/store/TovPeriodXmlDatabase.h"
#include "core/store/TovWeightAndSessionTypeXmlDatabase.h"
#include "platform/disk/AtomicFileSet.h"
#include "ui/controls/MyComboBox.h"
#include "ui/gradebook/GradebookSettingsParent.h"
#include "ui/gradebook/SubjectGradeSettingController.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {
// Each refresh appends its own word, so calls holds the order and number of refreshes since it was
// last cleared.
struct RecordingParent : GradebookSettingsParent
{
    void refreshPeriod2() override { calls << "period"; }
    void refreshWeight2() override { calls << "weight"; }
    void refreshConversion2() override { calls << "conversion"; }
    void refreshSessionTypes() override { calls << "types"; }
    QStringList calls;
};

class SubjectGradeSettingTest : public GradebookUiFixture
{
protected:
    // Reads each stored period's unique_title, which the expectations show as the title followed
    // by its range in parentheses, from~to.
    static QStringList storedPeriods()
    {
        QStringList out;
        for (const PeriodEntity &p : TovPeriodXmlDatabase::sharedUI()->periodList())
            out << p.unique_title();
        return out;
    }
    // One parent serves every window in a test, so calls collects across windows until a test
    // clears it.
    RecordingParent parent;
};
} // namespace

TEST_F(SubjectGradeSettingTest, PeriodsAreCheckedAsTypedAndSavedAsTyped)
{
    // The first argument is the tab to open on; 0 opens the periods tab.
    SubjectGradeSettingController w(0, &parent);
    w.show();
    EXPECT_EQ(w.tabView->currentIndex(), 0);
    EXPECT_FALSE(w.btnSave1->isEnabled());
    // Every Delete waits for something selected to act on (a list's template row is not).
    EXPECT_FALSE(w.btnDelete1->isEnabled());
    EXPECT_FALSE(w.btnDelete2->isEnabled());
    EXPECT_FALSE(w.btnDelete3->isEnabled());
    EXPECT_FALSE(w.btnDeleteRight3->isEnabled());
    EXPECT_FALSE(w.btnDelete4->isEnabled());
    w.doAdd1();
    w.doAdd1();
    // Each Add appends a period called "New Period n", numbered from 1.
    EXPECT_EQ(column(w.table1, 0), (QStringList{"New Period 1", "New Period 2"}));
    EXPECT_TRUE(w.btnSave1->isEnabled());
    EXPECT_TRUE(w.btnDelete1->isEnabled());
    w.table1->clearSelection();
    // Delete follows the selection: with none, it is disabled again.
    EXPECT_FALSE(w.btnDelete1->isEnabled());

    // Blanks only: refused, and the pending code holds the tab until the teacher types.
    editCell(w.table1, 0, 0, "   ");
    EXPECT_EQ(answers.alertTexts().last(), "The Title should not be empty.");
    EXPECT_EQ(w.flag(), 1);
    // The refused editor stays open for the teacher to retype in.
    ASSERT_TRUE(openEditor(w.table1));
    // A switch to another tab is refused while the refusal is pending, and the same alert comes up
    // again.
    w.tabView->setCurrentIndex(3);
    EXPECT_EQ(w.tabView->currentIndex(), 0);
    EXPECT_EQ(answers.alertTexts().last(), "The Title should not be empty.");
    // Still editing: a save is held as well.
    w.doSave1();
    EXPECT_EQ(answers.alertTexts().last(), "Please press Enter.");
    // Nothing has reached the store yet.
    EXPECT_TRUE(storedPeriods().isEmpty());

    QLineEdit *field = openEditor(w.table1);
    // Leading and trailing blanks, quotes, an ampersand, an apostrophe and a backslash; the stored
    // title below is trimmed of the outer blanks and keeps the rest as typed.
    field->setText(QStringLiteral("  Fall \"A\" & B's \\ "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(w.flag(), 0);
    // The same title without blanks in row 1 counts as a duplicate, so titles are compared after
    // trimming.
    editCell(w.table1, 1, 0, "Fall \"A\" & B's \\");
    EXPECT_EQ(answers.alertTexts().last(), "The Title already exists.");
    QTest::keyClick(openEditor(w.table1), Qt::Key_Escape);

    editCell(w.table1, 0, 1, "2012-09-01");
    // An ending one day before the beginning is refused.
    editCell(w.table1, 0, 2, "2012-08-31");
    EXPECT_EQ(answers.alertTexts().last(), "Beginning date should be earlier than ending date.");
    QTest::keyClick(openEditor(w.table1), Qt::Key_Escape);
    // A month without a day is refused as malformed.
    editCell(w.table1, 0, 2, "2013-01");
    EXPECT_EQ(answers.alertTexts().last(), "Please enter the date as YYYY-MM-DD.");
    QTest::keyClick(openEditor(w.table1), Qt::Key_Escape);
    editCell(w.table1, 0, 2, "2013-01-31");
    // Row 1 still ends on the day it was added, so a beginning far in the future comes after its
    // ending and is refused.
    editCell(w.table1, 1, 1, "2999-02-01");
    EXPECT_EQ(answers.alertTexts().last(), "Ending date should be later than beginning date.");
    QTest::keyClick(openEditor(w.table1), Qt::Key_Escape);

    // Both periods are stored. The untouched new period has today as both ends, so the expectation
    // computes today when the test runs.
    w.doSave1();
    EXPECT_FALSE(w.isChanged(0));
    // Only the period listeners are told.
    EXPECT_EQ(parent.calls, QStringList{"period"});
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(storedPeriods(), (QStringList{"Fall \"A\" & B's \\(2012-09-01~2013-01-31)",
                                            QStringLiteral("New Period 2(%1~%1)").arg(today)}));
    shoot(&w, "settings-periods");

    // Reopened and saved again, the title stays as it was typed.
    SubjectGradeSettingController again(0, &parent);
    // A second window renames row 1 and saves; row 0's special characters must come back from the
    // file and be written again unchanged.
    editCell(again.table1, 1, 0, "Spring");
    again.doSave1();
    // The periods are reloaded from the file, so the check reads what is on disk.
    TovPeriodXmlDatabase::sharedUI()->loadPeriods();
    EXPECT_EQ(storedPeriods().first(), "Fall \"A\" & B's \\(2012-09-01~2013-01-31)");
}

TEST_F(SubjectGradeSettingTest, LeavingATabOrTheWindowAsksAndAFailedSaveKeepsTheEdits)
{
    PeriodEntity a, b;
    a.setTitle("A");
    b.setTitle("B");
    TovPeriodXmlDatabase::sharedUI()->addWithData(a);
    TovPeriodXmlDatabase::sharedUI()->addWithData(b);
    SubjectGradeSettingController w(0, &parent);
    w.show();
    // With both rows selected, Yes deletes them from the table only; the store still holds them.
    w.table1->selectAll();
    answers.answerAlert(0); // Yes, delete
    w.doDelete1();
    EXPECT_EQ(w.table1->rowCount(), 0);
    answers.answerAlert(1); // No at the tab question: both come back
    // No at the tab's question lets the tab change and drops the deletion, so both rows come back
    // from the store.
    w.tabView->setCurrentIndex(3);
    EXPECT_EQ(w.tabView->currentIndex(), 3);
    EXPECT_EQ(answers.alertTexts().last(), "Do you want to save the changes to Grading Period setting?");
    EXPECT_EQ(column(w.table1, 0), (QStringList{"A", "B"}));

    // Swapping two titles in one save keeps each period's own days.
    w.tabView->setCurrentIndex(0);
    // B is refused while row 1 still holds it; Escape drops the typed value.
    editCell(w.table1, 0, 0, "B");
    EXPECT_EQ(answers.alertTexts().last(), "The Title already exists.");
    QTest::keyClick(openEditor(w.table1), Qt::Key_Escape);
    // The swap goes through C, so no step ever repeats a title: A→C, then B→A, then C→B.
    editCell(w.table1, 0, 0, "C");
    editCell(w.table1, 1, 0, "A");
    editCell(w.table1, 0, 0, "B");

    // A save that cannot write keeps the window open, the edits and the question.
    const QString file = home() + "Data/Periods.xml";
    // Only writes to the periods file fail.
    AtomicFile::setFailureHook([file](const QString &p) { return p == file; });
    answers.answerAlert(0); // Yes, save
    // Yes at the close question tries the save; it fails, and the window stays open with its
    // edits.
    w.doClose();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(answers.alertTexts().last(), "The grading periods could not be saved.");
    // The failure alert gives a reason.
    EXPECT_FALSE(answers.alerts().last().informativeText.isEmpty());
    EXPECT_TRUE(w.isChanged(0));
    AtomicFile::setFailureHook({});
    // With the hook lifted, Yes again, and close() saves and closes.
    answers.answerAlert(0);
    w.close();
    EXPECT_FALSE(w.isVisible());
    TovPeriodXmlDatabase::sharedUI()->loadPeriods();
    // The swap is stored as two periods, neither duplicated nor lost.
    EXPECT_EQ(storedPeriods().size(), 2);
}

TEST_F(SubjectGradeSettingTest, AWeightListSavesOnlyAtAHundredPercentAndARefusalKeepsItsEdits)
{
    SubjectGradeSettingController w(1, &parent);
    w.show();
    // On the template the button reads Add: a save here makes a new list.
    EXPECT_EQ(w.btnSave2->text(), "Add");
    EXPECT_EQ(w.textTotal2->text(), "0.0%");
    EXPECT_EQ(column(w.selectSessionTable2, 1).mid(0, 3), (QStringList{"Attendance", "Exam", "Game"}));
    // type() presses no Return, so the title is committed by the key below.
    type(w.textWeightTitle2, "Main");
    QTest::keyClick(w.textWeightTitle2, Qt::Key_Return);
    w.cboClass2->setCurrentText("7A");
    // Setting the text does not emit activated, which Qt emits only on user choice, so the test
    // emits it to run the window's class handling.
    emit w.cboClass2->activated(w.cboClass2->currentIndex());
    w.selectSessionTable2->item(1, 0)->setCheckState(Qt::Checked);
    editCell(w.selectSessionTable2, 1, 2, "60");
    w.selectSessionTable2->item(3, 0)->setCheckState(Qt::Checked);
    editCell(w.selectSessionTable2, 3, 2, "50");
    // The two checked weights, 60 and 50, add up to 110.0%.
    EXPECT_EQ(w.textTotal2->text(), "110.0%");

    // Yes at the tab question with a sum of 110: the alert, and the tab and its edits stay.
    answers.answerAlert(0);
    w.tabView->setCurrentIndex(2);
    EXPECT_EQ(answers.alertTexts().mid(answers.alertTexts().size() - 2),
              (QStringList{"Do you want to save the changes to Weight setting?", "The sum of Weights must be 100."}));
    EXPECT_EQ(w.tabView->currentIndex(), 1);
    EXPECT_TRUE(w.isChanged(1));
    EXPECT_TRUE(TovWeightAndSessionTypeXmlDatabase::sharedUI()->weightList().isEmpty());

    // 60 + 40 makes 100.0%, which the save accepts.
    editCell(w.selectSessionTable2, 3, 2, "40");
    EXPECT_EQ(w.textTotal2->text(), "100.0%");
    shoot(&w, "settings-weights");
    w.doSave2();
    ASSERT_EQ(TovWeightAndSessionTypeXmlDatabase::sharedUI()->weightList().size(), 1);
    const WeightEntity main = TovWeightAndSessionTypeXmlDatabase::sharedUI()->weightList().at(0);
    EXPECT_EQ(main.title(), "Main");
    EXPECT_EQ(main.className(), "7A");
    // The list shows the template row first, then the stored list.
    EXPECT_EQ(column(w.weightListTable2, 0), (QStringList{"(New weight list)", "Main"}));
    EXPECT_EQ(parent.calls, QStringList{"weight"});

    // A new list of the same title is refused; the stored one may keep its own.
    type(w.textWeightTitle2, "Main");
    QTest::keyClick(w.textWeightTitle2, Qt::Key_Return);
    w.selectSessionTable2->item(0, 0)->setCheckState(Qt::Checked);
    editCell(w.selectSessionTable2, 0, 2, "100");
    w.doSave2();
    EXPECT_EQ(answers.alertTexts().last(), "The Title already exists.");
    // No at the question that leaving the template raises clears the template; selecting row 1
    // then loads the stored list with Save, Delete and its 100%.
    answers.answerAlert(1); // No: the template goes back to empty
    w.weightListTable2->setCurrentCell(1, 0);
    EXPECT_EQ(w.textWeightTitle2->text(), "Main");
    EXPECT_TRUE(w.btnDelete2->isEnabled());
    EXPECT_EQ(w.btnSave2->text(), "Save");
    EXPECT_EQ(w.textTotal2->text(), "100.0%");
}

TEST_F(SubjectGradeSettingTest, LetterScalesMustCoverZeroToHundred)
{
    SubjectGradeSettingController w(2, &parent);
    w.show();
    // A new scale starts with five letters, named Letter1 to Letter5.
    EXPECT_EQ(column(w.letterGradeTable3, 0), (QStringList{"Letter1", "Letter2", "Letter3", "Letter4", "Letter5"}));
    type(w.textConversionTitle3, "Five");
    QTest::keyClick(w.textConversionTitle3, Qt::Key_Return);
    // Letter1 in row 1 repeats row 0's letter and is refused.
    editCell(w.letterGradeTable3, 1, 0, "Letter1");
    EXPECT_EQ(answers.alertTexts().last(), "The letter should not be duplicated.");
    QTest::keyClick(openEditor(w.letterGradeTable3), Qt::Key_Escape);
    // 90 makes row 1's range overlap another; the save is refused, and flag() reports 10.
    editCell(w.letterGradeTable3, 1, 2, "90");
    w.doSave3();
    EXPECT_EQ(answers.alertTexts().last(), "Point ranges overlap.");
    EXPECT_EQ(w.flag(), 10);
    // 89 removes the overlap among the five letters.
    editCell(w.letterGradeTable3, 1, 2, "89");
    w.doAddRight3();
    EXPECT_EQ(column(w.letterGradeTable3, 0).last(), "Letter6");
    // With a sixth letter added, the save is refused for overlap again.
    w.doSave3();
    EXPECT_EQ(answers.alertTexts().last(), "Point ranges overlap.");
    w.letterGradeTable3->selectRow(5);
    EXPECT_TRUE(w.btnDeleteRight3->isEnabled());
    w.doDeleteRight3();
    // Deleting the selected row also removes the selection, so the button is disabled.
    EXPECT_FALSE(w.btnDeleteRight3->isEnabled());
    editCell(w.letterGradeTable3, 0, 0, "A+");
    w.doSave3();
    // One scale stored, whose first letter is A+.
    ASSERT_EQ(TovGradeLetterXmlDatabase::sharedUI()->gradeLetterList().size(), 1);
    EXPECT_EQ(TovGradeLetterXmlDatabase::sharedUI()->gradeLetterList().at(0).letterList().at(0).letter(), "A+");
    EXPECT_EQ(column(w.conversionListTable3, 0), (QStringList{"(New letter scale)", "Five"}));
    // After a save the title field is cleared, ready for the next new scale.
    EXPECT_EQ(w.textConversionTitle3->text(), "");
    shoot(&w, "settings-letters");

    // Deleting a scale goes to the store at once; the template row cannot be deleted.
    w.doDelete3();
    EXPECT_EQ(TovGradeLetterXmlDatabase::sharedUI()->gradeLetterList().size(), 1);
    w.conversionListTable3->setCurrentCell(1, 0);
    EXPECT_TRUE(w.btnDelete3->isEnabled());
    answers.answerAlert(0);
    // Yes removes the scale from the store at once; the list goes back to the template alone.
    w.doDelete3();
    EXPECT_TRUE(TovGradeLetterXmlDatabase::sharedUI()->gradeLetterList().isEmpty());
    EXPECT_EQ(w.conversionListTable3->rowCount(), 1);
    EXPECT_FALSE(w.btnDelete3->isEnabled());
}

// The letter scales worked with the mouse: Add Letter, Delete Letter and Save; a title typed over
// the stored scale and left by a click on the template row is asked about, and No gives the
// stored title back; Add goes back to the template.
TEST_F(SubjectGradeSettingTest, TheScaleButtonsAndTheListAskBeforeAnEditIsLost)
{
    SubjectGradeSettingController w(2, &parent);
    w.show();
    // Clicks the centre of the row's first cell in the viewport, so the window's own selection
    // handling runs as it would for the mouse.
    const auto clickRow = [&](int row) {
        QTest::mouseClick(w.conversionListTable3->viewport(), Qt::LeftButton, {},
                          w.conversionListTable3->visualItemRect(w.conversionListTable3->item(row, 0)).center());
    };
    type(w.textConversionTitle3, "Five");
    QTest::keyClick(w.textConversionTitle3, Qt::Key_Return);
    QTest::mouseClick(w.btnAddRight3, Qt::LeftButton);
    EXPECT_EQ(column(w.letterGradeTable3, 0).last(), "Letter6");
    w.letterGradeTable3->selectRow(5);
    QTest::mouseClick(w.btnDeleteRight3, Qt::LeftButton);
    EXPECT_EQ(w.letterGradeTable3->rowCount(), 5);
    QTest::mouseClick(w.btnSave3, Qt::LeftButton);
    ASSERT_EQ(TovGradeLetterXmlDatabase::sharedUI()->gradeLetterList().size(), 1);
    EXPECT_EQ(column(w.conversionListTable3, 0), (QStringList{"(New letter scale)", "Five"}));

    clickRow(1);
    EXPECT_EQ(w.textConversionTitle3->text(), "Five");
    EXPECT_EQ(w.btnSave3->text(), "Save");
    // Typed without Return, the title still counts as a change.
    type(w.textConversionTitle3, "Six");
    EXPECT_TRUE(w.isChanged(2));
    answers.answerAlert(1);
    // Clicking the template asks; No drops the change, and the template is shown with Add.
    clickRow(0);
    EXPECT_EQ(answers.alertTexts().last(), "Do you want to save the changes to Letter setting?");
    EXPECT_EQ(w.btnSave3->text(), "Add");
    EXPECT_FALSE(w.isChanged(2));
    clickRow(1);
    EXPECT_EQ(w.textConversionTitle3->text(), "Five");
    // The store still has the old title.
    EXPECT_EQ(TovGradeLetterXmlDatabase::sharedUI()->gradeLetterList().at(0).title(), "Five");
    // Add leaves the stored scale and goes back to an empty template.
    QTest::mouseClick(w.btnAdd3, Qt::LeftButton);
    EXPECT_EQ(w.btnSave3->text(), "Add");
    EXPECT_EQ(w.textConversionTitle3->text(), "");
}

TEST_F(SubjectGradeSettingTest, SessionTypesInUseStayAndRenamesReachTheWeightLists)
{
    TovWeightAndSessionTypeXmlDatabase *store = TovWeightAndSessionTypeXmlDatabase::sharedUI();
    SessionTypeEntity quiz, essay;
    quiz.setName("Quiz");
    essay.setName("Essay");
    store->addSessionTypeWithData(quiz);
    store->addSessionTypeWithData(essay);
    WeightEntity w1;
    w1.setTitle("Main");
    SessionTypeInWeight counted;
    // The weight list refers to Quiz by its number, with 100% on it.
    counted.setSessionTypeNo(quiz.no());
    counted.setIsSelect(true);
    counted.setWeight(100);
    w1.sessionTypesInWeight() << counted;
    store->addWeightWithData(w1);

    SubjectGradeSettingController w(3, &parent);
    w.show();
    EXPECT_EQ(w.tabView->currentIndex(), 3);
    // Opened, the window reads the file as a load does (the types in name order, numbered
    // anew), and the lists that name them by number follow.
    EXPECT_EQ(column(w.table4, 0).mid(7), (QStringList{"Essay", "Quiz"}));
    // Opening the window calls all four refreshes in order; the calls are cleared so later checks
    // see only what a save triggers.
    EXPECT_EQ(parent.calls, (QStringList{"period", "weight", "conversion", "types"}));
    parent.calls.clear();
    w.table4->selectAll();
    EXPECT_TRUE(w.btnDelete4->isEnabled());
    // Deleting every type is refused: at least one must stay.
    w.doDelete4();
    EXPECT_EQ(answers.alertTexts().last(), "It must be at least one session type exist.");
    w.table4->clearSelection();
    // Rows 0 to 6 hold built-in types, so Essay is row 7 and Quiz row 8; Quiz is in use by the
    // weight list.
    w.table4->selectRow(8); // Quiz
    w.doDelete4();
    EXPECT_EQ(answers.alertTexts().last(), "The Session Type 'Quiz' is used by the weight list, cannot be deleted.");
    w.table4->clearSelection();
    w.table4->selectRow(1); // Exam, built in
    w.doDelete4();
    EXPECT_EQ(answers.alertTexts().last(), "The Session Type 'Exam' is built in, cannot be deleted.");

    // Quiz and Essay swap names, a new type is added.
    editCell(w.table4, 8, 0, "Essay");
    EXPECT_EQ(answers.alertTexts().last(), "The Session Type already exists.");
    QTest::keyClick(openEditor(w.table4), Qt::Key_Escape);
    // The swap goes through Tmp, so no name is ever repeated.
    editCell(w.table4, 8, 0, "Tmp");
    editCell(w.table4, 7, 0, "Quiz");
    editCell(w.table4, 8, 0, "Essay");
    w.doAdd4();
    // A new type is appended as "New Type 1".
    EXPECT_EQ(column(w.table4, 0).last(), "New Type 1");
    shoot(&w, "settings-types");
    w.doSaveClose4();
    EXPECT_FALSE(w.isVisible());
    // Save and Close closes the window and tells only the type listeners.
    EXPECT_EQ(parent.calls, QStringList{"types"});
    QStringList names;
    for (const SessionTypeEntity &t : store->sessionTypeList())
        names << t.name();
    // After the seven built-ins the store holds the rows in table order: row 7 now Quiz, row 8
    // Essay, then the new type.
    EXPECT_EQ(names.mid(7), (QStringList{"Quiz", "Essay", "New Type 1"}));
    // The weight list counts what was Quiz, now called Essay.
    store->loadWeights();
    // The weight list keeps the number of the type it counted, so the one selected entry is the
    // one now called Essay; every other entry is unselected.
    for (const SessionTypeInWeight &e : store->weightList().at(0).sessionTypesInWeight())
        EXPECT_EQ(e.isSelect(), e.sessionType() == "Essay") << e.sessionType().toStdString();
}

TEST_F(SubjectGradeSettingTest, APeriodSaveThatCannotFinishWritesNoneOfItsChangesAndTheNextSaveWritesThemAll)
{
    PeriodEntity a, b;
    a.setTitle("A");
    b.setTitle("B");
    TovPeriodXmlDatabase::sharedUI()->addWithData(a);
    TovPeriodXmlDatabase::sharedUI()->addWithData(b);
    const QString file = home() + "Data/Periods.xml";
    const QByteArray before = readFile(file);
    SubjectGradeSettingController w(0, &parent);
    w.show();
    // A removal, a rename and a new period: three writes of the file, one change.
    w.table1->selectRow(0);
    answers.answerAlert(0); // Yes, delete
    w.doDelete1();
    editCell(w.table1, 0, 0, "B2");
    w.doAdd1();

    // The final move onto the periods file fails, so the whole set of writes is left unapplied.
    AtomicFileSet::setMoveFailureHook([file](const QString &p) { return p == file; });
    QTest::mouseClick(w.btnSave1, Qt::LeftButton);
    // The hook is lifted right after the click, so only this one save fails.
    AtomicFileSet::setMoveFailureHook({});
    EXPECT_EQ(answers.alertTexts().last(), "The grading periods could not be saved.");
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(storedPeriods().size(), 2);
    EXPECT_TRUE(w.isChanged(0));
    // The window still shows its edits, B2 first.
    EXPECT_EQ(column(w.table1, 0).mid(0, 1), QStringList{"B2"});

    QTest::mouseClick(w.btnSave1, Qt::LeftButton);
    EXPECT_FALSE(w.isChanged(0));
    TovPeriodXmlDatabase::sharedUI()->loadPeriods();
    QStringList titles;
    for (const PeriodEntity &p : TovPeriodXmlDatabase::sharedUI()->periodList())
        titles << p.title();
    // The second save writes everything at once: A is gone, B is renamed, and the new period is
    // added.
    EXPECT_EQ(titles, (QStringList{"B2", "New Period 1"}));
}

// The teacher's own clicks on the tab bar while a cell or a title is being typed: the tab stays
// and the typing with it, until Enter ends the edit; only then is the tab's question asked.
TEST_F(SubjectGradeSettingTest, AClickOnAnotherTabWhileTypingIsHeldUntilEnter)
{
    SubjectGradeSettingController w(0, &parent);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTabBar *bar = w.tabView->tabBar();
    // Clicks the centre of the tab's rectangle on the tab bar, as the mouse would.
    const auto clickTab = [bar](int tab) { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center()); };
    // A new period gives the tab a change to ask about later.
    w.doAdd1();
    // The number of alerts so far, so that only those after it are checked.
    const qsizetype asked = answers.alerts().size();

    // A cell being typed in.
    w.table1->setCurrentCell(0, 0);
    w.table1->editItem(w.table1->item(0, 0));
    QLineEdit *cell = openEditor(w.table1);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->hasFocus());
    QTest::keyClicks(cell, "Autumn");
    // Counts every change of page, so the test would notice even a brief switch that was then
    // undone.
    QSignalSpy switches(w.tabView, &QTabWidget::currentChanged);
    clickTab(3);
    EXPECT_EQ(switches.count(), 0) << "the other page is not even shown";
    EXPECT_TRUE(cell->hasFocus());
    EXPECT_EQ(w.tabView->currentIndex(), 0);
    EXPECT_EQ(answers.alertTexts().mid(asked), QStringList{"Please press Enter."});
    EXPECT_EQ(openEditor(w.table1), cell) << "the edit stays open";
    EXPECT_EQ(cell->text(), "Autumn");
    // The typed title has not reached the window's data while the edit is open.
    EXPECT_EQ(w.table1Array.at(0).periodTitle(), "New Period 1");
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_EQ(w.table1Array.at(0).periodTitle(), "Autumn");
    // Once Return has committed the edit, the tab's question comes; No drops the new period and
    // the switch goes through.
    answers.answerAlert(1); // No: the new period goes
    clickTab(1);
    EXPECT_EQ(answers.alertTexts().last(), "Do you want to save the changes to Grading Period setting?");
    EXPECT_EQ(w.tabView->currentIndex(), 1);

    // The weight list's title likewise.
    QTest::mouseClick(w.textWeightTitle2, Qt::LeftButton);
    QTest::keyClicks(w.textWeightTitle2, "Main");
    switches.clear();
    clickTab(2);
    EXPECT_EQ(switches.count(), 0);
    EXPECT_TRUE(w.textWeightTitle2->hasFocus());
    EXPECT_EQ(w.tabView->currentIndex(), 1);
    EXPECT_EQ(answers.alertTexts().last(), "Please press Enter.");
    // shouldChange() reports false while the title is being typed.
    EXPECT_FALSE(w.shouldChange());
    EXPECT_EQ(w.textWeightTitle2->text(), "Main");
    // Return commits the title; No at the question lets the tab switch to 2.
    QTest::keyClick(w.textWeightTitle2, Qt::Key_Return);
    answers.answerAlert(1);
    clickTab(2);
    EXPECT_EQ(answers.alertTexts().last(), "Do you want to save the changes to Weight setting?");
    EXPECT_EQ(w.tabView->currentIndex(), 2);
}

// A refused cell holds the tabs with its alert only until the teacher types in it again.
TEST_F(SubjectGradeSettingTest, AKeystrokeInACellClearsThePendingError)
{
    SubjectGradeSettingController w(3, &parent);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTabBar *bar = w.tabView->tabBar();
    w.doAdd4();
    // The new type is the last row.
    const int added = w.table4->rowCount() - 1;
    editCell(w.table4, added, 0, "  ");
    EXPECT_EQ(answers.alertTexts().last(), "The Session Type should not be empty.");
    // Blanks only are refused; flag() reports 5 while this is pending.
    EXPECT_EQ(w.flag(), 5);
    QLineEdit *cell = openEditor(w.table4);
    ASSERT_TRUE(cell);
    // Escape closes the editor but leaves the refusal pending, so the tab click below is held with
    // the same alert.
    QTest::keyClick(cell, Qt::Key_Escape);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(w.tabView->currentIndex(), 3) << "the code is still pending";
    EXPECT_EQ(answers.alertTexts().last(), "The Session Type should not be empty.");

    w.table4->editItem(w.table4->item(added, 0));
    cell = openEditor(w.table4);
    ASSERT_TRUE(cell);
    // One keystroke in the reopened editor clears the pending refusal.
    QTest::keyClick(cell, Qt::Key_X);
    EXPECT_EQ(w.flag(), 0);
    QTest::keyClick(cell, Qt::Key_Escape);
    // Escape drops the typing, and No at the session-type tab's question, worded "contents", drops
    // the new type, so the switch goes through.
    answers.answerAlert(1); // No: the new type goes
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(answers.alertTexts().last(), "Do you want to save the changes to contents?");
    EXPECT_EQ(w.tabView->currentIndex(), 0);
}

// Each question about a tab's edits comes up for real; Escape or its close box is the way back:
// the window, the tab and the list stay as they were, edits and all. Only "No" drops them.
TEST_F(SubjectGradeSettingTest, EscapeOrTheCloseBoxOnATabsQuestionKeepsTheWindowTheTabAndTheList)
{
    SubjectGradeSettingController w(0, &parent);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTabBar *bar = w.tabView->tabBar();
    QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
    ASSERT_TRUE(w.isChanged(0));
    const QString question = "Do you want to save the changes to Grading Period setting?";
    // Checks that nothing moved: window open, periods tab shown, change kept, the table holding
    // only the new period.
    const auto kept = [&w](const char *where) {
        EXPECT_TRUE(w.isVisible()) << where;
        EXPECT_EQ(w.tabView->currentIndex(), 0) << where;
        EXPECT_TRUE(w.isChanged(0)) << where;
        EXPECT_EQ(column(w.table1, 0), QStringList{"New Period 1"}) << where;
    };
    for (RealAlerts::Way way : {RealAlerts::Way::Escape, RealAlerts::Way::CloseBox}) {
        RealAlerts real;
        // Four answers are queued: one for each of the three ways out named in the message below
        // and one for the click on tab 3; seen() must then show the question exactly four times.
        for (int i = 0; i < 4; ++i)
            real.leave(way);
        for (const auto &wayOut : RealAlerts::waysOut(&w, w.btnClose1)) {
            wayOut();
            kept("the window's Close, close box or Escape");
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
        kept("a click on another tab");
        EXPECT_EQ(real.seen(), QStringList(4, question));
        EXPECT_EQ(real.stuck(), 0);
    }
    // None of these ways wrote the new period.
    EXPECT_TRUE(TovPeriodXmlDatabase::sharedUI()->periodList().isEmpty());

    // A letter scale being changed, and a click on another scale of the list.
    {
        RealAlerts real;
        // No drops the new period, so the move to the letters tab goes through.
        real.click(1); // No: the new period goes
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        ASSERT_EQ(w.tabView->currentIndex(), 2);
    }
    type(w.textConversionTitle3, "Five");
    QTest::keyClick(w.textConversionTitle3, Qt::Key_Return);
    QTest::mouseClick(w.btnSave3, Qt::LeftButton);
    ASSERT_EQ(column(w.conversionListTable3, 0), (QStringList{"(New letter scale)", "Five"}));
    const auto clickRow = [&w](int row) {
        QTest::mouseClick(w.conversionListTable3->viewport(), Qt::LeftButton, {},
                          w.conversionListTable3->visualItemRect(w.conversionListTable3->item(row, 0)).center());
    };
    clickRow(1);
    // The stored scale is selected and retitled Six, so the scale has an edit.
    type(w.textConversionTitle3, "Six");
    QTest::keyClick(w.textConversionTitle3, Qt::Key_Return);
    for (RealAlerts::Way way : {RealAlerts::Way::Escape, RealAlerts::Way::CloseBox}) {
        RealAlerts real;
        real.leave(way);
        clickRow(0);
        // Lets the events from the click settle before selection and title are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(real.seen(), QStringList{"Do you want to save the changes to Letter setting?"});
        // The current row and the selection stay on the edited scale, so the list agrees with the
        // edits shown.
        EXPECT_EQ(w.conversionListTable3->currentRow(), 1);
        // The scale whose edits are shown is the one marked in the list, not the one clicked.
        const QModelIndexList marked = w.conversionListTable3->selectionModel()->selectedRows();
        ASSERT_EQ(marked.size(), 1);
        EXPECT_EQ(marked.first().row(), 1);
        EXPECT_EQ(w.textConversionTitle3->text(), "Six");
        EXPECT_TRUE(w.isChanged(2));
    }
    RealAlerts real;
    // No at the close question: the window closes, and the stored title stays Five.
    real.click(1);
    QTest::mouseClick(w.btnClose3, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(real.unanswered() + real.stuck(), 0);
    EXPECT_EQ(TovGradeLetterXmlDatabase::sharedUI()->gradeLetterList().at(0).title(), "Five");
}

// Ctrl+Tab (and Ctrl+Shift+Tab) while a cell or a title is being typed is held as a click on a
// tab is: the real alert says so, and the typing has the focus again once it is answered.
TEST_F(SubjectGradeSettingTest, CtrlTabWhileTypingIsHeldAsAClickIsAndTheTypingKeepsTheFocus)
{
    SubjectGradeSettingController w(0, &parent);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Once the alert is gone the window system makes the window active again, which gives the
    // focus back to the control that had it.
    const auto backFromTheAlert = [&w] {
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    };
    QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
    w.table1->setCurrentCell(0, 0);
    w.table1->editItem(w.table1->item(0, 0));
    // A QPointer becomes null if the editor is deleted, so the checks can tell whether the edit
    // stayed open.
    QPointer<QLineEdit> cell = openEditor(w.table1);
    ASSERT_TRUE(cell);
    QTest::keyClicks(cell, "Autumn");
    QSignalSpy switches(w.tabView, &QTabWidget::currentChanged);
    {
        RealAlerts real;
        // One OK for each "Please press Enter.", from Ctrl+Tab and Ctrl+Shift+Tab.
        real.click(0);
        real.click(0);
        QTest::keyClick(cell, Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(backFromTheAlert());
        ASSERT_TRUE(cell) << "the edit stays open";
        EXPECT_TRUE(cell->hasFocus());
        // Ctrl+Shift+Tab arrives in Qt as Key_Backtab with Shift held.
        QTest::keyClick(cell, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(backFromTheAlert());
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->hasFocus());
        EXPECT_EQ(real.seen(), QStringList(2, "Please press Enter."));
    }
    EXPECT_EQ(switches.count(), 0) << "the other page is not even shown";
    EXPECT_EQ(openEditor(w.table1), cell.data());
    EXPECT_EQ(cell->text(), "Autumn");
    EXPECT_EQ(w.table1Array.at(0).periodTitle(), "New Period 1");
    // Typing goes on where it was.
    QTest::keyClicks(QApplication::focusWidget(), " term");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.table1Array.at(0).periodTitle(), "Autumn term");

    // Once the edit is ended, Ctrl+Tab asks the tab's question as a click does, and goes on.
    answers.answerAlert(1); // No
    // With the edit ended, Ctrl+Tab sent to the table asks the tab's question; No lets it move to
    // tab 1.
    QTest::keyClick(w.table1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(answers.alertTexts().last(), "Do you want to save the changes to Grading Period setting?");
    EXPECT_EQ(w.tabView->currentIndex(), 1);

    // The weight list's title likewise.
    QTest::mouseClick(w.textWeightTitle2, Qt::LeftButton);
    QTest::keyClicks(w.textWeightTitle2, "Main");
    {
        RealAlerts real;
        real.click(0);
        QTest::keyClick(w.textWeightTitle2, Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(backFromTheAlert());
        EXPECT_TRUE(w.textWeightTitle2->hasFocus());
        EXPECT_EQ(real.seen(), QStringList{"Please press Enter."});
    }
    EXPECT_EQ(w.tabView->currentIndex(), 1);
    // The title's edit is still open, so the window reports that it should not change tab.
    EXPECT_FALSE(w.shouldChange());
    QTest::keyClicks(QApplication::focusWidget(), " list");
    EXPECT_EQ(w.textWeightTitle2->text(), "Main list");
}

// The close box leaves the focus where it is: a period title still being typed in its cell is
// ended as a click on Close ends it, and counts among the edits the window asks about.
TEST_F(SubjectGradeSettingTest, ACellStillBeingTypedIsAskedAboutByTheCloseBox)
{
    PeriodEntity fall;
    fall.setTitle("Fall");
    fall.setDateFrom("2024-09-01");
    fall.setDateTo("2024-12-20");
    // One stored period, whose title must survive the test.
    TovPeriodXmlDatabase::sharedUI()->addWithData(fall);
    SubjectGradeSettingController w(0, &parent);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_FALSE(w.isChanged(0));
    // The cell editor stays open, so "Autumn" is not committed when the close box is used.
    ASSERT_TRUE(typeInCell(w.table1, 0, 0, "Autumn"));
    RealAlerts real;
    real.leave(RealAlerts::Way::Escape);
    RealAlerts::closeBox(&w);
    EXPECT_EQ(real.seen(), QStringList{"Do you want to save the changes to Grading Period setting?"});
    EXPECT_EQ(real.stuck(), 0);
    EXPECT_TRUE(w.isVisible());
    // The close box committed the typing into the window's data; Escape on the question kept the
    // window open, and the store still holds Fall.
    EXPECT_EQ(w.table1Array.at(0).periodTitle(), "Autumn");
    EXPECT_EQ(storedPeriods(), QStringList{"Fall(2024-09-01~2024-12-20)"});
}

namespace {

void clickRow(QTableWidget *table, int row)
{
    // Clicks the centre of the row's first cell in the viewport, so the table's own selection
    // handling runs.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 0)).center());
}

// A text pasted into a field, as from another program's clipboard.
void paste(QLineEdit *field, const QString &text)
{
    // The text goes through the clipboard and Ctrl+V over a full selection, so it replaces the
    // field's whole content as a paste would.
    QGuiApplication::clipboard()->setText(text);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}
} // namespace

// Each tab's save refused over another program's change to its record: the alert, Close and No
// at the tab's question close the window; opened again, it shows the other program's version,
// and its save goes over that version, which the teacher saw.
TEST_F(SubjectGradeSettingTest, ASaveRefusedOverAnotherProgramIsSeenWhenOpenedAgainAndSavedOver)
{
    using W = SubjectGradeSettingController;
    PeriodEntity term;
    term.setTitle("Term");
    term.setDateFrom("2012-09-01");
    term.setDateTo("2013-01-31");
    // Each seed must be stored (a positive result), giving every tab one record of its own.
    ASSERT_GT(TovPeriodXmlDatabase::sharedUI()->addWithData(term), 0);
    SessionTypeEntity essay;
    essay.setName("Essay");
    ASSERT_GT(TovWeightAndSessionTypeXmlDatabase::sharedUI()->addSessionTypeWithData(essay), 0);
    WeightEntity weights = GradebookSeeds::examOnlyWeights("Main");
    ASSERT_GT(TovWeightAndSessionTypeXmlDatabase::sharedUI()->addWeightWithData(weights), 0);
    LetterGradeEntity scale = GradebookSeeds::twoLetterScale("Main");
    ASSERT_GT(TovGradeLetterXmlDatabase::sharedUI()->addWithData(scale), 0);
    const QString periods = home() + "Data/" + TovPeriodXmlDatabase::kFileName;
    const QString weightsFile = home() + "Data/" + TovWeightAndSessionTypeXmlDatabase::kFileName;
    const QString letters = home() + "Data/" + TovGradeLetterXmlDatabase::kFileName;

    // One tab's case: its file, the bytes another program changes, how the window shows the
    // record, the tab's buttons, the refusal and question texts, and what the second save must
    // write.
    struct Row
    {
        const char *label;
        int tab;
        QString file;
        QByteArray from, to; // the other program's change
        std::function<QString(W &)> shown; // the record as the window shows it
        // Pointers to members, so one loop can click each tab's own buttons on any window.
        QPushButton *W::*save;
        QPushButton *W::*close;
        const char *refusal;
        const char *question;
        QByteArray saved; // the file after the save in the window opened again
    };
    // Returns a step that selects the stored record (row 1, after the template) and types and
    // commits a new title.
    const auto typeTitle = [](QTableWidget *W::*list, QLineEdit *W::*title, const QString &text) {
        return [=](W &w) {
            clickRow(w.*list, 1);
            type(w.*title, text);
            QTest::keyClick(w.*title, Qt::Key_Return);
        };
    };
    // Returns a step that selects the stored record and reads its title field.
    const auto titleShown = [](QTableWidget *W::*list, QLineEdit *W::*title) {
        return [=](W &w) {
            clickRow(w.*list, 1);
            return (w.*title)->text();
        };
    };
    // Returns a step that types into a cell and commits it with Return.
    const auto typeCell = [](QTableWidget *W::*table, int row, int column, const QString &text) {
        return [=](W &w) {
            QLineEdit *field = typeInCell(w.*table, row, column, text);
            ASSERT_TRUE(field);
            QTest::keyClick(field, Qt::Key_Return);
        };
    };
    const auto cellShown = [](QTableWidget *W::*table, int row) { return [=](W &w) { return (w.*table)->item(row, 0)->text(); }; };
    // The session type sits at row 7, the first after the built-ins. For the period, the reopened
    // window changes the beginning, so the expected bytes hold the other program's name together
    // with the teacher's date.
    const Row rows[] = {
        {"a grading period", 0, periods, "<Name>Term</Name>", "<Name>Theirs</Name>", cellShown(&W::table1, 0),
         &W::btnSave1, &W::btnClose1, "The grading periods could not be saved.",
         "Do you want to save the changes to Grading Period setting?",
         "<Name>Theirs</Name><PeriodFrom>2012-08-01</PeriodFrom>"},
        {"a weight list", 1, weightsFile, "<Title>Main</Title>", "<Title>Theirs</Title>",
         titleShown(&W::weightListTable2, &W::textWeightTitle2), &W::btnSave2, &W::btnClose2,
         "The weight list could not be saved.", "Do you want to save the changes to Weight setting?", "<Title>Ours</Title>"},
        {"a letter scale", 2, letters, "<Title>Main</Title>", "<Title>Theirs</Title>",
         titleShown(&W::conversionListTable3, &W::textConversionTitle3), &W::btnSave3, &W::btnClose3,
         "The letter scale could not be saved.", "Do you want to save the changes to Letter setting?", "<Title>Ours</Title>"},
        {"a session type", 3, weightsFile, "<GradeSessionTypes><Type><SessionTypeName>Essay<",
         "<GradeSessionTypes><Type><SessionTypeName>Theirs<",
         cellShown(&W::table4, 7), &W::btnSave4, &W::btnClose4, "The session types could not be saved.",
         "Do you want to save the changes to contents?", "<SessionTypeName>Ours</SessionTypeName>"},
    };
    // The teacher's typing before the refusal, and in the window opened again.
    const std::pair<std::function<void(W &)>, std::function<void(W &)>> typing[] = {
        {typeCell(&W::table1, 0, 0, "Mine"), typeCell(&W::table1, 0, 1, "2012-08-01")},
        {typeTitle(&W::weightListTable2, &W::textWeightTitle2, "Mine"),
         typeTitle(&W::weightListTable2, &W::textWeightTitle2, "Ours")},
        {typeTitle(&W::conversionListTable3, &W::textConversionTitle3, "Mine"),
         typeTitle(&W::conversionListTable3, &W::textConversionTitle3, "Ours")},
        {typeCell(&W::table4, 7, 0, "Mine"), typeCell(&W::table4, 7, 0, "Ours")},
    };
    for (int i = 0; i < 4; ++i) {
        const Row &row = rows[i];
        // A fresh RealAlerts for each tab, queued with OK for the refusal and No for the question.
        RealAlerts alerts;
        alerts.click("OK");
        alerts.click("No");
        {
            W w(row.tab, &parent);
            w.show();
            typing[i].first(w);
            // Another program replaces from with to in the file, after the window has read it and
            // before Save; the bytes it leaves are kept for comparison.
            const QByteArray theirs = AnotherProgram::changeInPlace(row.file, row.from, row.to);
            QTest::mouseClick(w.*row.save, Qt::LeftButton);
            ASSERT_EQ(alerts.seen().size(), 1) << row.label;
            // The alert text is the refusal, then " | ", then the informative text.
            EXPECT_TRUE(alerts.seen().at(0).startsWith(QString(row.refusal) + " | ")) << alerts.seen().at(0).toStdString();
            EXPECT_TRUE(alerts.seen().at(0).contains("was changed by another program since Pollix read it")) << row.label;
            EXPECT_TRUE(alerts.seen().at(0).contains("Close this window and open it again")) << row.label;
            // The refused save left the other program's bytes in place.
            EXPECT_EQ(readFile(row.file), theirs) << row.label;
            QTest::mouseClick(w.*row.close, Qt::LeftButton);
            ASSERT_EQ(alerts.seen().size(), 2) << row.label;
            // Close asks the tab's question, No closes the window, and every queued answer has
            // been used.
            EXPECT_EQ(alerts.seen().at(1), row.question) << row.label;
            EXPECT_FALSE(w.isVisible()) << row.label;
            EXPECT_TRUE(alerts.allTaken()) << row.label;
        }
        W again(row.tab, &parent);
        again.show();
        // Opened again, the window shows the other program's version.
        EXPECT_EQ(row.shown(again), "Theirs") << row.label;
        typing[i].second(again);
        QTest::mouseClick(again.*row.save, Qt::LeftButton);
        // The second save raises no alert and is written over the other program's version.
        EXPECT_EQ(alerts.seen().size(), 2) << row.label << ": " << alerts.seen().join(" / ").toStdString();
        EXPECT_FALSE(again.isChanged(row.tab)) << row.label;
        EXPECT_TRUE(readFile(row.file).contains(row.saved)) << row.label << ": " << readFile(row.file).toStdString();
    }
}

// A text that the file gives back otherwise than Pollix wrote it (a line break pasted from
// another program ends in a carriage return, which a reader takes for a line feed) is the same
// record: each is pasted into a field and saved, and a second edit of the same record saves from
// the same window.
TEST_F(SubjectGradeSettingTest, ATextTheFileGivesBackOtherwiseSavesAgainFromTheSameWindow)
{
    using W = SubjectGradeSettingController;
    const QString periods = home() + "Data/" + TovPeriodXmlDatabase::kFileName;
    const QString letters = home() + "Data/" + TovGradeLetterXmlDatabase::kFileName;
    const QString weightsFile = home() + "Data/" + TovWeightAndSessionTypeXmlDatabase::kFileName;
    struct Row
    {
        const char *label;
        int tab;
        QString text;
        QByteArray firstSaved; // what the file holds after the first save: the text as it came
    };
    // A carriage return is written as &#13;, so that reading the file back does not turn it into a
    // line feed; line feeds, tabs and blanks are written as they are.
    const Row rows[] = {
        {"a period's title with a carriage return", 0, "Fall\rterm", "Fall&#13;term</Name>"},
        {"a period's title with a Windows line break", 0, "Fall\r\nterm", "Fall&#13;\nterm</Name>"},
        {"a period's title ending in a carriage return", 0, "Spring\r", "Spring&#13;</Name>"},
        {"a period's title with a line feed", 0, "Fall\nterm", "Fall\nterm</Name>"},
        {"a period's title with a tab", 0, "Fall\tterm", "Fall\tterm</Name>"},
        {"a weight list's title with a carriage return", 1, "Main\rlist", "Main&#13;list</Title>"},
        {"a letter's notes of blanks only", 2, "   ", "<Note>   </Note>"},
        {"a letter's notes with a carriage return", 2, "good\rwork", "<Note>good&#13;work</Note>"},
        {"a session type with a carriage return", 3, "Lab\rwork", "Lab&#13;work</SessionTypeName>"},
    };
    // For each tab: a new record given the text, saved; then another field of it, saved again.
    using Steps = std::function<void(W &, const QString &own, const QString &text)>;
    // typeInCell with "x" opens the editor; the paste then replaces its whole content, and Return
    // commits it.
    const auto pasteInCell = [](QTableWidget *table, int row, int column, const QString &text) {
        QLineEdit *field = typeInCell(table, row, column, "x");
        ASSERT_TRUE(field);
        paste(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    const Steps first[] = {
        [&](W &w, const QString &own, const QString &text) {
            w.doAdd1();
            // own puts a running number before the text, so each row makes a new record whose
            // title no earlier row has used.
            pasteInCell(w.table1, w.table1->rowCount() - 1, 0, own + text);
            QTest::mouseClick(w.btnSave1, Qt::LeftButton);
        },
        [&](W &w, const QString &own, const QString &text) {
            paste(w.textWeightTitle2, own + text);
            QTest::keyClick(w.textWeightTitle2, Qt::Key_Return);
            w.selectSessionTable2->item(1, 0)->setCheckState(Qt::Checked);
            // One checked type at 100 lets the weight save pass the 100% rule.
            editCell(w.selectSessionTable2, 1, 2, "100");
            QTest::mouseClick(w.btnSave2, Qt::LeftButton);
        },
        [&](W &w, const QString &own, const QString &text) {
            type(w.textConversionTitle3, "Scale " + own);
            QTest::keyClick(w.textConversionTitle3, Qt::Key_Return);
            // The text goes into the notes column of row 4 of a new scale titled with own.
            pasteInCell(w.letterGradeTable3, 4, 3, text);
            QTest::mouseClick(w.btnSave3, Qt::LeftButton);
        },
        [&](W &w, const QString &own, const QString &text) {
            w.doAdd4();
            pasteInCell(w.table4, w.table4->rowCount() - 1, 0, own + text);
            QTest::mouseClick(w.btnSave4, Qt::LeftButton);
        },
    };
    // The second edit changes another field of the same record, in the same window.
    const Steps second[] = {
        [&](W &w, const QString &, const QString &) {
            editCell(w.table1, w.table1->rowCount() - 1, 1, "2012-08-01");
            QTest::mouseClick(w.btnSave1, Qt::LeftButton);
        },
        [&](W &w, const QString &, const QString &) {
            // The new list is the last row of the list.
            clickRow(w.weightListTable2, w.weightListTable2->rowCount() - 1);
            w.cboClass2->setCurrentText("7A");
            emit w.cboClass2->activated(w.cboClass2->currentIndex());
            QTest::mouseClick(w.btnSave2, Qt::LeftButton);
        },
        [&](W &w, const QString &, const QString &) {
            clickRow(w.conversionListTable3, w.conversionListTable3->rowCount() - 1);
            editCell(w.letterGradeTable3, 0, 3, "fine");
            QTest::mouseClick(w.btnSave3, Qt::LeftButton);
        },
        [&](W &w, const QString &own, const QString &) {
            // The type is renamed "Labs " plus own, which is why the check below appends own for
            // tab 3.
            editCell(w.table4, w.table4->rowCount() - 1, 0, "Labs " + own);
            QTest::mouseClick(w.btnSave4, Qt::LeftButton);
        },
    };
    const QByteArray secondSaved[] = {"<PeriodFrom>2012-08-01</PeriodFrom>", "<ClassName>7A</ClassName>", "<Note>fine</Note>",
                                      "Labs "};
    const QString files[] = {periods, weightsFile, letters, weightsFile};
    int n = 0;
    for (const Row &row : rows) {
        const qsizetype asked = answers.alerts().size();
        const QString own = QString::number(++n);
        W w(row.tab, &parent);
        w.show();
        first[row.tab](w, own, row.text);
        EXPECT_TRUE(readFile(files[row.tab]).contains(row.firstSaved)) << row.label;
        EXPECT_FALSE(w.isChanged(row.tab)) << row.label;
        second[row.tab](w, own, row.text);
        // Both saves pass without a single alert.
        EXPECT_EQ(answers.alertTexts().mid(asked), QStringList()) << row.label;
        EXPECT_FALSE(w.isChanged(row.tab)) << row.label;
        EXPECT_TRUE(readFile(files[row.tab]).contains(secondSaved[row.tab] + (row.tab == 3 ? own.toUtf8() : QByteArray())))
            << row.label;
    }
}

// The disk stops answering as the teacher presses Save (a share whose program died, a disk's
// input/output error) and answers again afterwards: each tab's alert gives the disk's reason and
// Save again as the way on, never that another program changed the file (whose way on, closing
// the window, loses the edits), and Save in the same window then stores them.
TEST_F(SubjectGradeSettingTest, ASaveTheDiskDoesNotAnswerSaysTheDisksReasonAndSaveAgainStoresTheEdits)
{
    using W = SubjectGradeSettingController;
    struct Row
    {
        int tab;
        std::function<void(W &)> edit;
        QPushButton *W::*save;
        const char *refusal;
        const char *file;
        QByteArray saved;
    };
    const Row rows[] = {
        {0,
         [](W &w) {
             QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
             editCell(w.table1, w.table1->rowCount() - 1, 0, "Spring");
         },
         &W::btnSave1, "The grading periods could not be saved.", TovPeriodXmlDatabase::kFileName, "<Name>Spring</Name>"},
        {2,
         [](W &w) {
             clickRow(w.conversionListTable3, 1);
             type(w.textConversionTitle3, "Ours");
             QTest::keyClick(w.textConversionTitle3, Qt::Key_Return);
         },
         &W::btnSave3, "The letter scale could not be saved.", TovGradeLetterXmlDatabase::kFileName, "<Title>Ours</Title>"},
        {3,
         [](W &w) {
             QTest::mouseClick(w.btnAdd4, Qt::LeftButton);
             editCell(w.table4, w.table4->rowCount() - 1, 0, "Essay");
         },
         &W::btnSave4, "The session types could not be saved.", TovWeightAndSessionTypeXmlDatabase::kFileName,
         "<SessionTypeName>Essay</SessionTypeName>"},
    };
    // A non-empty child folder means this run is the traced child: it works in that folder, and
    // the system calls fail between its two marks.
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        startOn(folder);
        // A stored scale for the letter tab's edit to select at row 1.
        LetterGradeEntity scale = GradebookSeeds::twoLetterScale("Main");
        ASSERT_GT(TovGradeLetterXmlDatabase::sharedUI()->addWithData(scale), 0);
        // All three windows are opened and edited before the first mark, so only the saves fall
        // inside the failing span.
        QList<std::shared_ptr<W>> windows;
        for (const Row &row : rows) {
            windows << std::make_shared<W>(row.tab, &parent);
            windows.last()->show();
            row.edit(*windows.last());
        }
        QStringList told;
        TracedRun::mark(folder, 1);
        for (qsizetype i = 0; i < windows.size(); ++i) {
            QTest::mouseClick(windows[i].get()->*rows[i].save, Qt::LeftButton);
            // The two lines of each refusal, text and informative text, make six lines.
            told << answers.alerts().value(i).text << answers.alerts().value(i).informativeText;
        }
        TracedRun::mark(folder, 2);
        for (qsizetype i = 0; i < windows.size(); ++i) {
            QTest::mouseClick(windows[i].get()->*rows[i].save, Qt::LeftButton);
            // After the second mark each window saves again, and a line tells whether its edits
            // are still unsaved, whether the file holds them, and how many alerts there have been;
            // 3 means the retry added none.
            told << QStringLiteral("%1 %2 %3")
                        .arg(windows[i]->isChanged(rows[i].tab) ? "unsaved" : "saved")
                        .arg(readFile(folder + "/Data/" + rows[i].file).contains(rows[i].saved) ? "stored" : "absent")
                        .arg(answers.alerts().size());
        }
        // The child hands the lines to the parent and ends there; the parent does the checking.
        TracedRun::tell(folder, told.join('\n').toUtf8());
        return;
    }
    // Two runs: one with a disconnected share and one with an input/output error, injected into
    // openat, newfstatat and statx on the three files.
    for (const char *error : {"ENOTCONN", "EIO"}) {
        SCOPED_TRACE(error);
        QTemporaryDir dir;
        // A canonical path, so the paths in the trace match the files named here even if the
        // temporary folder is reached through a link.
        const QString folder = QFileInfo(dir.path()).canonicalFilePath() + "/home";
        QStringList files;
        for (const Row &row : rows)
            files << folder + "/Data/" + row.file;
        const TracedRun::Outcome run =
            TracedRun::failingBetweenMarks(folder, files, {"openat", "newfstatat", "statx"}, error);
        ASSERT_TRUE(run.passed) << run.output.toStdString();
        // The trace must show that a failure was injected, so the test cannot pass without one.
        ASSERT_TRUE(TracedRun::injected(run.trace));
        const QStringList told = QString::fromUtf8(TracedRun::told(folder)).split('\n');
        // Nine lines: two for each of the three refusals, then one for each retry.
        ASSERT_EQ(told.size(), 9) << told.join(" | ").toStdString();
        // The reason as the system words it for the same error, in the local encoding, to look for
        // in each alert.
        const QString reason = QString::fromLocal8Bit(std::strerror(std::string_view(error) == "EIO" ? EIO : ENOTCONN));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(told[2 * i], rows[i].refusal);
            EXPECT_TRUE(told[2 * i + 1].contains(reason)) << told[2 * i + 1].toStdString();
            EXPECT_TRUE(told[2 * i + 1].endsWith("press Save again once the disk or share answers.")) << told[2 * i + 1].toStdString();
            EXPECT_FALSE(told[2 * i + 1].contains("another program")) << told[2 * i + 1].toStdString();
            // Saved by the second click, with no alert of the first's kind.
            EXPECT_EQ(told[6 + i], "saved stored 3") << rows[i].refusal;
        }
    }
}
