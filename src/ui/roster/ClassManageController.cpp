/*
 * Runs the window that moves students between the roster and a class, and that adds students typed
 * into a form straight into a class. buildWindow makes the two tabs and connects their signals.
 * exec calls awakeFromNib on every run, which reloads the roster and the class list and picks
 * classIndexToAddStudent if the opener set it. The chosen class is that index, shown in both class
 * boxes. loadStudentsInClass refreshes both class tables and m_classUnreadable, and a non-empty
 * m_classUnreadable turns adding off. Each change goes through RosterEdits, then the tables reload
 * and a ClassChanged notification is posted.
 */
#include "ClassManageController.h"

#include "StudentInfoForm.h"
#include "StudentTableView.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/base/CommonFunc.h"
#include "core/roster/RosterEdits.h"
#include "core/roster/RosterRecords.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/EditHold.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/TableExtensions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kPollix = QStringLiteral("Pollix");
const QString kPollixArs = QStringLiteral("Pollix ARS");

QList<StudentTableView::Column> studentColumns()
{
    return {{QObject::tr("ID"), QStringLiteral("studentID"), 110},
            {QObject::tr("Full Name"), QStringLiteral("studentFullName"), 150}};
}

} // namespace

ClassManageController::ClassManageController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ClassManage"));
    setWindowTitle(tr("Class Students"));
    appDelegate = Orvenda_AppDelegate::getAppDelegate();
    // The value is -1 when there is no app delegate. awakeFromNib only hides the keypad field for
    // types 2 and 3, so -1 keeps the field shown.
    nDeviceType = appDelegate ? appDelegate->currentDeviceType() : -1;
    buildWindow();
}

void ClassManageController::buildWindow()
{
    auto makeButton = [this](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
    };
    makeButton(btnAddFromRoster, "btnAddFromRoster", tr("Add >>"));
    makeButton(btnRemoveFromClass, "btnRemoveFromClass", tr("<< Remove"));
    makeButton(btnAddNew, "btnAddNew", tr("Add to Class"));
    makeButton(btnClose, "btnClose", tr("Close"));
    // Both move buttons start disabled, and tableViewSelectionDidChange turns them on once there
    // is a selection, and, for adding, a class that could be read.
    btnAddFromRoster->setEnabled(false);
    btnRemoveFromClass->setEnabled(false);

    tblStudentRoster = new StudentTableView(QStringLiteral("tblStudentRoster"), this);
    tblStudentInClass1 = new StudentTableView(QStringLiteral("tblStudentInClass1"), this);
    tblStudentInClass2 = new StudentTableView(QStringLiteral("tblStudentInClass2"), this);
    tblStudentInClass2->setSortable(false);
    // Only to show the student just added.
    tblStudentInClass2->setSelectionMode(QAbstractItemView::SingleSelection);
    for (StudentTableView *table : {tblStudentRoster, tblStudentInClass1, tblStudentInClass2}) {
        table->setColumns(studentColumns());
        table->setMinimumSize(280, 320);
    }
    // The roster and the first class table allow several rows to be selected, so several students
    // can be moved at once.
    for (StudentTableView *table : {tblStudentRoster, tblStudentInClass1})
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    comboClass1 = new QComboBox(this);
    comboClass1->setObjectName(QStringLiteral("comboClass1"));
    comboClass2 = new QComboBox(this);
    comboClass2->setObjectName(QStringLiteral("comboClass2"));

    studentInfo = new StudentInfoForm(QStringLiteral("textEMail"), StudentInfoForm::IdLetters::Ascii, this);
    // These pointers refer to the form's own fields, so the checks and reads in this class see
    // exactly what the form holds.
    textStudentID = studentInfo->textStudentID;
    textDeviceNo = studentInfo->textDeviceNo;
    textStudentFirstName = studentInfo->textStudentFirstName;
    textStudentLastName = studentInfo->textStudentLastName;
    textGroupNo = studentInfo->textGroupNo;
    textPhone = studentInfo->textPhone;
    textEMail = studentInfo->textMail;
    textRemarks = studentInfo->textRemarks;
    textResponsibility = studentInfo->textResponsibility;
    birth = studentInfo->birth;
    gender = studentInfo->gender;
    textAddress = studentInfo->textAddress;
    labelDeviceNo = studentInfo->labelDeviceNo;

    // The two tables of a page start at one height: their heads share the first row.
    auto classHead = [this](QComboBox *combo) {
        auto *head = new QFormLayout;
        head->addRow(tr("Class:"), combo);
        return head;
    };

    auto *rosterPage = new QWidget(this);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(btnAddFromRoster);
    moves->addWidget(btnRemoveFromClass);
    moves->addStretch();
    auto *rosterLayout = new QGridLayout(rosterPage);
    rosterLayout->addWidget(new QLabel(tr("Student Roster:"), rosterPage), 0, 0);
    rosterLayout->addWidget(tblStudentRoster, 1, 0);
    rosterLayout->addLayout(moves, 1, 1);
    rosterLayout->addLayout(classHead(comboClass1), 0, 2);
    rosterLayout->addWidget(tblStudentInClass1, 1, 2);
    rosterLayout->setColumnStretch(0, 1);
    rosterLayout->setColumnStretch(2, 1);
    rosterLayout->setRowStretch(1, 1);

    auto *newPage = new QWidget(this);
    auto *addRow = new QHBoxLayout;
    addRow->addStretch();
    addRow->addWidget(btnAddNew);
    auto *formColumn = new QVBoxLayout;
    formColumn->addWidget(studentInfo);
    formColumn->addLayout(addRow);
    formColumn->addStretch();
    auto *newLayout = new QGridLayout(newPage);
    // The form spans both rows of column 0, while the class head and its table fill column 1. The
    // stretch of 2 to 1 gives the form two thirds of the width.
    newLayout->addLayout(formColumn, 0, 0, 2, 1);
    newLayout->addLayout(classHead(comboClass2), 0, 1);
    newLayout->addWidget(tblStudentInClass2, 1, 1);
    newLayout->setColumnStretch(0, 2);
    newLayout->setColumnStretch(1, 1);
    newLayout->setHorizontalSpacing(16);
    newLayout->setRowStretch(1, 1);

    lblClassFile = new FolderNote(QStringLiteral("lblClassFile"), this);
    tabView = new QTabWidget(this);
    tabView->setObjectName(QStringLiteral("tabView"));
    tabView->addTab(rosterPage, tr("From the Roster"));
    tabView->addTab(newPage, tr("New Student"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblClassFile);
    layout->addWidget(tabView, 1);
    layout->addLayout(bottom);

    connect(btnAddFromRoster, &QPushButton::clicked, this, &ClassManageController::doAddFromRoster);
    connect(btnRemoveFromClass, &QPushButton::clicked, this, &ClassManageController::doRemoveFromClass);
    connect(btnAddNew, &QPushButton::clicked, this, &ClassManageController::doAddNew);
    connect(btnClose, &QPushButton::clicked, this, &ClassManageController::doClose);
    for (QComboBox *combo : {comboClass1, comboClass2})
        connect(combo, &QComboBox::activated, this, [this, combo](int i) { comboBoxSelectionDidChange(combo, i); });
    // Only the roster and the first class table drive the move buttons, and the second class
    // table's selection is not connected.
    for (StudentTableView *table : {tblStudentRoster, tblStudentInClass1}) {
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ClassManageController::tableViewSelectionDidChange);
    }
    connect(studentInfo, &StudentInfoForm::edited, this, [this](QWidget *field) {
        // Any edit marks the form as dirty, and only clearStudentInfo clears that mark.
        m_formEdited = true;
        controlTextDidChange(field);
    });
    // A new student typed and not yet added is an edit every way out asks about.
    m_hold = new EditHold(this, [this] { return m_formEdited; }, [this] {
        return EditHold::askLeave(this, kPollixArs, tr("Are you sure to quit without saving?"), {tr("Yes"), tr("No")});
    });
}

int ClassManageController::exec()
{
    // awakeFromNib runs before each exec, so a dialog shown again reloads its lists and applies
    // classIndexToAddStudent afresh.
    awakeFromNib();
    return QDialog::exec();
}

void ClassManageController::awakeFromNib()
{
    studentInfo->showDeviceNo(nDeviceType != 2 && nDeviceType != 3);
    loadStudentRoster();
    loadClass();
    // An index from the opener that is outside the class list is reset to -1. That leaves no class
    // chosen and the Add buttons off.
    if (classIndexToAddStudent >= 0 && classIndexToAddStudent < m_arrClasses.size()) {
        comboClass1->setCurrentIndex(classIndexToAddStudent);
        comboClass2->setCurrentIndex(classIndexToAddStudent);
        loadStudentsInClass(classNo());
    } else {
        classIndexToAddStudent = -1;
    }
    // The form is cleared last, which also resets m_formEdited, so a fresh window does not count
    // as an edit. It also overrides the button state that loadStudentsInClass set.
    clearStudentInfo();
}

int ClassManageController::classNo() const
{
    const int i = classIndexToAddStudent;
    // The result is 0 when no class is chosen. The add paths return before using it in that case.
    return i >= 0 && i < m_arrClasses.size() ? m_arrClasses.at(i).classNo() : 0;
}

int ClassManageController::maxStudents() const
{
    // 400 is the limit used when there is no app delegate to ask.
    return appDelegate ? appDelegate->maxStudentNumberAllowed() : 400;
}

void ClassManageController::loadStudentRoster()
{
    m_arrStudentRoster.clear();
    // A result with no value is taken as an empty roster, and each student is converted into the
    // row type the table shows.
    for (const StudentEntity &s : TovStudentRoster::sharedUI()->getAllStudents().value_or(QList<StudentEntity>()))
        m_arrStudentRoster << RosterRecords::studentInClass(s);
    tblStudentRoster->setStudents(m_arrStudentRoster);
}

void ClassManageController::loadClass()
{
    m_arrClasses = RosterRecords::classes(TovClassXmlDatabase::sharedClassUI()->classList());
    const QStringList names = RosterRecords::names(m_arrClasses);
    for (QComboBox *combo : {comboClass1, comboClass2}) {
        // The blocker keeps the refill from emitting signals, and index -1 leaves both boxes blank
        // until a class is set.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(names);
        combo->setCurrentIndex(-1);
    }
}

void ClassManageController::loadStudentsInClass(int no)
{
    // m_classUnreadable is left empty when the class file was read. Any text in it disables adding
    // from the roster and adding new students, until the class is read successfully.
    m_arrStudentInClass = RosterRecords::studentsInClass(no, &m_classUnreadable);
    tblStudentInClass1->setStudents(m_arrStudentInClass);
    tblStudentInClass2->setStudents(m_arrStudentInClass);
    lblClassFile->sayClassFile(m_classUnreadable);
    // The move buttons are checked again for the new class, because the tables were just refilled.
    tableViewSelectionDidChange();
    // A form typed before a class was chosen can now be added, to a class that could be read.
    controlTextDidChange(textStudentID);
}

void ClassManageController::clearStudentInfo()
{
    studentInfo->clear();
    btnAddNew->setEnabled(false);
    m_formEdited = false;
}

void ClassManageController::classChanged()
{
    // Listeners get the chosen class's index under the Index key, with this window as the sender.
    NotificationCenter::defaultCenter()->postNotification(Notify::ClassChanged,
                                                          {{Notify::Key::Index, classIndexToAddStudent}}, this);
}

void ClassManageController::alert(const QString &title, const QString &text, const QString &informativeText)
{
    PollixAlert::show(this, title, text, {tr("OK")}, informativeText);
}

void ClassManageController::comboBoxSelectionDidChange(QComboBox *, int index)
{
    // The class whose file could not be read is read again when chosen again: the teacher's way to
    // retry once its disk or share answers.
    if (index < 0 || (index == classIndexToAddStudent && m_classUnreadable.isEmpty()) || index >= m_arrClasses.size())
        return;
    // Both boxes are set, so the tab not in use follows the choice. setCurrentIndex does not emit
    // activated, so this does not call itself again.
    classIndexToAddStudent = index;
    comboClass1->setCurrentIndex(index);
    comboClass2->setCurrentIndex(index);
    loadStudentsInClass(classNo());
    classChanged();
}

void ClassManageController::tableViewSelectionDidChange()
{
    // Adding needs selected roster rows, a chosen class, and that class's file read without error.
    btnAddFromRoster->setEnabled(!tblStudentRoster->selectedRows().isEmpty() && classIndexToAddStudent >= 0 &&
                                 m_classUnreadable.isEmpty());
    // Removing needs only a selection in the first class table.
    btnRemoveFromClass->setEnabled(!tblStudentInClass1->selectedRows().isEmpty());
}

void ClassManageController::controlTextDidChange(QWidget *field)
{
    // A class whose students are unknown takes none: its count and its IDs cannot be checked.
    if (classIndexToAddStudent == -1 || !m_classUnreadable.isEmpty()) {
        btnAddNew->setEnabled(false);
        return;
    }
    // Only the ID and name fields change the button. For example, an ID of "  " with first name
    // "Ann" trims to an empty ID, so the button stays off.
    if (field == textStudentID || field == textStudentFirstName || field == textStudentLastName) {
        btnAddNew->setEnabled(!trimString(textStudentID->text()).isEmpty() &&
                              (!trimString(textStudentFirstName->text()).isEmpty() ||
                               !trimString(textStudentLastName->text()).isEmpty()));
    }
}

void ClassManageController::doAddFromRoster()
{
    if (classIndexToAddStudent < 0)
        return;
    QList<StudentEntity> picked;
    // Selected rows index the table's own students() list, so each row maps to the student shown
    // on it.
    const QList<StudentInClass> &shown = tblStudentRoster->students();
    for (int row : tblStudentRoster->selectedRows())
        picked << RosterRecords::studentEntity(shown.at(row));
    // The limit is read once, so the alert states the same number that was passed to
    // addFromRoster.
    const int most = maxStudents();
    const RosterEdits::Result r = RosterEdits::addFromRoster(picked, classNo(), most);
    // A failed write shows the store's error text. Otherwise a full class, or any student left
    // out, brings the limit alert.
    if (r.outcome == RosterEdits::Outcome::WriteFailed)
        alert(kPollixArs, tr("The students could not be added to the class."), r.errorText);
    else if (r.outcome == RosterEdits::Outcome::ClassFull || r.leftOut > 0)
        // Students that found no room are told of, also when others went in.
        alert(kPollix, tr("The max number of students in a class is %1.").arg(most));
    // The selection is cleared before the reload, so the check inside loadStudentsInClass turns
    // Add off.
    tblStudentRoster->clearSelection();
    loadStudentsInClass(classNo());
    // Those of the picked that the class now holds (left out for want of room, they are not there).
    QStringList ids;
    for (const StudentEntity &s : picked)
        ids << s.id();
    // After a failed write nothing is selected. Otherwise showInClass selects only the picked IDs
    // that the class now lists.
    if (r.outcome != RosterEdits::Outcome::WriteFailed)
        showInClass(ids);
    classChanged();
}

void ClassManageController::showInClass(const QStringList &ids)
{
    // Each table's own students() list is searched, so the rows found match the order that table
    // currently shows.
    for (StudentTableView *table : {tblStudentInClass1, tblStudentInClass2}) {
        QList<int> rows;
        for (int r = 0; r < table->students().size(); ++r)
            if (ids.contains(table->students().at(r).studentID()))
                rows << r;
        // The form's table shows one student: the first.
        if (table == tblStudentInClass2 && rows.size() > 1)
            rows = rows.mid(0, 1);
        selectRowsInSight(table, rows);
    }
    tableViewSelectionDidChange();
}

void ClassManageController::doAddNew()
{
    if (classIndexToAddStudent < 0)
        return;
    const int most = maxStudents();
    const QString full = tr("Cannot add more than %1 students to a class.").arg(most);
    // The count is checked before the form is read, and addNewStudent can still return ClassFull.
    // Both cases show the same text.
    if (TovClassXmlDatabase::sharedClassUI()->studentCountInClass(classNo()) >= most) {
        alert(kPollixArs, full);
        return;
    }
    const StudentEntity record = studentInfo->record();
    // Where the receiver hides the keypad number, each typed student takes the next free one.
    const RosterEdits::Result r = RosterEdits::addNewStudent(record, classNo(), most, textDeviceNo->isHidden());
    switch (r.outcome) {
    case RosterEdits::Outcome::ClassFull:
        alert(kPollixArs, full);
        return;
    case RosterEdits::Outcome::IdInRoster:
    case RosterEdits::Outcome::IdInClass:
        // Both kinds of ID clash share one message, and the ID field gets focus with its text
        // selected so it can be typed over.
        alert(kPollixArs, tr("The student ID: %1 already exists.").arg(record.id()));
        textStudentID->selectAll();
        textStudentID->setFocus();
        return;
    case RosterEdits::Outcome::WriteFailed:
        alert(kPollixArs, tr("The student could not be added."), r.errorText);
        return;
    case RosterEdits::Outcome::Done:
        break;
    }
    // The roster is reloaded along with the class, so its table matches the store after a new
    // student was added.
    loadStudentRoster();
    loadStudentsInClass(classNo());
    showInClass({record.id()});
    classChanged();
    // Clearing last resets m_formEdited, so leaving the window afterwards does not ask about the
    // student just added.
    clearStudentInfo();
}

void ClassManageController::doRemoveFromClass()
{
    QStringList ids;
    const QList<StudentInClass> &shown = tblStudentInClass1->students();
    for (int row : tblStudentInClass1->selectedRows())
        ids << shown.at(row).studentID();
    // With nothing selected, no store call is made and no notification is sent.
    if (ids.isEmpty())
        return;
    const RosterEdits::Result r = RosterEdits::removeFromClass(ids, classNo());
    // A failure is reported, and the table still reloads so that it shows what the store now
    // holds.
    if (!r.ok())
        alert(kPollixArs, tr("The students could not be removed from the class."), r.errorText);
    tblStudentInClass1->clearSelection();
    loadStudentsInClass(classNo());
    classChanged();
}

void ClassManageController::doClose()
{
    // This leaves through the hold set up in buildWindow, whose test is m_formEdited, asking for
    // result 0.
    m_hold->leave(0);
}

void ClassManageController::closeEvent(QCloseEvent *event)
{
    // The result is set to 0 before the base close, so closing from the title bar also ends the
    // run with 0.
    setResult(0);
    QDialog::closeEvent(event);
}
