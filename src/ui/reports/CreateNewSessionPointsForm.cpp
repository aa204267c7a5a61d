/*
 * Builds and runs the points-only tab of the manual session window. buildPointsForm creates the
 * page's widgets into the window's outlets and wires their signals; setUpPointsForm then fills the
 * lists and resets the state, so it must come after the build. Choosing a class reads its students
 * into m_studentListTableArray with zero points each, and the table mirrors that list row for row.
 * Edits to the Points column are checked against the total and written back to the list, and any
 * edit marks the form changed. savePoints checks the entry, builds a quiz from the list, writes it
 * and reads it back, then hands the day to the window; doSave2 then leaves the window.
 */
#include "CreateNewSessionPointsForm.h"

#include "CreateNewSessionController.h"
#include "ReportController.h"
#include "SessionFormParts.h"

#include "core/base/CommonFunc.h"
#include "core/gradebook/GradebookSettingRules.h"
#include "core/gradebook/PointsOnlyRules.h"
#include "core/reports/StudentIdOrder.h"
#include "core/roster/RosterRecords.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovCourseGradeXmlDatabase.h"
#include "platform/base/Log.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/PMResolutionFormatter.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// pointsEdited ignores changes in every other column.
constexpr int kPointsColumn = 2;

// First entry of every combo box on this page; index 0 therefore means nothing chosen, which the
// later checks on index <= 0 rely on.
QString selectText()
{
    return QObject::tr("---Select---");
}
} // namespace

// The form is a child of the window, so it goes when the window does; w gives it the outlets and
// the window's alert and save helpers.
CreateNewSessionPointsForm::CreateNewSessionPointsForm(CreateNewSessionController *window) : QObject(window), w(window)
{
}

QWidget *CreateNewSessionPointsForm::buildPointsForm()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pointsForm"));
    w->textSession2 = SessionFormParts::lineEdit(page, "textSession2");
    w->textSession2->setMaxLength(80);
    w->cmbType = SessionFormParts::comboBox(page, "cmbType");
    w->cmbClass = SessionFormParts::comboBox(page, "cmbClass");
    w->cmbSubject = SessionFormParts::comboBox(page, "cmbSubject");
    w->cmbTeacher = SessionFormParts::comboBox(page, "cmbTeacher");
    w->datePicker = SessionFormParts::datePicker(page, "datePicker");
    w->textTotalPoint = SessionFormParts::lineEdit(page, "textTotalPoint");
    // The formatter is parented to the Total Points field and governs what can be typed there.
    auto *total = new PMResolutionFormatter(w->textTotalPoint);
    total->setDigitWithMaxNumAndMixNum(PointsOnlyRules::kMaxTotal, 1);
    total->attachTo(w->textTotalPoint);
    w->studentListTable =
        SessionFormParts::entryTable(page, "studentListTable", {tr("Student ID"), tr("Student Name"), tr("Points")});
    w->lblClassFile2 = new FolderNote(QStringLiteral("lblClassFile2"), page);
    w->bntSave = SessionFormParts::button(page, "bntSave", tr("Save"));
    w->bntClose = SessionFormParts::button(page, "bntClose", tr("Close"));

    auto *header = new QGroupBox(tr("Session"), page);
    auto *grid = new QGridLayout(header);
    // Every captioned control goes into the Session group's grid at the given row and column.
    const auto place = [grid, header](int row, int column, const QString &caption, QWidget *control) {
        SessionFormParts::place(grid, header, row, column, caption, control);
    };
    place(0, 0, tr("Session Name:"), w->textSession2);
    place(0, 1, tr("Session Type:"), w->cmbType);
    place(0, 2, tr("Date:"), w->datePicker);
    place(1, 0, tr("Class:"), w->cmbClass);
    place(1, 1, tr("Subject:"), w->cmbSubject);
    place(1, 2, tr("Teacher:"), w->cmbTeacher);
    place(2, 0, tr("Total Points:"), w->textTotalPoint);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(w->bntSave);
    buttons->addWidget(w->bntClose);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(header);
    layout->addWidget(w->lblClassFile2);
    layout->addWidget(w->studentListTable, 1);
    layout->addLayout(buttons);

    // The class box is wired apart from the other boxes because a class change reloads the student
    // list and may ask to discard points.
    connect(w->cmbClass, &QComboBox::currentIndexChanged, this, &CreateNewSessionPointsForm::classSelected2);
    for (MyComboBox *box : {w->cmbType, w->cmbSubject, w->cmbTeacher})
        connect(box, &QComboBox::currentIndexChanged, this, &CreateNewSessionPointsForm::namedSelected2);
    connect(w->datePicker, &QDateEdit::dateChanged, this, &CreateNewSessionPointsForm::doDateChange2);
    connect(w->textSession2, &QLineEdit::textEdited, this, &CreateNewSessionPointsForm::changed2);
    // When the name field is left, its surrounding spaces are removed. The blank warning is given
    // only while the window is shown and the points tab (index 1) is current, so focus lost to
    // another tab or a hidden window does not raise it.
    connect(w->textSession2, &QLineEdit::editingFinished, this, [this] {
        w->textSession2->setText(GradebookSettingRules::removeSpacesAround(w->textSession2->text()));
        if (w->textSession2->text().isEmpty() && w->isVisible() && w->tabForms->currentIndex() == 1) {
            w->alert(tr("Session name should not be empty."));
            w->textSession2->setFocus();
        }
    });
    connect(w->textTotalPoint, &QLineEdit::textEdited, this, &CreateNewSessionPointsForm::changed2);
    // A total left empty goes back to 100, the same value setUpPointsForm starts with.
    connect(w->textTotalPoint, &QLineEdit::editingFinished, this, [this] {
        if (w->textTotalPoint->text().isEmpty())
            w->textTotalPoint->setText(QStringLiteral("100"));
    });
    connect(w->studentListTable, &QTableWidget::itemChanged, this, &CreateNewSessionPointsForm::pointsEdited);
    connect(w->bntSave, &QPushButton::clicked, this, &CreateNewSessionPointsForm::doSave2);
    // Close is handled by the window, not this form.
    connect(w->bntClose, &QPushButton::clicked, w, &CreateNewSessionController::doClose2);
    return page;
}

void CreateNewSessionPointsForm::setUpPointsForm()
{
    const auto withSelect = [](const QStringList &names) { return QStringList{selectText()} + names; };
    SessionFormParts::fillBox(w->cmbType, withSelect(ReportController::sessionTypeNames()));
    SessionFormParts::fillBox(w->cmbSubject, withSelect(RosterRecords::subjectNames()));
    SessionFormParts::fillBox(w->cmbTeacher, withSelect(RosterRecords::teacherNames()));
    SessionFormParts::fillBox(w->cmbClass, withSelect(RosterRecords::classNames()));
    // Loads the table for the Select entry, which maps to no class name.
    classSelected2(0);
    w->textTotalPoint->setText(QStringLiteral("100"));
    {
        // Setting the date with signals blocked keeps doDateChange2 from marking the fresh form as
        // changed.
        const QSignalBlocker block(w->datePicker);
        w->datePicker->setDate(SessionFormParts::today());
    }
    w->bntSave->setEnabled(false);
    // Clears the flags that the classSelected2(0) call above set, so the form starts unchanged and
    // the first class choice does not ask to discard anything.
    m_hasChange = false;
    m_classHasChange2 = false;
}

// Every kind of edit (name, total, date, box choice, points) ends here.
void CreateNewSessionPointsForm::changed2()
{
    m_hasChange = true;
    // Points typed for a class whose students could not be read would be saved for none of them.
    w->bntSave->setEnabled(m_classUnreadable.isEmpty());
}

// A new date counts as an edit like any other.
void CreateNewSessionPointsForm::doDateChange2()
{
    changed2();
}

// The first class choice after setup only marks the form changed; from then on every switch asks
// first. No puts the box back on m_classIndex with signals blocked, so that restore does not
// re-enter here; Yes clears the list before refreshTableView appends the new class's students.
void CreateNewSessionPointsForm::classSelected2(int index)
{
    if (m_classHasChange2) {
        if (w->alert(tr("If you switch to another Class, you will lose the input for current Class. Continue anyway ?"),
                     {tr("Yes"), tr("No")}, tr("Warning"))
            != 0) {
            const QSignalBlocker block(w->cmbClass);
            w->cmbClass->setCurrentIndex(m_classIndex);
            return;
        }
        m_studentListTableArray.clear();
    } else {
        changed2();
        m_classHasChange2 = true;
    }
    // Index -1 means the box has no current entry; nothing is reloaded.
    if (index < 0)
        return;
    m_classIndex = index;
    // Choosing Select again counts as undoing the entry: the form is unchanged and Save is off.
    if (index == 0) {
        m_hasChange = false;
        w->bntSave->setEnabled(false);
    }
    refreshTableView();
}

void CreateNewSessionPointsForm::namedSelected2(int index)
{
    // Moving Type, Subject or Teacher back to Select disables Save but keeps m_hasChange, so other
    // edits are still asked about when leaving.
    if (index < 0)
        return;
    if (index == 0) {
        w->bntSave->setEnabled(false);
        return;
    }
    changed2();
}

void CreateNewSessionPointsForm::refreshTableView()
{
    // The Select entry stands for no class; its text is not used as a name.
    const QString name = w->cmbClass->currentIndex() > 0 ? w->cmbClass->currentText() : QString();
    // studentsOfClass sets m_classUnreadable to the reason the file could not be read, or leaves
    // it empty.
    const QList<StudentEntity> students = SessionFormParts::studentsOfClass(name, &m_classUnreadable);
    w->lblClassFile2->sayClassFile(m_classUnreadable);
    // An unreadable class locks the table, so no points can be typed for it.
    w->studentListTable->setEnabled(m_classUnreadable.isEmpty());
    w->bntSave->setEnabled(m_hasChange && m_classUnreadable.isEmpty());
    // Rows are appended to what the list already holds; classSelected2 empties it on a confirmed
    // switch.
    for (const StudentEntity &s : students) {
        StudentGradeReport row;
        row.setStudentNo(s.no());
        row.setStudentID(s.id());
        row.setStudentName(mergeFirstLastString(s.firstName(), s.lastName()));
        row.setTotalPoints(0);
        m_studentListTableArray.append(row);
    }
    // Sorting before the table is filled keeps table row r and list entry r the same student,
    // which pointsEdited relies on.
    sortByStudentId(m_studentListTableArray);
    fillPointsTable();
}

void CreateNewSessionPointsForm::fillPointsTable()
{
    // Blocking the table's signals keeps this fill from reaching pointsEdited.
    const QSignalBlocker block(w->studentListTable);
    w->studentListTable->setRowCount(int(m_studentListTableArray.size()));
    for (int r = 0; r < m_studentListTableArray.size(); ++r) {
        const StudentGradeReport &row = m_studentListTableArray.at(r);
        // ID and name cells are fixed; only the Points cell is editable.
        w->studentListTable->setItem(r, 0, SessionFormParts::fixedItem(row.studentID()));
        w->studentListTable->setItem(r, 1, SessionFormParts::fixedItem(row.studentName()));
        w->studentListTable->setItem(r, kPointsColumn, new QTableWidgetItem(QString::number(row.totalPoints())));
    }
}

void CreateNewSessionPointsForm::pointsEdited(QTableWidgetItem *item)
{
    // Rows past the list's end can appear only if the table and list disagree; they are ignored.
    if (!item || item->column() != kPointsColumn || item->row() >= m_studentListTableArray.size())
        return;
    StudentGradeReport &row = m_studentListTableArray[item->row()];
    // The typed text is judged against the current Total Points; no value means it is refused.
    const std::optional<int> points =
        PointsOnlyRules::studentPoints(item->text().trimmed(), GlobalFunctions::intValue(w->textTotalPoint->text()));
    if (!points) {
        {
            // The old value is put back with signals blocked, so the restore is not taken as a new
            // edit.
            const QSignalBlocker block(w->studentListTable);
            item->setText(QString::number(row.totalPoints()));
        }
        w->alert(tr("Please enter the correct point ."), {tr("Ok")});
        // Editing starts again on the cell once the alert is gone.
        QTimer::singleShot(0, w->studentListTable, [table = w->studentListTable, r = item->row()] {
            if (QTableWidgetItem *cell = table->item(r, kPointsColumn))
                table->editItem(cell);
        });
        return;
    }
    row.setTotalPoints(*points);
    {
        // The cell shows the value as it was stored, without the spaces trimmed from the typed
        // text.
        const QSignalBlocker block(w->studentListTable);
        item->setText(QString::number(*points));
    }
    changed2();
}

// Leaving is the window's job, and happens only after a successful save.
bool CreateNewSessionPointsForm::doSave2()
{
    if (!savePoints())
        return false;
    w->leaveAfterSave();
    return true;
}

bool CreateNewSessionPointsForm::savePoints()
{
    // The class note already says why the file could not be read, so its text is the alert.
    if (!m_classUnreadable.isEmpty()) {
        w->alert(w->lblClassFile2->text());
        return false;
    }
    if (m_studentListTableArray.isEmpty()) {
        w->alert(tr("There is no record ."));
        return false;
    }
    // Points are gathered once: as a bare list for the total check and paired with student IDs for
    // the quiz.
    QList<int> points;
    QList<std::pair<QString, int>> byID;
    for (const StudentGradeReport &row : m_studentListTableArray) {
        points << row.totalPoints();
        byID.append({row.studentID(), row.totalPoints()});
    }
    const int total = GlobalFunctions::intValue(w->textTotalPoint->text());
    // A neededTotal different from the typed total refuses the save and puts the needed total into
    // the field, so a second Save uses it.
    const int needed = PointsOnlyRules::neededTotal(total, points);
    if (needed != total) {
        w->alert(tr("Total Points should be higher than Student Points."));
        w->textTotalPoint->setText(QString::number(needed));
        return false;
    }
    // The trimmed name is shown back before the blank check.
    const QString name = GradebookSettingRules::removeSpacesAround(w->textSession2->text());
    w->textSession2->setText(name);
    if (name.isEmpty()) {
        w->alert(tr("Please enter the Session Title."));
        return false;
    }
    // Index 0 (Select) and -1 (no entry) both count as not chosen; the class alone is not
    // required.
    if (w->cmbType->currentIndex() <= 0) {
        w->alert(tr("Please Select a Session Type."));
        return false;
    }
    if (w->cmbSubject->currentIndex() <= 0) {
        w->alert(tr("Please Select a Subject."));
        return false;
    }
    if (w->cmbTeacher->currentIndex() <= 0) {
        w->alert(tr("Please Select a Teacher."));
        return false;
    }
    PointsOnlyRules::Entry entry;
    entry.name = name;
    entry.sessionType = w->cmbType->currentText();
    // With no class chosen the class name is empty.
    entry.className = w->cmbClass->currentIndex() > 0 ? w->cmbClass->currentText() : QString();
    entry.subject = w->cmbSubject->currentText();
    entry.teacherName = w->cmbTeacher->currentText();
    entry.totalMark = w->textTotalPoint->text();
    entry.day = w->datePicker->date();
    entry.deviceType = w->m_deviceType;
    // One timestamp serves both as the stored key's suffix (name + now) and in the built quiz.
    const QString now = GlobalFunctions::currentTimeDesp();
    QString unreadable;
    // The students are read again at save time, so a class file that became unreadable after it
    // was chosen stops the save and the note shows why.
    const QList<StudentEntity> students = SessionFormParts::studentsOfClass(entry.className, &unreadable);
    if (!unreadable.isEmpty()) {
        w->lblClassFile2->sayClassFile(unreadable);
        w->alert(w->lblClassFile2->text());
        return false;
    }
    QuizEntity quiz = PointsOnlyRules::build(entry, students, byID, now);
    QString path, error;
    // Writing and the read-back check are one step for the user: a failure of either is logged,
    // the window stays, and the reason is shown as the alert's detail.
    if (!TovCourseGradeXmlDatabase().addQuizWithName(name + now, quiz, &path, &error)
        || !CreateNewSessionController::writtenAsEntered(path, quiz, &error)) {
        PollixLog(QStringLiteral("Failed to save the points-only session %1: %2").arg(name, error));
        w->alert(tr("The session could not be saved."), {}, {}, error);
        return false;
    }
    // The window reports this path through savedPath(); the form now counts as unchanged.
    w->m_savedPath = path;
    m_hasChange = false;
    w->bntSave->setEnabled(false);
    // The first ten characters of the quiz's start time are taken as the day.
    w->finishSave(quiz.startTime().left(10));
    SessionFormParts::sayWhereSaved(w, path);
    return true;
}
