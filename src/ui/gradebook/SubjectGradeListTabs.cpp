/*
 * Runs the weight-list and letter-scale tabs of the subject grade settings window. All state lives
 * on that window, reached through win. Each tab keeps a list array whose row 0 is a template row
 * with number 0, used to make a new record, and a shown-row index (m_weightRow or m_scaleRow) that
 * decides what the edit fields hold. Moving away from an edited row asks to save or discard it. A
 * save checks the title and the contents, then updates or adds through the store, settles the
 * array and refills the table. The parent window is told to refresh its own copies.
 */
#include "SubjectGradeListTabs.h"

#include "GradebookSettingsParent.h"
#include "SubjectGradeSettingController.h"
#include "SubjectGradeSettingInterface.h"

#include "core/base/PrintfNumber.h"
#include "core/gradebook/GradebookSettingRules.h"
#include "core/gradebook/SessionSelection.h"
#include "core/roster/RosterRecords.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovGradeLetterXmlDatabase.h"
#include "core/store/TovSubjectXmlDatabase.h"
#include "core/store/TovWeightAndSessionTypeXmlDatabase.h"
#include "platform/base/Log.h"
#include "ui/controls/MyComboBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {
using Rules = GradebookSettingRules;

// Routes translation through SubjectGradeSettingController so that these texts share that class's
// translation context.
QString tr(const char *text)
{
    return SubjectGradeSettingController::tr(text);
}

QString allText()
{
    return GlobalFunctions::allText();
}

// The title being edited and the store number of a list row (0: the template).
QString &editedTitle(WeightList &row)
{
    return row.weightTitle();
}
QString &editedTitle(ConversionList &row)
{
    return row.conversionTitle();
}
int numberOf(const WeightList &row)
{
    return row.weightNum();
}
int numberOf(const ConversionList &row)
{
    return row.conversionNum();
}

// This works for list rows and for stored entities alike (WeightList, ConversionList,
// WeightEntity, LetterGradeEntity), since each has these three setters.
template <typename Row>
void setNames(Row &row, const QString &className, const QString &subjectName, const QString &teacherName)
{
    row.setClassName(className);
    row.setSubjectName(subjectName);
    row.setTeacherName(teacherName);
}

// The row new lists and scales are made from: no title, "All" three times.
template <typename Row>
Row templateRow()
{
    // The original title "Template" is never shown, because fillListTable uses the label it is
    // given for row 0. The number is never set here, so numberOf sees the row type's default.
    Row row;
    row.setOriginalTitle(QStringLiteral("Template"));
    setNames(row, allText(), allText(), allText());
    return row;
}

void setNumber(WeightList &row, int no)
{
    row.setWeightNum(no);
}
void setNumber(ConversionList &row, int no)
{
    row.setConversionNum(no);
}

// A row for a stored weight list or letter scale.
template <typename Row, typename Entity>
Row rowOf(const Entity &stored)
{
    // Both the original and the edited title start from the store. The original is what the list
    // column shows and what a save compares against for duplicates.
    Row row;
    setNumber(row, stored.no());
    row.setOriginalTitle(stored.title());
    editedTitle(row) = stored.title();
    setNames(row, stored.className(), stored.subjectName(), stored.teacherName());
    return row;
}

// Back to what is stored ("No" at a question): the template to empty, a stored row to its record.
template <typename Row, typename Entity>
void restoreRow(Row &row, const std::optional<Entity> &stored)
{
    // When the record no longer exists in the store, a stored row is left with its edits.
    if (numberOf(row) == 0) {
        editedTitle(row).clear();
        setNames(row, allText(), allText(), allText());
    } else if (stored) {
        editedTitle(row) = stored->title();
        setNames(row, stored->className(), stored->subjectName(), stored->teacherName());
    }
}

// After a save: a stored row keeps the saved title; a saved template becomes a new row, and the
// template is empty again.
template <typename Row, typename Entity>
void settleSavedRow(QList<Row> &rows, int shown, const Entity &saved)
{
    // After a stored row is saved, the list column picks up the new title. Saving the template
    // appends a new row at the end and empties row 0, while the shown index stays 0, so the fields
    // then show the emptied template.
    if (numberOf(rows.at(shown)) != 0) {
        rows[shown].setOriginalTitle(saved.title());
        editedTitle(rows[shown]) = saved.title();
        return;
    }
    rows << rowOf<Row>(saved);
    restoreRow(rows[0], std::optional<Entity>());
}

// The list column: the template row in italics, then each saved title.
template <typename Row>
void fillListTable(QTableWidget *table, const QList<Row> &rows, const QString &templateLabel)
{
    // The table sends no signals while its rows are replaced, so the window's handlers see no
    // half-built list.
    const QSignalBlocker quiet(table);
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        QTableWidgetItem *it = SubjectGradeSettingInterface::item(r == 0 ? templateLabel : rows.at(r).originalTitle(), false);
        if (r == 0) {
            QFont italic = it->font();
            italic.setItalic(true);
            it->setFont(italic);
        }
        table->setItem(r, 0, it);
    }
}

// A name to store for a choice box: 0 "All", else the roster's name for the number ("" none).
int numberOf(const QString &name, int (*lookup)(const QString &))
{
    // For example, "All" gives 0 without a lookup, and any other name gives whatever the roster
    // lookup returns. doSave2 refuses a negative result.
    return name == allText() ? 0 : lookup(name);
}
} // namespace

// The tabs hold no state of their own; every method reads and writes through win.
SubjectGradeListTabs::SubjectGradeListTabs(SubjectGradeSettingController *window) : win(window) {}

// ---------------------------------------------------------------------------------------------
// Tabs 1 and 2 alike

QString SubjectGradeListTabs::titleToSave(int tab, const QString &originalTitle,
                                          const std::function<bool(const QString &)> &stored)
{
    // An empty return tells the caller not to save, both when the gate is closed and when the
    // title is refused.
    if (!win->gateOpen())
        return QString();
    QLineEdit *field = tab == 1 ? win->textWeightTitle2 : win->textConversionTitle3;
    // The trimmed title is written back, so the field shows exactly what will be stored.
    const QString title = Rules::removeSpacesAround(field->text());
    field->setText(title);
    // A new one may not take a stored title; a stored one may keep its own.
    const int code = title.isEmpty() ? Rules::EmptyTitle
                     : stored(title) && (listRow(tab) == 0 || title != originalTitle) ? Rules::DuplicateTitle
                                                                                       : Rules::NoError;
    if (code == Rules::NoError)
        return title;
    // m_shouldClose is cleared on each refusal and set again only by listSaved after a write.
    win->m_shouldClose = false;
    win->refuse(code);
    return QString();
}

bool SubjectGradeListTabs::writeListRecord(int tab, int no, const std::function<bool(QString *)> &update,
                                           const std::function<bool(QString *)> &add)
{
    QString why;
    // Number 0 (the template) adds a new record; any other number updates the stored one. why is
    // filled for the failure message.
    if (no != 0 ? update(&why) : add(&why))
        return true;
    win->m_shouldClose = false;
    win->saveFailed(tab == 1 ? tr("The weight list could not be saved.") : tr("The letter scale could not be saved."), why);
    return false;
}

void SubjectGradeListTabs::listSaved(int tab)
{
    // The arrays are already filled, so only the list column is rebuilt from them.
    if (tab == 1)
        fillWeightLists();
    else
        fillConversionLists();
    showListRow(tab);
    win->markClean(tab);
    win->m_shouldClose = true;
    if (win->m_parent)
        tab == 1 ? win->m_parent->refreshWeight2() : win->m_parent->refreshConversion2();
}

int &SubjectGradeListTabs::listRow(int tab)
{
    // A reference is returned so that callers can move the shown row directly.
    return tab == 1 ? win->m_weightRow : win->m_scaleRow;
}

void SubjectGradeListTabs::showListRow(int tab)
{
    if (tab == 1)
        showSelectedWeightList();
    else
        showSelectedScale();
    win->updateSelectionButtons();
}

// Returns whether the selection may leave row from. A failed save or Cancel keeps the row and its
// edits. Discard reloads the row from the store before it is left.
bool SubjectGradeListTabs::listSelectionShouldChange(int tab, int from)
{
    if (win->m_isChanged[tab]) {
        switch (win->askTabQuestion(tab)) {
        case PollixAlert::SaveAnswer::Save:
            // A save that did not go through keeps the list and its edits.
            if (!win->saveTab(tab))
                return false;
            break;
        case PollixAlert::SaveAnswer::Discard:
            if (tab == 1)
                restoreWeightRow(from);
            else
                restoreScaleRow(from);
            break;
        case PollixAlert::SaveAnswer::Cancel:
            return false;
        }
    }
    // The tab is marked clean even when nothing had changed.
    win->markClean(tab);
    return true;
}

void SubjectGradeListTabs::showTitleAndNames(int tab, const QString &title, const QString &className,
                                             const QString &subjectName, const QString &teacherName)
{
    const bool was = win->m_resetting;
    // m_resetting is held true while the title is set, then put back to its earlier value, so a
    // call made in the middle of another reset does not end it.
    win->m_resetting = true;
    (tab == 1 ? win->textWeightTitle2 : win->textConversionTitle3)->setText(title);
    win->m_resetting = was;
    win->fillChoice(tab == 1 ? win->cboClass2 : win->cboClass3, RosterRecords::classNames(), className);
    win->fillChoice(tab == 1 ? win->cboSubject2 : win->cboSubject3, RosterRecords::subjectNames(), subjectName);
    win->fillChoice(tab == 1 ? win->cboTeacher2 : win->cboTeacher3, RosterRecords::teacherNames(), teacherName);
}

void SubjectGradeListTabs::selectTemplate(int tab)
{
    int &shown = listRow(tab);
    // Moves only when already on the template or when the edited row may be left. The parent is
    // refreshed even after Cancel.
    if (shown == 0 || listSelectionShouldChange(tab, shown)) {
        shown = 0;
        win->selectRow(tab == 1 ? win->weightListTable2 : win->conversionListTable3, 0);
        showListRow(tab);
    }
    if (win->m_parent)
        tab == 1 ? win->m_parent->refreshWeight2() : win->m_parent->refreshConversion2();
}

void SubjectGradeListTabs::deleteListRow(int tab, const std::function<bool(int no, QString *why)> &remove)
{
    int &shown = listRow(tab);
    // The template row cannot be deleted.
    if (shown == 0)
        return;
    const QString question = tab == 1
                                 ? tr("Any previous Course Grade with this settings cannot be recreated. continue anyway?")
                                 : tr("Any previous Course Grade with this settings cannot be recreated. Continue anyway?");
    // Answer 0 is Yes; No or closing the question deletes nothing.
    if (win->ask(QStringLiteral("Pollix ARS"), question, {tr("Yes"), tr("No")}) != 0)
        return;
    QString why;
    // The store number comes from the shown row, before the row is removed from the array.
    const int no = tab == 1 ? win->weightListArray.at(shown).weightNum() : win->conversionListArray.at(shown).conversionNum();
    if (!remove(no, &why)) {
        win->alert(tab == 1 ? tr("The weight list could not be deleted.") : tr("The letter scale could not be deleted."), why);
        return;
    }
    if (tab == 1) {
        win->weightListArray.removeAt(shown);
        fillWeightLists();
    } else {
        win->conversionListArray.removeAt(shown);
        fillConversionLists();
    }
    // After deleting, the selection goes back to the template and the tab is marked clean, so
    // leftover edits of the deleted row are not asked about.
    shown = 0;
    win->selectRow(tab == 1 ? win->weightListTable2 : win->conversionListTable3, 0);
    win->markClean(tab);
    showListRow(tab);
    if (win->m_parent)
        tab == 1 ? win->m_parent->refreshWeight2() : win->m_parent->refreshConversion2();
}

// ---------------------------------------------------------------------------------------------
// Tab 1: weight lists

void SubjectGradeListTabs::fillWeightLists()
{
    // The store is read only while the array is empty. Later calls keep the rows in memory, edited
    // titles included, and only redraw the column.
    if (win->weightListArray.isEmpty()) {
        win->weightListArray << templateRow<WeightList>();
        for (const WeightEntity &w : TovWeightAndSessionTypeXmlDatabase::sharedUI()->weightList()) {
            PollixLogf("WeightNo:%d", w.no());
            win->weightListArray << rowOf<WeightList>(w);
        }
    }
    if (win->weightListTable2)
        fillListTable(win->weightListTable2, win->weightListArray, tr("(New weight list)"));
}

void SubjectGradeListTabs::fillSessionTypeRows()
{
    // One row is made per session type in the store's order; selection and weight keep the row
    // type's defaults until applyStoredWeights sets them.
    win->sessionWeightArray.clear();
    for (const SessionTypeEntity &t : TovWeightAndSessionTypeXmlDatabase::sharedUI()->sessionTypeList()) {
        SelectSessionType row;
        row.setSessionNum(t.no());
        row.setSessionType(t.name());
        win->sessionWeightArray << row;
    }
}

void SubjectGradeListTabs::applyStoredWeights()
{
    // Every row is reset first, so no value remains from the list shown before.
    for (SelectSessionType &row : win->sessionWeightArray) {
        row.setIsSelect(false);
        row.setWeight(0.0f);
    }
    win->havedSelectedRowsArray.clear();
    // value() gives a default row when m_weightRow is out of range. A failed lookup gives an empty
    // list, which leaves every type unticked.
    const int no = win->weightListArray.value(win->m_weightRow).weightNum();
    const QList<SessionTypeInWeight> stored =
        TovWeightAndSessionTypeXmlDatabase::sharedUI()->sessionTypeListInWeightWithNo(no).value_or(QList<SessionTypeInWeight>());
    // For example, types Quiz #1 and Exam #2 with a stored entry {#2, ticked, 60} give Quiz
    // unticked at 0.0 and Exam ticked at 60.0. Stored entries whose type is no longer listed match
    // no row and are dropped.
    for (const SessionTypeInWeight &st : stored) {
        PollixLogf("[st sessionNum]:%d", st.sessionTypeNo());
        for (SelectSessionType &row : win->sessionWeightArray) {
            if (row.sessionNum() != st.sessionTypeNo())
                continue;
            row.setIsSelect(st.isSelect());
            row.setWeight(st.weight());
            if (row.isSelect())
                win->havedSelectedRowsArray << row;
        }
    }
    const bool was = win->m_resetting;
    win->m_resetting = true;
    // The table is rebuilt under m_resetting; the weight column shows one decimal.
    win->selectSessionTable2->setRowCount(int(win->sessionWeightArray.size()));
    for (int r = 0; r < win->sessionWeightArray.size(); ++r) {
        const SelectSessionType &row = win->sessionWeightArray.at(r);
        auto *check = SubjectGradeSettingInterface::item(QString(), false);
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        check->setCheckState(row.isSelect() ? Qt::Checked : Qt::Unchecked);
        win->selectSessionTable2->setItem(r, 0, check);
        win->selectSessionTable2->setItem(r, 1, SubjectGradeSettingInterface::item(row.sessionType(), false));
        win->selectSessionTable2->setItem(r, 2, SubjectGradeSettingInterface::item(PrintfNumber::fixed(double(row.weight()), 1)));
    }
    win->m_resetting = was;
}

void SubjectGradeListTabs::showSelectedWeightList()
{
    const WeightList &row = win->weightListArray.at(win->m_weightRow);
    // The template offers Add, a stored list offers Save, matching the add or update path of
    // writeListRecord.
    win->btnSave2->setText(win->m_weightRow == 0 ? tr("Add") : tr("Save"));
    showTitleAndNames(1, row.weightTitle(), row.className(), row.subjectName(), row.teacherName());
    applyStoredWeights();
    calculateTotal2();
}

void SubjectGradeListTabs::restoreWeightRow(int row)
{
    WeightList &w = win->weightListArray[row];
    restoreRow(w, TovWeightAndSessionTypeXmlDatabase::sharedUI()->weightByNo(w.weightNum()));
}

void SubjectGradeListTabs::selectASessionType(int row)
{
    // An index outside the rows is ignored. The tick is read from the table into the array, then
    // the total is refreshed and tab 1 marked changed.
    if (row < 0 || row >= win->sessionWeightArray.size())
        return;
    win->sessionWeightArray[row].setIsSelect(win->selectSessionTable2->item(row, 0)->checkState() == Qt::Checked);
    calculateTotal2();
    win->markChanged(1);
}

void SubjectGradeListTabs::calculateTotal2()
{
    win->textTotal2->setText(Rules::weightTotalText(win->sessionWeightArray));
}

void SubjectGradeListTabs::sessionWeightTableReNew()
{
    // The types are rebuilt from the store, then the shown list's stored weights are applied
    // again. Weights changed in the table but not saved do not survive this.
    fillSessionTypeRows();
    applyStoredWeights();
}

void SubjectGradeListTabs::doAdd2()
{
    selectTemplate(1);
}

void SubjectGradeListTabs::doDelete2()
{
    deleteListRow(1, [](int no, QString *why) {
        return TovWeightAndSessionTypeXmlDatabase::sharedUI()->deleteWeightWithNo(no, why);
    });
}

void SubjectGradeListTabs::doSave2()
{
    TovWeightAndSessionTypeXmlDatabase *store = TovWeightAndSessionTypeXmlDatabase::sharedUI();
    WeightList &row = win->weightListArray[win->m_weightRow];
    // Save steps in order: title, weights adding up to 100, class and subject known to the roster,
    // build the entity, write, then settle the array and refresh. Any refusal stops before the
    // store is touched.
    const QString title = titleToSave(1, row.originalTitle(), [store](const QString &t) { return store->existWeightWithName(t); });
    if (title.isEmpty())
        return;
    if (!Rules::weightsAddUpTo100(win->sessionWeightArray)) {
        win->m_shouldClose = false;
        win->alert(tr("The sum of Weights must be 100."));
        return;
    }
    // The numbers only check the chosen names; the entity stores the names themselves. The teacher
    // choice is not checked.
    const int classNo = numberOf(win->cboClass2->currentText(), [](const QString &n) {
        return TovClassXmlDatabase::sharedClassUI()->classNoByName(n);
    });
    const int subjectNo = numberOf(win->cboSubject2->currentText(), [](const QString &n) {
        return TovSubjectXmlDatabase::sharedSubjectUI()->subjectNoByName(n);
    });
    if (classNo < 0 || subjectNo < 0) {
        win->m_shouldClose = false;
        win->alert(classNo < 0 ? tr("Class does not exist") : tr("Subject does not exist"));
        return;
    }
    WeightEntity w;
    w.setTitle(title);
    setNames(w, win->cboClass2->currentText(), win->cboSubject2->currentText(), win->cboTeacher2->currentText());
    // One entry is written for every session type, ticked or not, so unticked types keep their
    // weights too.
    for (const SelectSessionType &t : win->sessionWeightArray) {
        SessionTypeInWeight entry;
        entry.setIsSelect(t.isSelect());
        entry.setWeight(t.weight());
        entry.setSessionTypeNo(t.sessionNum());
        // The type's name is taken from the store by its number, not from the name shown in the
        // table.
        entry.setSessionType(store->sessionTypeNameByNo(t.sessionNum()));
        w.sessionTypesInWeight() << entry;
    }
    const bool written = writeListRecord(
        1, row.weightNum(),
        [&](QString *why) {
            // Only the update path sets the number; the add path leaves numbering to the store.
            w.setNo(row.weightNum());
            PollixLogf("[weightList weightNum]:%d", row.weightNum());
            return store->updateWeightWithData(w, why);
        },
        [&](QString *why) {
            // A negative result from the store counts as a failed add.
            const bool added = store->addWeightWithData(w, why) >= 0;
            PollixLogf("weight count:%d", int(store->weightList().size()));
            return added;
        });
    if (!written)
        return;
    // The array is settled before listSaved, because listSaved redraws the column from it.
    settleSavedRow(win->weightListArray, win->m_weightRow, w);
    listSaved(1);
}

void SubjectGradeListTabs::doSaveClose2()
{
    // The window closes only when saveTab reports a successful save.
    if (win->saveTab(1))
        win->closeWindow();
}

// ---------------------------------------------------------------------------------------------
// Tab 2: letter scales

void SubjectGradeListTabs::fillConversionLists()
{
    // The scales load from the store once, the same way as the weight lists.
    if (win->conversionListArray.isEmpty()) {
        win->conversionListArray << templateRow<ConversionList>();
        for (const LetterGradeEntity &scale : TovGradeLetterXmlDatabase::sharedUI()->gradeLetterList())
            win->conversionListArray << rowOf<ConversionList>(scale);
    }
    if (win->conversionListTable3)
        fillListTable(win->conversionListTable3, win->conversionListArray, tr("(New letter scale)"));
}

void SubjectGradeListTabs::fillLetterTable()
{
    const bool was = win->m_resetting;
    win->m_resetting = true;
    // The rows are rebuilt from letterArray, one per letter: letter, from, to, notes. Afterwards
    // the selection buttons are refreshed to match the new rows.
    win->letterGradeTable3->setRowCount(0);
    for (const ConversionLetter &l : win->letterArray) {
        const int r = win->letterGradeTable3->rowCount();
        win->letterGradeTable3->insertRow(r);
        win->letterGradeTable3->setItem(r, 0, SubjectGradeSettingInterface::item(l.letter()));
        win->letterGradeTable3->setItem(r, 1, SubjectGradeSettingInterface::item(QString::number(l.pointFrom())));
        win->letterGradeTable3->setItem(r, 2, SubjectGradeSettingInterface::item(QString::number(l.pointTo())));
        win->letterGradeTable3->setItem(r, 3, SubjectGradeSettingInterface::item(l.notes()));
    }
    win->m_resetting = was;
    win->updateSelectionButtons();
}

void SubjectGradeListTabs::showSelectedScale()
{
    const ConversionList &row = win->conversionListArray.at(win->m_scaleRow);
    // letterArray is cleared first. A stored scale whose record is missing therefore shows no
    // letters, and the template starts from the rules' default letters.
    win->letterArray.clear();
    if (row.conversionNum() != 0) {
        win->btnSave3->setText(tr("Save"));
        if (const std::optional<LetterGradeEntity> stored =
                TovGradeLetterXmlDatabase::sharedUI()->letterGradeByNo(row.conversionNum()))
            win->letterArray = SessionSelection::letters(*stored);
    } else {
        win->btnSave3->setText(tr("Add"));
        win->letterArray = Rules::defaultLetters();
    }
    fillLetterTable();
    // The title and names are filled after the letter table.
    showTitleAndNames(2, row.conversionTitle(), row.className(), row.subjectName(), row.teacherName());
}

void SubjectGradeListTabs::restoreScaleRow(int row)
{
    ConversionList &scale = win->conversionListArray[row];
    restoreRow(scale, TovGradeLetterXmlDatabase::sharedUI()->letterGradeByNo(scale.conversionNum()));
}

void SubjectGradeListTabs::doAdd3()
{
    selectTemplate(2);
}

void SubjectGradeListTabs::doDelete3()
{
    deleteListRow(2, [](int no, QString *why) { return TovGradeLetterXmlDatabase::sharedUI()->deleteWithNo(no, why); });
}

void SubjectGradeListTabs::doAddRight3()
{
    // The new letter takes the first free name built from "Letter" that no current letter already
    // uses; its points and notes keep the defaults.
    QStringList taken;
    for (const ConversionLetter &l : win->letterArray)
        taken << l.letter();
    ConversionLetter letter;
    letter.setLetter(Rules::firstFreeName(QStringLiteral("Letter"), taken, QString()));
    win->letterArray << letter;
    fillLetterTable();
    win->markChanged(2);
    if (win->m_parent)
        win->m_parent->refreshConversion2();
}

void SubjectGradeListTabs::doDeleteRight3()
{
    QList<int> rows = SubjectGradeSettingInterface::selectedRows(win->letterGradeTable3);
    // Deleting from the highest index down keeps the remaining indexes valid. For example, with
    // rows 1 and 3 selected, row 3 goes first; removing row 1 first would shift the second letter
    // to delete down to index 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        win->letterArray.removeAt(r);
    fillLetterTable();
    win->markChanged(2);
    if (win->m_parent)
        win->m_parent->refreshConversion2();
}

void SubjectGradeListTabs::doSave3()
{
    TovGradeLetterXmlDatabase *store = TovGradeLetterXmlDatabase::sharedUI();
    ConversionList &row = win->conversionListArray[win->m_scaleRow];
    // Save steps mirror doSave2: title, then letter ranges, then build, write, settle and refresh.
    // Here the class, subject and teacher names are stored without a roster check.
    const QString title =
        titleToSave(2, row.originalTitle(), [store](const QString &t) { return store->existLetterGradeWithTitle(t); });
    if (title.isEmpty())
        return;
    if (const int code = Rules::checkLetterRanges(win->letterArray); code != Rules::NoError) {
        win->m_shouldClose = false;
        win->refuse(code);
        return;
    }
    LetterGradeEntity scale;
    scale.setTitle(title);
    setNames(scale, win->cboClass3->currentText(), win->cboSubject3->currentText(), win->cboTeacher3->currentText());
    for (const ConversionLetter &l : win->letterArray) {
        LetterEntity letter;
        letter.setLetter(l.letter());
        letter.setPointFrom(l.pointFrom());
        letter.setPointTo(l.pointTo());
        letter.setNotes(l.notes());
        scale.letterList() << letter;
    }
    const bool written = writeListRecord(
        2, row.conversionNum(),
        [&](QString *why) {
            // Only the update path sets the number; an add leaves numbering to the store.
            scale.setNo(row.conversionNum());
            PollixLogf("[letter grade no]:%d", row.conversionNum());
            return store->updateWithData(scale, why);
        },
        [&](QString *why) { return store->addWithData(scale, why) >= 0; });
    if (!written)
        return;
    // The array is settled before listSaved redraws the column from it.
    settleSavedRow(win->conversionListArray, win->m_scaleRow, scale);
    listSaved(2);
}

void SubjectGradeListTabs::doSaveClose3()
{
    // The window closes only after a successful save of the letter scale tab.
    if (win->saveTab(2))
        win->closeWindow();
}
