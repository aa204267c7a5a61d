/*
 * Lets the teacher choose a teacher, a subject and a class from three combo boxes, shows the
 * chosen class's students in a sortable table, and opens the editors, roster windows, imports and
 * exports behind its buttons. Each list is read from its shared store through RosterRecords into
 * m_classes, m_subjects or m_teachers, and the combo is filled from that same list, so a combo
 * position is also a position in the list. choiceFor ties each combo to its stored index, number
 * and name, and keepChoice, selectItemWithNumber and selectAfterNotification all restore a choice
 * through it after a reload. The stores are read again when the window is shown, when it becomes
 * active, when a subject or teacher combo is opened, and when another window posts a change. OK
 * ends the dialog with 1 only when a class, subject and teacher number are set and the class has
 * students.
 */
#include "ClassSetController.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/base/CommonFunc.h"
#include "core/roster/RosterCSVExporter.h"
#include "core/roster/RosterEdits.h"
#include "core/roster/RosterRecords.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovSubjectXmlDatabase.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/AppIcons.h"
#include "ui/controls/ColumnFit.h"
#include "ui/controls/FileDialogs.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/LoginController.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/TableExtensions.h"
#include "ui/roster/AddStudentModeController.h"
#include "ui/roster/ClassEditController.h"
#include "ui/roster/ClassManageController.h"
#include "ui/roster/GroupManageController.h"
#include "ui/roster/StudentManageController.h"
#include "ui/roster/StudentTableView.h"
#include "ui/roster/SubjectEditController.h"
#include "ui/roster/TeacherEditController.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Title for the alerts about roster windows, imports and exports; the closing checks use the
// shorter title below.
const QString kPollixArs = QStringLiteral("Pollix ARS");
const QString kPollix = QStringLiteral("Pollix");

// Gives each item's number in list order, so position i in a combo filled from the same list has
// its number at position i here.
template <typename T, typename Number>
QList<int> numbersOf(const QList<T> &items, Number number)
{
    QList<int> out;
    for (const T &item : items)
        out << number(item);
    return out;
}

// The keys match the column identifiers, so MyCompareFunction can sort by whichever column was
// clicked; the device number is included even when its column is not shown.
QVariantMap sortValues(const StudentInClass &s)
{
    return {{QStringLiteral("studentID"), s.studentID()},
            {QStringLiteral("studentFullName"), s.studentFullName()},
            {QStringLiteral("deviceNo"), s.deviceNo()},
            {QStringLiteral("groupNo"), s.groupNo()}};
}
} // namespace

// One registry for every dialog of this class, created on first use; an entry left empty makes
// isBuilt disable its button and the login fall back to LoginController.
ClassSetController::RosterWindows &ClassSetController::rosterWindows()
{
    static RosterWindows windows;
    return windows;
}

ClassSetController::ClassSetController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ClassSet"));
    setWindowTitle(tr("Class Setup"));
    // May be null; every later use checks it or falls back to a default.
    appDelegate = Orvenda_AppDelegate::getAppDelegate();
    buildWindow();

    auto *center = NotificationCenter::defaultCenter();
    // A notification without an index gives -1, which makes selectAfterNotification clear the
    // choice instead of picking a class, subject or teacher by chance.
    auto indexOf = [](const Notification &n) {
        return n.userInfo.value(Notify::Key::Index, -1).toInt();
    };
    // selectAfterNotification only records a class; the students are loaded here, after it, so
    // they are read once and for the class just chosen.
    center->addObserver(this, Notify::ClassChanged, [this, indexOf](const Notification &n) {
        loadClass();
        selectAfterNotification(comboClass, indexOf(n));
        loadStudentsInClass(m_classNo);
    });
    center->addObserver(this, Notify::NewClassAdded,
                        [this, indexOf](const Notification &n) { newClassAdded(indexOf(n)); });
    // Subjects and teachers have no student table, so reloading and selecting is all a change
    // needs.
    center->addObserver(this, Notify::SubjectChanged, [this, indexOf](const Notification &n) {
        loadSubject();
        selectAfterNotification(comboSubject, indexOf(n));
    });
    center->addObserver(this, Notify::TeacherChanged, [this, indexOf](const Notification &n) {
        loadTeacher();
        selectAfterNotification(comboTeacher, indexOf(n));
    });
}

ClassSetController::~ClassSetController()
{
    // The observers capture this, so they are removed before the dialog goes away and a later post
    // cannot reach it.
    NotificationCenter::defaultCenter()->removeObserver(this);
}

void ClassSetController::buildWindow()
{
    // The object names give each button a name that findChild can look it up by.
    auto makeButton = [this](QPushButton *&b, const char *name, const QString &title) {
        b = new QPushButton(title, this);
        b->setObjectName(QLatin1String(name));
    };
    makeButton(buttonEditClass, "buttonEditClass", tr("Edit"));
    makeButton(buttonEditSubject, "buttonEditSubject", tr("Edit"));
    makeButton(buttonEditTeacher, "buttonEditTeacher", tr("Edit"));
    makeButton(buttonStudentManager, "buttonStudentManager", tr("Manage Students"));
    makeButton(buttonStudentImport, "buttonStudentImport", tr("Import Students"));
    makeButton(buttonStudentExport, "buttonStudentExport", tr("Export Students"));
    makeButton(buttonTeacherImport, "buttonTeacherImport", tr("Import Teachers"));
    makeButton(buttonTeacherExport, "buttonTeacherExport", tr("Export Teachers"));
    makeButton(buttonStudentGrouping, "buttonStudentGrouping", tr("Grouping"));
    makeButton(buttonAdmin, "buttonAdmin", tr("Login"));
    makeButton(buttonOk, "buttonOk", tr("OK"));
    makeButton(buttonCancel, "buttonCancel", tr("Cancel"));
    buttonOk->setDefault(true);

    comboTeacher = new QComboBox(this);
    comboTeacher->setObjectName(QStringLiteral("comboTeacher"));
    comboSubject = new QComboBox(this);
    comboSubject->setObjectName(QStringLiteral("comboSubject"));
    comboClass = new QComboBox(this);
    comboClass->setObjectName(QStringLiteral("comboClass"));
    for (QComboBox *c : {comboTeacher, comboSubject, comboClass})
        c->setMinimumWidth(220);

    tblStudents = new QTableWidget(this);
    tblStudents->setObjectName(QStringLiteral("tblStudents"));
    tblStudents->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblStudents->verticalHeader()->hide();
    tblStudents->verticalHeader()->setDefaultSectionSize(22);
    tblStudents->horizontalHeader()->setSectionsClickable(true);
    tblStudents->setMinimumSize(420, 320);
    // Starts with no widths; showWindowWithDeviceType gives it one width per column once the
    // columns are known.
    m_columnFit = new ColumnFit(tblStudents, {});

    lblClassFolder = new FolderNote(QStringLiteral("lblClassFolder"), this);
    lblTeacherFile = new FolderNote(QStringLiteral("lblTeacherFile"), this);
    lblSubjectFile = new FolderNote(QStringLiteral("lblSubjectFile"), this);

    textParticipant = new QLineEdit(this);
    textParticipant->setObjectName(QStringLiteral("textParticipant"));
    textParticipant->setReadOnly(true);
    textParticipant->setMaximumWidth(80);

    // One row per list: a label, the combo that stretches, and its Edit button.
    auto *choices = new QGridLayout;
    int row = 0;
    for (auto [label, combo, edit] : {std::tuple{tr("Teacher:"), comboTeacher, buttonEditTeacher},
                                      std::tuple{tr("Subject:"), comboSubject, buttonEditSubject},
                                      std::tuple{tr("Class:"), comboClass, buttonEditClass}}) {
        choices->addWidget(new QLabel(label, this), row, 0);
        choices->addWidget(combo, row, 1);
        choices->addWidget(edit, row, 2);
        ++row;
    }
    choices->setColumnStretch(1, 1);

    auto *rosterButtons = new QVBoxLayout;
    for (QPushButton *b : {buttonStudentManager, buttonStudentGrouping, buttonStudentImport, buttonStudentExport,
                           buttonTeacherImport, buttonTeacherExport, buttonAdmin})
        rosterButtons->addWidget(b);
    rosterButtons->addStretch();

    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(tr("Participants:"), this));
    count->addWidget(textParticipant);
    count->addStretch();

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(choices);
    left->addWidget(lblTeacherFile);
    left->addWidget(lblSubjectFile);
    left->addWidget(lblClassFolder);
    left->addWidget(tblStudents, 1);
    left->addLayout(count);
    middle->addLayout(left, 1);
    middle->addLayout(rosterButtons);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(buttonCancel);
    bottom->addWidget(buttonOk);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    connect(buttonOk, &QPushButton::clicked, this, &ClassSetController::doOk);
    connect(buttonCancel, &QPushButton::clicked, this, &ClassSetController::doCancel);
    connect(buttonAdmin, &QPushButton::clicked, this, &ClassSetController::doLogin);
    connect(buttonEditClass, &QPushButton::clicked, this, &ClassSetController::editClass);
    connect(buttonEditSubject, &QPushButton::clicked, this, &ClassSetController::editSubject);
    connect(buttonEditTeacher, &QPushButton::clicked, this, &ClassSetController::editTeacher);
    connect(buttonStudentManager, &QPushButton::clicked, this, &ClassSetController::manageClass);
    connect(buttonStudentGrouping, &QPushButton::clicked, this, &ClassSetController::groupClass);
    connect(buttonStudentImport, &QPushButton::clicked, this, &ClassSetController::importStudents);
    connect(buttonStudentExport, &QPushButton::clicked, this, &ClassSetController::exportStudents);
    connect(buttonTeacherImport, &QPushButton::clicked, this, &ClassSetController::importTeachers);
    connect(buttonTeacherExport, &QPushButton::clicked, this, &ClassSetController::exportTeachers);
    // activated fires only when the user picks an item, not on setCurrentIndex, so code that
    // selects an item calls comboBoxSelectionDidChange itself.
    for (QComboBox *combo : {comboClass, comboSubject, comboTeacher}) {
        connect(combo, &QComboBox::activated, this, [this, combo](int index) { comboBoxSelectionDidChange(combo, index); });
    }
    // Only these two combos are watched; the class list is read again when the window becomes
    // active instead.
    comboSubject->installEventFilter(this);
    comboTeacher->installEventFilter(this);
    connect(tblStudents, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { tblDoubleClick(r); });
    // The clicked position is turned into a column identifier; a click outside the known columns
    // does nothing.
    connect(tblStudents->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column >= 0 && column < m_columnIdentifiers.size())
            tableView(m_columnIdentifiers.at(column));
    });
}

int ClassSetController::exec()
{
    // The lists, columns and login state are set up again every time the dialog is shown, not only
    // when it is built.
    awakeFromNib();
    return QDialog::exec();
}

void ClassSetController::awakeFromNib()
{
    // Without a delegate the type is -1, which gives the table no columns.
    showWindowWithDeviceType(appDelegate ? appDelegate->currentDeviceType() : -1);
    // Kept before the list is rebuilt so the same class is chosen again by its number even if it
    // moved: class 7 at position 2 is found at position 3 once a class was added before it; a
    // number of 0 takes the first class.
    const int wantedClass = m_classNo;
    // Looked at now, not as a window before found it: the folder may have stopped answering since.
    TovClassXmlDatabase::sharedClassUI()->listAgain();
    showClasses();
    comboClassSelectItemWithClassNo(wantedClass);
    // The files may have changed or stopped answering since the start; a read whose records are
    // as the file holds them is kept (its numbers hold).
    TovSubjectXmlDatabase::sharedSubjectUI()->readAgainIfChanged();
    // Subjects and teachers are chosen again by name, with the stored number only telling apart
    // items of the same name.
    loadSubject();
    keepChoice(comboSubject);
    TovTeacherXmlDatabase::sharedUI()->readAgainIfChanged();
    loadTeacher();
    keepChoice(comboTeacher);
    buttonAdmin->setText(isLogIn() ? tr("Logout") : tr("Login"));
    setButtonsState(isLogIn());
    // Every button starts from isBuilt; showClassFolder then turns off those that need a readable
    // class folder, so it has to come after this loop.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setEnabled(isBuilt(button));
    showClassFolder();
}

// Returns true when the class note says nothing, that is when both the folder and the chosen
// class's students were read.
bool ClassSetController::showClassFolder()
{
    const QString &folderError = TovClassXmlDatabase::sharedClassUI()->listingError();
    if (!folderError.isEmpty()) {
        lblClassFolder->say(tr("The classes cannot be shown: the class folder cannot be read."), folderError);
        // The students of a class the folder hides are unknown, not none.
        m_students.clear();
        reloadStudentTable();
        textParticipant->clear();
    } else {
        // m_studentsError is whatever loadStudentsInClass last got for the chosen class.
        lblClassFolder->sayClassFile(m_studentsError);
    }
    const bool shown = !lblClassFolder->saysSomething();
    // An empty list here is not the classes on disk: adding, editing or filling a class now could
    // make a second of one already there, or write a class over students it could not read.
    for (QPushButton *button : {buttonEditClass, buttonStudentManager, buttonStudentGrouping, buttonStudentImport,
                                buttonStudentExport})
        button->setEnabled(shown && isBuilt(button));
    return shown;
}

void ClassSetController::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The folder and the files may have stopped answering, answer again, or been changed by
    // another program: they are looked at again when the teacher comes back to the window. The
    // lists are drawn again only where that changes what they show (a sort or a choice in the
    // students stays).
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        readSubjectsAgain();
        readTeachersAgain();
        auto *store = TovClassXmlDatabase::sharedClassUI();
        const bool wasSaid = lblClassFolder->saysSomething();
        // Nothing is redrawn when the listing is unchanged and no note was shown or is needed; a
        // note shown before forces a redraw so it can be cleared.
        if (!store->listAgain() && !wasSaid && store->listingError().isEmpty())
            return;
        // Kept as in awakeFromNib, so the class chosen stays chosen by its number once the list is
        // rebuilt.
        const int wantedClass = m_classNo;
        showClasses();
        comboClassSelectItemWithClassNo(wantedClass);
        showClassFolder();
    }
}

// The one list of where this dialog's buttons lead in this build: the imports count once their
// entry in rosterWindows() is set; every other button opens a roster window or is the dialog's own.
bool ClassSetController::isBuilt(const QPushButton *button) const
{
    // The imports depend on entries in the shared registry; the rest always have a window behind
    // them.
    const RosterWindows &w = rosterWindows();
    if (button == buttonStudentImport)
        return bool(w.importStudents);
    if (button == buttonTeacherImport)
        return bool(w.importTeachers);
    return true;
}

// Device types 0, 1 and 4 show a device number column; types 2 and 3 do not and give ID and name
// more width; any other type leaves the table without columns.
void ClassSetController::showWindowWithDeviceType(int deviceType)
{
    tblStudents->setColumnCount(0);
    m_columnIdentifiers.clear();
    QList<std::tuple<QString, QString, int>> columns;
    if (deviceType == 0 || deviceType == 1 || deviceType == 4) {
        columns = {{tr("ID"), QStringLiteral("studentID"), 120},
                   {tr("Full Name"), QStringLiteral("studentFullName"), 132},
                   {tr("Device NO."), QStringLiteral("deviceNo"), 77},
                   {tr("Groups"), QStringLiteral("groupNo"), 70}};
    } else if (deviceType == 2 || deviceType == 3) {
        columns = {{tr("ID"), QStringLiteral("studentID"), 150},
                   {tr("Full Name"), QStringLiteral("studentFullName"), 181},
                   {tr("Groups"), QStringLiteral("groupNo"), 70}};
    }
    QList<int> widths;
    for (const auto &[title, identifier, width] : columns) {
        addColumnWithTitle(tblStudents, title, identifier, width);
        m_columnIdentifiers << identifier;
        // The width a column gets is asked of StudentTableView, starting from the width given
        // here.
        widths << StudentTableView::fitWidth(identifier, width);
    }
    m_columnFit->setWidths(widths);
    // The rows are filled again because the columns they hold have just changed.
    reloadStudentTable();
}

void ClassSetController::reloadCombo(QComboBox *combo, const QStringList &items)
{
    // Blocked so clearing and refilling the box sends no signals; the box is left with no item
    // shown, while the stored index, number and name stay for the caller to restore.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

void ClassSetController::loadClass()
{
    // Reads the classes again only when the store's own rule asks for it, then shows whatever the
    // store holds.
    TovClassXmlDatabase::sharedClassUI()->reloadIfUnlisted();
    showClasses();
}

void ClassSetController::showClasses()
{
    const TovClassXmlDatabase *store = TovClassXmlDatabase::sharedClassUI();
    // The classes a look before found are not what a folder that cannot be read holds now.
    m_classes = store->listingError().isEmpty() ? RosterRecords::classes(store->classList()) : QList<MyClass>();
    reloadCombo(comboClass, RosterRecords::names(m_classes));
}

void ClassSetController::loadSubject()
{
    const TovSubjectXmlDatabase *store = TovSubjectXmlDatabase::sharedSubjectUI();
    // The subjects a read before found are not what a file that cannot be read holds now.
    m_subjects = store->loadError().isEmpty() ? RosterRecords::subjects(store->subjectList()) : QList<Subject>();
    reloadCombo(comboSubject, RosterRecords::names(m_subjects));
    // Given the store's read error, so the note follows the file each time the subjects are shown.
    lblSubjectFile->say(tr("The subjects cannot be shown: the subject file cannot be read."), store->loadError());
}

void ClassSetController::loadTeacher()
{
    const TovTeacherXmlDatabase *store = TovTeacherXmlDatabase::sharedUI();
    // As for subjects: a teacher file that cannot be read shows an empty list, not what an earlier
    // read found.
    m_teachers = store->loadError().isEmpty() ? RosterRecords::teachers(store->teacherList()) : QList<Teacher>();
    reloadCombo(comboTeacher, RosterRecords::names(m_teachers));
    lblTeacherFile->say(tr("The teachers cannot be shown: the teacher file cannot be read."), store->loadError());
}

void ClassSetController::readSubjectsAgain()
{
    // When the file is as the store last read it, the combo and its choice are left exactly as
    // they are.
    if (!TovSubjectXmlDatabase::sharedSubjectUI()->readAgainIfChanged())
        return;
    loadSubject();
    keepChoice(comboSubject);
}

void ClassSetController::readTeachersAgain()
{
    if (!TovTeacherXmlDatabase::sharedUI()->readAgainIfChanged())
        return;
    loadTeacher();
    keepChoice(comboTeacher);
}

bool ClassSetController::eventFilter(QObject *watched, QEvent *event)
{
    // Another program (a second Pollix on the shared folder) may have changed the file, or it may
    // have stopped or started answering: the list is read again as the teacher opens it, before
    // its popup shows. A file as the store holds it is parsed only, and the list left alone.
    const bool opening = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
    // A press or key on the box is taken as it opening; the event is still passed on so the popup
    // opens as usual.
    if (opening && watched == comboSubject)
        readSubjectsAgain();
    else if (opening && watched == comboTeacher)
        readTeachersAgain();
    return QDialog::eventFilter(watched, event);
}

void ClassSetController::loadStudentsInClass(int classNo)
{
    // The error is written into m_studentsError, which showClassFolder then shows; classNo -1 is
    // passed when no class is chosen.
    m_students = RosterRecords::studentsInClass(classNo, &m_studentsError);
    // An unreadable class shows no count rather than a count of 0.
    textParticipant->setText(m_studentsError.isEmpty() ? QString::number(m_students.size()) : QString());
    reloadStudentTable();
    // Run after the table is filled, so the buttons reflect whether this class could be read.
    showClassFolder();
}

void ClassSetController::reloadStudentTable()
{
    // Setting the row count first drops rows left over from a longer class before the rows are
    // filled.
    tblStudents->setRowCount(int(m_students.size()));
    for (int r = 0; r < m_students.size(); ++r) {
        const StudentInClass &s = m_students.at(r);
        // An identifier none of these branches knows gets an empty cell.
        for (int c = 0; c < m_columnIdentifiers.size(); ++c) {
            const QString &id = m_columnIdentifiers.at(c);
            QString text;
            if (id == QLatin1String("studentID"))
                text = s.studentID();
            else if (id == QLatin1String("studentFullName"))
                text = mergeFirstLastString(s.studentFirstName(), s.studentLastName());
            else if (id == QLatin1String("deviceNo"))
                text = QString::number(s.deviceNo());
            else if (id == QLatin1String("groupNo"))
                text = QString::number(s.groupNo());
            // The table owns each new item and deletes the one it replaces.
            tblStudents->setItem(r, c, new QTableWidgetItem(text));
        }
    }
}

// Bundles a combo with the three fields that record its choice and the numbers of its items; any
// combo other than the class or subject box is taken as the teacher box.
ClassSetController::Choice ClassSetController::choiceFor(QComboBox *combo)
{
    if (combo == comboClass)
        return {comboClass, &m_indexOfClassSelected, &m_classNo, &m_className,
                numbersOf(m_classes, [](const MyClass &c) { return c.classNo(); })};
    if (combo == comboSubject)
        return {comboSubject, &m_indexOfSubjectSelected, &m_subjectNo, &m_subjectName,
                numbersOf(m_subjects, [](const Subject &c) { return c.subjectNo(); })};
    return {comboTeacher, &m_indexOfTeacherSelected, &m_teacherNo, &m_teacherName,
            numbersOf(m_teachers, [](const Teacher &c) { return c.teacherNo(); })};
}

// A number of 0 means nothing chosen, which doOk's final check treats as not ready.
void ClassSetController::clearChoice(const Choice &choice)
{
    choice.combo->setCurrentIndex(-1);
    *choice.index = -1;
    *choice.no = 0;
    choice.name->clear();
}

// Looks for the stored name; among items of the same name the one with the stored number wins,
// else the first. With "Math" at 1 (number 5) and 3 (number 9) and number 9 stored, position 3 is
// chosen; with 5 stored, position 1.
void ClassSetController::keepChoice(QComboBox *combo)
{
    const Choice choice = choiceFor(combo);
    int index = -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) != *choice.name)
            continue;
        if (index < 0 || choice.numbers.value(i) == *choice.no)
            index = i;
    }
    // Renamed or removed by another program: the one now at its place may be anyone (one added
    // before it moved the list on), so none is chosen until the teacher chooses. A list that
    // cannot be read holds none, and the choice stays for when it answers.
    if (!choice.name->isEmpty() && index < 0 && !choice.numbers.isEmpty()) {
        PollixLog(QStringLiteral("Class Setup: %1 is no longer in its file; none is chosen in its place").arg(*choice.name));
        clearChoice(choice);
        return;
    }
    // On first show the name is empty and the stored number decides: 0 takes the first item, a
    // known number its item. An unreadable list has no numbers, so a nonzero number finds nothing
    // and the stored name and number stay.
    if (choice.name->isEmpty() || index < 0) {
        selectItemWithNumber(combo, *choice.no);
        // The box shows no item: none is chosen for the editor either.
        if (combo->currentIndex() < 0)
            *choice.index = -1;
        return;
    }
    combo->setCurrentIndex(index);
    // Called directly because setCurrentIndex does not emit activated.
    comboBoxSelectionDidChange(combo, index);
}

// One rule for the three combo boxes: 0 takes the first item (or clears an empty box), any
// other number the first item with that number; an unknown number changes nothing.
void ClassSetController::selectItemWithNumber(QComboBox *combo, int no)
{
    const Choice choice = choiceFor(combo);
    int index = -1;
    // Number 0 means take the first item; on an empty list the choice is cleared instead.
    if (no == 0) {
        if (choice.numbers.isEmpty()) {
            clearChoice(choice);
            // The cleared class names none, so its students are read again with classNo -1.
            if (combo == comboClass)
                loadStudentsInClass(-1);
            return;
        }
        index = 0;
    } else {
        // A number not in the list leaves the box and its stored choice as they were.
        index = int(choice.numbers.indexOf(no));
        if (index < 0)
            return;
    }
    combo->setCurrentIndex(index);
    comboBoxSelectionDidChange(combo, index);
}

void ClassSetController::comboClassSelectItemWithClassNo(int no)
{
    selectItemWithNumber(comboClass, no);
}

void ClassSetController::comboSubjectSelectItemWithSubjectNo(int no)
{
    selectItemWithNumber(comboSubject, no);
}

void ClassSetController::comboTeacherSelectItemWithTeacherNo(int no)
{
    selectItemWithNumber(comboTeacher, no);
}

void ClassSetController::comboBoxSelectionDidChange(QComboBox *combo, int index)
{
    // No item shown, or a position past the end of its list, changes nothing.
    if (index < 0)
        return;
    if (combo == comboClass && index < m_classes.size()) {
        m_indexOfClassSelected = index;
        m_classNo = m_classes.at(index).classNo();
        m_className = m_classes.at(index).className();
        // Only the class choice has students, so only it reloads the table.
        loadStudentsInClass(m_classNo);
    } else if (combo == comboSubject && index < m_subjects.size()) {
        m_indexOfSubjectSelected = index;
        m_subjectNo = m_subjects.at(index).subjectNo();
        m_subjectName = m_subjects.at(index).subjectName();
    } else if (combo == comboTeacher && index < m_teachers.size()) {
        m_indexOfTeacherSelected = index;
        m_teacherNo = m_teachers.at(index).teacherNo();
        m_teacherName = m_teachers.at(index).teacherName();
    }
}

void ClassSetController::selectAfterNotification(QComboBox *combo, int index)
{
    // A position the rebuilt box does not have clears the choice rather than keeping one that may
    // now point at another item.
    if (index < 0 || index >= combo->count()) {
        clearChoice(choiceFor(combo));
        return;
    }
    // The class choice is recorded here but its students are left for the caller, which loads them
    // once.
    combo->setCurrentIndex(index);
    if (combo == comboClass) {
        // The caller loads the students once the class is known.
        m_indexOfClassSelected = index;
        m_classNo = m_classes.at(index).classNo();
        m_className = m_classes.at(index).className();
    } else {
        comboBoxSelectionDidChange(combo, index);
    }
}

void ClassSetController::newClassAdded(int index)
{
    // The new class is chosen and its empty student list shown before the teacher is asked how to
    // fill it.
    loadClass();
    selectAfterNotification(comboClass, index);
    loadStudentsInClass(m_classNo);
    // The import option is offered only when an importer is registered.
    AddStudentModeController mode(this);
    mode.setImportAvailable(bool(rosterWindows().importStudents));
    // Any result other than 1 leaves the new class without students.
    if (mode.exec() != 1)
        return;
    // 0 opens the student editor with student number 0, 1 the class manager, 2 the import.
    if (mode.switchType() == 0)
        openStudentEditor(0);
    else if (mode.switchType() == 1)
        manageClass();
    else if (mode.switchType() == 2)
        importStudents();
}

void ClassSetController::tableView(const QString &columnIdentifier)
{
    // A new column starts ascending (-1); each further click on the same column flips the order:
    // -1, 1, -1.
    if (columnIdentifier != orderColumnIdentifier) {
        orderType = -1;
        orderColumnIdentifier = columnIdentifier;
    } else {
        orderType = orderType == -1 ? 1 : -1;
    }
    // The students chosen stay chosen, and in sight, wherever the sort puts them (a highlight left
    // on its row would mark another student).
    QSet<int> chosen;
    // Students are remembered by number, as their row positions change with the sort.
    for (const QModelIndex &row : tblStudents->selectionModel()->selectedRows())
        if (row.row() < m_students.size())
            chosen << m_students.at(row.row()).studentNo();
    const QVariantMap context{{QStringLiteral("order"), orderType}, {QStringLiteral("key"), columnIdentifier}};
    // stable_sort keeps students that compare equal in the order they had before.
    std::stable_sort(m_students.begin(), m_students.end(), [&](const StudentInClass &a, const StudentInClass &b) {
        return MyCompareFunction(sortValues(a), sortValues(b), context) < 0;
    });
    const int column = int(m_columnIdentifiers.indexOf(columnIdentifier));
    tblStudents->horizontalHeader()->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        tblStudents->horizontalHeader()->setSortIndicator(column, orderType == -1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    reloadStudentTable();
    QList<int> rows;
    for (int r = 0; r < m_students.size(); ++r)
        if (chosen.contains(m_students.at(r).studentNo()))
            rows << r;
    // Picks the same students again at their new rows and scrolls them into view.
    selectRowsInSight(tblStudents, rows);
}

// ---- login ----

void ClassSetController::setButtonsState(bool loggedIn)
{
    // The buttons stay enabled: a locked one asks for the login when pressed.
    QStyle *st = style();
    // The icon each button shows once logged in; while logged out all of them show the lock.
    const QList<std::pair<QPushButton *, QStyle::StandardPixmap>> buttons{
        {buttonStudentManager, QStyle::SP_FileDialogDetailedView}, {buttonStudentImport, QStyle::SP_DialogOpenButton},
        {buttonTeacherImport, QStyle::SP_DialogOpenButton},        {buttonStudentExport, QStyle::SP_DialogSaveButton},
        {buttonTeacherExport, QStyle::SP_DialogSaveButton},        {buttonEditClass, QStyle::SP_FileDialogContentsView},
        {buttonEditSubject, QStyle::SP_FileDialogContentsView},    {buttonEditTeacher, QStyle::SP_FileDialogContentsView}};
    const QIcon lock = AppIcons::icon(QStringLiteral("lock.png"));
    for (const auto &[b, pixmap] : buttons) {
        b->setIcon(loggedIn ? st->standardIcon(pixmap) : lock);
        // A button that leads nowhere yet asks for no login either.
        b->setToolTip(loggedIn || !isBuilt(b) ? QString() : tr("Login required"));
        // Marks the button for the style; pressing it still goes through ensureLogin.
        b->setProperty("locked", !loggedIn);
    }
}

bool ClassSetController::login()
{
    bool loggedIn = false;
    // A registered login hook takes over from the built-in login dialog.
    if (rosterWindows().login) {
        loggedIn = rosterWindows().login(this);
    } else {
        LoginController dialog(this);
        dialog.exec();
        loggedIn = LoginController::isLogin();
    }
    // The result, true or false, is written to the delegate, so a failed login also logs out.
    if (appDelegate)
        appDelegate->setIsLogin(loggedIn);
    buttonAdmin->setText(loggedIn ? tr("Logout") : tr("Login"));
    setButtonsState(loggedIn);
    return loggedIn;
}

// The application delegate holds the one logged-in flag; the main window reads it after this
// dialog closes.
bool ClassSetController::isLogIn() const
{
    return appDelegate && appDelegate->isLogin();
}

void ClassSetController::doLogin()
{
    // Pressed while logged out it logs in; while logged in it logs out without asking.
    if (!isLogIn()) {
        login();
        return;
    }
    if (appDelegate)
        appDelegate->setIsLogin(false);
    buttonAdmin->setText(tr("Login"));
    setButtonsState(false);
}

bool ClassSetController::ensureLogin()
{
    // Short-circuits: the login dialog opens only when the teacher is not logged in already.
    return isLogIn() || login();
}

// ---- other windows ----

// The editors open with their top-left corner on the student table's.
template <typename Editor>
void ClassSetController::runEditor(int index, void (Editor::*setIndex)(int))
{
    // Every editor asks for the login first.
    if (!ensureLogin())
        return;
    Editor editor(this);
    const QPoint corner = tblStudents->mapToGlobal(QPoint(0, 0));
    editor.setPosition(corner.x(), corner.y());
    (editor.*setIndex)(index);
    editor.exec();
}

void ClassSetController::editClass()
{
    runEditor(m_indexOfClassSelected, &ClassEditController::setClassIndex);
}

void ClassSetController::editSubject()
{
    runEditor(m_indexOfSubjectSelected, &SubjectEditController::setSubjectIndex);
}

void ClassSetController::editTeacher()
{
    runEditor(m_indexOfTeacherSelected, &TeacherEditController::setTeacherIndex);
}

void ClassSetController::manageClass()
{
    // The manager needs the login and at least one class to add students to.
    if (!ensureLogin())
        return;
    if (m_classes.isEmpty()) {
        alert(kPollixArs, tr("Please add a class first."));
        return;
    }
    ClassManageController manager(this);
    manager.setClassIndex(m_indexOfClassSelected);
    manager.exec();
}

void ClassSetController::groupClass()
{
    // Grouping asks for no login, only for at least one class.
    if (m_classes.isEmpty()) {
        alert(kPollixArs, tr("Please add a class first."));
        return;
    }
    GroupManageController grouping(this);
    grouping.setClassIndex(m_indexOfClassSelected);
    grouping.exec();
    // The groups shown are those on disk now: a grouping that failed, or a file that another
    // program changed or that stopped or started answering meanwhile, posts nothing.
    loadStudentsInClass(m_classNo);
}

void ClassSetController::openStudentEditor(int studentNo)
{
    StudentManageController editor(this);
    // Student number 0 is what newClassAdded passes to start a new student.
    editor.setStudentToModify(studentNo, m_indexOfClassSelected);
    editor.exec();
}

void ClassSetController::tblDoubleClick(int row)
{
    // A double-click outside the rows does nothing.
    if (row < 0 || row >= m_students.size())
        return;
    if (ensureLogin())
        openStudentEditor(m_students.at(row).studentNo());
}

void ClassSetController::importTeachers()
{
    if (!ensureLogin())
        return;
    const QString path = FileDialogs::getOpenFileName(this, tr("Import Teachers"), FileDialogs::Kind::RosterFiles,
                                                      QStringLiteral("CSV (*.csv)"));
    // A cancelled file dialog, or no registered importer, ends here without a read.
    if (path.isEmpty() || !rosterWindows().importTeachers)
        return;
    if (rosterWindows().importTeachers(this, path)) {
        // After a successful import the teacher list is read again and its first teacher chosen.
        loadTeacher();
        comboTeacherSelectItemWithTeacherNo(0);
    }
}

void ClassSetController::importStudents()
{
    if (!ensureLogin())
        return;
    // The students go into the chosen class, so one has to be chosen first.
    if (m_indexOfClassSelected == -1) {
        alert(kPollixArs, tr("Choose class to import."));
        return;
    }
    const QString path = FileDialogs::getOpenFileName(this, tr("Import Students"), FileDialogs::Kind::RosterFiles,
                                                      QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty() || !rosterWindows().importStudents)
        return;
    rosterWindows().importStudents(this, path, m_classNo, m_className);
    // Read again whatever the importer returned, so the table shows what the class file now holds.
    loadStudentsInClass(m_classNo);
}

QString ClassSetController::exportPath()
{
    QString path = FileDialogs::getSaveFileName(this, tr("Export"), FileDialogs::Kind::RosterFiles, QStringLiteral("CSV (*.csv)"));
    // Adds the extension when missing; "roster.CSV" is kept as typed, since the test ignores case.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    return path;
}

void ClassSetController::writeExport(const CSVOperator &grid, const QString &path)
{
    QString error, why;
    // On failure the short error and its reason are both logged and shown; on success the alert
    // tells where the file went.
    if (!grid.saveCSVTo(path, &error, &why)) {
        PollixLog(QStringLiteral("%1: %2 (%3)").arg(error, path, why));
        PollixAlert::show(this, kPollixArs, error, {tr("OK")}, why);
        return;
    }
    PollixAlert::show(this, kPollixArs, tr("Exported successfully."), {tr("OK")}, PollixAlert::savedTo(path));
}

void ClassSetController::exportTeachers()
{
    if (!ensureLogin())
        return;
    // Exports the store's list as it is now, not the list the combo was filled from.
    const QList<TeacherEntity> &teachers = TovTeacherXmlDatabase::sharedUI()->teacherList();
    if (teachers.isEmpty()) {
        alert(kPollixArs, tr("No record about teacher in database."));
        return;
    }
    const QString path = exportPath();
    if (path.isEmpty())
        return;
    writeExport(RosterCSVExporter::teachers(teachers), path);
}

void ClassSetController::exportStudents()
{
    if (!ensureLogin())
        return;
    if (m_indexOfClassSelected == -1) {
        alert(kPollixArs, tr("Choose class to export."));
        return;
    }
    const QString path = exportPath();
    if (path.isEmpty())
        return;
    auto *classes = TovClassXmlDatabase::sharedClassUI();
    // The class's students and its name are taken from the store by the chosen class number.
    writeExport(RosterCSVExporter::students(classes->getStudentListByClassNo(m_classNo), classes->nameByClassNo(m_classNo)),
                path);
}

// ---- closing ----

void ClassSetController::alert(const QString &title, const QString &text)
{
    PollixAlert::show(this, title, text, {tr("OK")});
}

void ClassSetController::doOk()
{
    // What cannot be read is not taken for none: the note says why, and the choice stays.
    for (const FolderNote *note : {lblClassFolder, lblTeacherFile, lblSubjectFile}) {
        if (note->saysSomething()) {
            alert(kPollix, note->text());
            return;
        }
    }
    const int deviceType = appDelegate ? appDelegate->currentDeviceType() : -1;
    // Only device types 1 and 4 need unique device numbers in a class; declining or failing the
    // renumbering keeps the dialog open.
    if ((deviceType == 1 || deviceType == 4) && !resolveDeviceClashes())
        return;
    if (m_classes.isEmpty() || m_subjects.isEmpty() || m_teachers.isEmpty() || tblStudents->rowCount() == 0 ||
        comboSubject->currentIndex() < 0 || comboTeacher->currentIndex() < 0) {
        alert(kPollix, tr("Class member,teacher and subject cannot be empty."));
        return;
    }
    // A receiver serves a fixed number of keypads; a larger class could not all answer.
    const int limit = appDelegate ? appDelegate->maxStudentNumberAllowed() : 400;
    if (m_students.size() > limit) {
        alert(kPollix, tr("The max number of students in a class is %1.").arg(limit));
        return;
    }
    // Stored for whoever reads it after the dialog closes.
    m_maxGroupNo = TovClassXmlDatabase::sharedClassUI()->maxGroupNoInClass(m_classNo);
    // A zero number means no choice; the dialog still closes, but with 0.
    const bool ready = m_classNo != 0 && m_subjectNo != 0 && m_teacherNo != 0 && !m_students.isEmpty();
    done(ready ? 1 : 0);
}

bool ClassSetController::resolveDeviceClashes()
{
    auto *classes = TovClassXmlDatabase::sharedClassUI();
    // Each inner list holds students sharing one device number.
    const QList<QList<StudentEntity>> clashes = RosterEdits::deviceNoClashes(classes->getStudentListByClassNo(m_classNo));
    if (clashes.isEmpty())
        return true;
    // Name who shares which keypad and offer the way out, instead of leaving the teacher to
    // open each student in turn.
    QStringList lines;
    for (const QList<StudentEntity> &clash : clashes) {
        QStringList who;
        for (const StudentEntity &s : clash)
            who << QStringLiteral("%1 %2").arg(s.id(), mergeFirstLastString(s.firstName(), s.lastName()));
        // One line per shared number, for example "Device NO. 3: S01 Ann Lee, S07 Ben Ito".
        lines << tr("Device NO. %1: %2").arg(clash.first().deviceNo()).arg(who.join(QStringLiteral(", ")));
    }
    const int answer = PollixAlert::show(this, kPollix, tr("The device NO. in a class cannot be the same"),
                                         {tr("Renumber"), tr("Cancel")},
                                         tr("Renumber gives each student after the first of a number the next free "
                                            "device NO.\n\n%1")
                                             .arg(lines.join(QLatin1Char('\n'))),
                                         PollixAlert::Default::LeavesAsIs);
    // Only Renumber goes on; Cancel or closing the alert keeps the dialog open with the clash
    // unchanged.
    if (answer != PollixAlert::AlertFirstButtonReturn)
        return false;
    const RosterEdits::Result r = RosterEdits::renumberDeviceClashes(m_classNo);
    // Reloaded whether or not renumbering worked, so the table shows the numbers now on disk.
    loadStudentsInClass(m_classNo);
    if (!r.ok()) {
        PollixAlert::show(this, kPollix, tr("The device NO. in a class cannot be the same"), {tr("OK")},
                          r.errorText.isEmpty() ? tr("The class has no free device NO. left.") : r.errorText);
        return false;
    }
    return true;
}

void ClassSetController::doCancel()
{
    done(0);
}

void ClassSetController::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar ends with 0, as Cancel does.
    setResult(0);
    QDialog::closeEvent(event);
}
