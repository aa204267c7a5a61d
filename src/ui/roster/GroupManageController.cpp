/*
 * Shows a class's students with their group numbers and rewrites those groups in roster order, in
 * shuffled order, or through the manual grouping dialog. exec() first runs awakeFromNib, which
 * fills the class combo and, when the index given to setClassIndex is in range, loads that class's
 * students and shows its current group count. Each button runs dataCheckBeforeOperate first; order
 * and random then go through writeGroups, and every path ends with loadStudents reading back what
 * the store holds and classChanged posting ClassChanged. m_unreadable, set by loadStudents,
 * decides whether the count field and the grouping buttons are enabled.
 */
#include "GroupManageController.h"

#include "GroupStudentManualController.h"
#include "StudentTableView.h"

#include "core/roster/RosterEdits.h"
#include "core/roster/RosterRecords.h"
#include "core/roster/StudentGrouping.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovClassXmlDatabase.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/MyEnterFormatter.h"
#include "ui/controls/PollixAlert.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kPollixArs = QStringLiteral("Pollix ARS");
}

GroupManageController::GroupManageController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GroupManage"));
    setWindowTitle(tr("Grouping"));
    cmbClass = new QComboBox(this);
    cmbClass->setObjectName(QStringLiteral("cmbClass"));
    cmbClass->setMinimumWidth(200);
    txtParticipant = new QLineEdit(this);
    txtParticipant->setObjectName(QStringLiteral("txtParticipant"));
    txtParticipant->setReadOnly(true);
    txtParticipant->setMaximumWidth(80);
    txtGroup = new QLineEdit(this);
    txtGroup->setObjectName(QStringLiteral("txtGroup"));
    txtGroup->setMaximumWidth(80);
    limitTextField(txtGroup, 2)->setNumberFormater();
    tblStudent = new StudentTableView(QStringLiteral("tblStudent"), this);
    tblStudent->setColumns({{tr("ID"), QStringLiteral("studentID"), 110},
                            {tr("Full Name"), QStringLiteral("studentFullName"), 170},
                            {tr("Groups"), QStringLiteral("groupNo"), 70}});
    tblStudent->setSelectionMode(QAbstractItemView::NoSelection);
    tblStudent->setMinimumSize(380, 360);
    auto makeButton = [this](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
    };
    makeButton(btnOrder, "btnOrder", tr("In Order"));
    makeButton(btnRandom, "btnRandom", tr("At Random"));
    makeButton(btnManual, "btnManual", tr("By Hand..."));
    makeButton(btnClose, "btnClose", tr("Close"));
    lblClassFile = new FolderNote(QStringLiteral("lblClassFile"), this);

    auto *head = new QFormLayout;
    head->addRow(tr("Class:"), cmbClass);
    head->addRow(tr("Participants:"), txtParticipant);
    head->addRow(tr("Groups:"), txtGroup);
    auto *ways = new QVBoxLayout;
    ways->addLayout(head);
    ways->addSpacing(8);
    for (QPushButton *b : {btnOrder, btnRandom, btnManual})
        ways->addWidget(b);
    ways->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(tblStudent, 1);
    middle->addLayout(ways);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblClassFile);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // activated is emitted only for a choice the user makes, so the selection made in code by
    // awakeFromNib does not post ClassChanged.
    connect(cmbClass, &QComboBox::activated, this, &GroupManageController::comboBoxSelectionDidChange);
    connect(btnOrder, &QPushButton::clicked, this, &GroupManageController::doOrder);
    connect(btnRandom, &QPushButton::clicked, this, &GroupManageController::doRandom);
    connect(btnManual, &QPushButton::clicked, this, &GroupManageController::doManual);
    connect(btnClose, &QPushButton::clicked, this, &GroupManageController::doClose);
}

int GroupManageController::exec()
{
    awakeFromNib();
    return QDialog::exec();
}

void GroupManageController::awakeFromNib()
{
    m_classes = RosterRecords::classes(TovClassXmlDatabase::sharedClassUI()->classList());
    const QStringList names = RosterRecords::names(m_classes);
    // The combo's signals are held while it is refilled and reselected, so its other listeners see
    // only the final state.
    const QSignalBlocker block(cmbClass);
    cmbClass->clear();
    cmbClass->addItems(names);
    // No item stays shown when the preset index is out of range.
    cmbClass->setCurrentIndex(-1);
    if (classIndex >= 0 && classIndex < m_classes.size()) {
        cmbClass->setCurrentIndex(classIndex);
        loadStudents();
        showGroupCount();
    } else {
        // A preset index outside the list is dropped, so classNo() gives 0 from then on.
        classIndex = -1;
    }
}

int GroupManageController::classNo() const
{
    // 0 stands for no class chosen.
    return classIndex >= 0 && classIndex < m_classes.size() ? m_classes.at(classIndex).classNo() : 0;
}

int GroupManageController::groupCount() const
{
    // QString::toInt gives 0 for empty or non-numeric text, which the check turns into the
    // NoGroups alert.
    return txtGroup->text().toInt();
}

void GroupManageController::loadStudents()
{
    // m_unreadable receives the reason the class file could not be read, and stays empty when it
    // could.
    m_students = RosterRecords::studentsInClass(classNo(), &m_unreadable);
    tblStudent->setStudents(m_students);
    lblClassFile->sayClassFile(m_unreadable);
    // Students not known are not none: no count, and no grouping that would write over them.
    const bool known = m_unreadable.isEmpty();
    txtParticipant->setText(known ? QString::number(m_students.size()) : QString());
    for (QWidget *w : std::initializer_list<QWidget *>{txtGroup, btnOrder, btnRandom, btnManual})
        w->setEnabled(known);
}

void GroupManageController::showGroupCount()
{
    // The groups the class is in now, not one per student: a class never grouped is one group.
    int groups = 0;
    // Example: group numbers 0, 2 and 3 give 3; a class whose students are all 0 gives 0, shown as
    // 1 after the clamp; anything above 99 shows as 99.
    for (const StudentInClass &s : m_students)
        groups = std::max(groups, s.groupNo());
    txtGroup->setText(QString::number(std::clamp(groups, 1, 99)));
}

void GroupManageController::classChanged()
{
    // The payload is the combo index, not the class number; this dialog is given as the sender.
    NotificationCenter::defaultCenter()->postNotification(Notify::ClassChanged, {{Notify::Key::Index, classIndex}},
                                                          this);
}

void GroupManageController::comboBoxSelectionDidChange(int index)
{
    // An index of -1 or one past the list changes nothing.
    if (index < 0 || index >= m_classes.size())
        return;
    classIndex = index;
    loadStudents();
    showGroupCount();
    classChanged();
}

bool GroupManageController::dataCheckBeforeOperate()
{
    QString text;
    // Example: 5 students with 6 groups reach TooManyGroups, and a count of 0 reaches NoGroups.
    switch (StudentGrouping::check(int(m_students.size()), groupCount())) {
    case StudentGrouping::Check::Ok:
        return true;
    case StudentGrouping::Check::NoStudents:
        text = tr("Please add student to this class first.");
        break;
    case StudentGrouping::Check::NoGroups:
        text = tr("The group number should be greater than 0.");
        break;
    case StudentGrouping::Check::TooManyGroups:
        text = tr("The number of groups cannot exceed the number of students.");
        break;
    }
    PollixAlert::show(this, kPollixArs, text, {tr("OK")});
    // The rejected count is selected and focused so the next key replaces it.
    txtGroup->selectAll();
    txtGroup->setFocus();
    return false;
}

bool GroupManageController::writeGroups(const QList<StudentInClass> &order)
{
    // Groups are assigned by position, so the list's order alone decides who lands in which group;
    // doRandom passes a shuffled copy.
    const QList<int> groups = StudentGrouping::groupsInOrder(int(order.size()), groupCount());
    QList<std::pair<QString, int>> byID;
    for (qsizetype i = 0; i < order.size(); ++i)
        byID.append({order.at(i).studentID(), groups.at(i)});
    const RosterEdits::Result r = RosterEdits::writeGroups(classNo(), byID, groupCount());
    if (!r.ok()) {
        // The store's own error text goes with the alert.
        PollixAlert::show(this, kPollixArs, tr("The groups could not be saved."), {tr("OK")}, r.errorText);
        return false;
    }
    return true;
}

void GroupManageController::doOrder()
{
    if (!dataCheckBeforeOperate())
        return;
    // The result is not needed here: the reload that follows shows whatever the store holds after
    // either outcome.
    writeGroups(m_students);
    loadStudents();
    classChanged();
}

void GroupManageController::doRandom()
{
    if (!dataCheckBeforeOperate())
        return;
    // Seeded with the time in seconds: two groupings within one second come out the same.
    const auto seed = quint32(GlobalFunctions::currentDateTime().toSecsSinceEpoch());
    QList<StudentInClass> shuffled;
    // shuffledPositions gives indexes into m_students, so the shuffled list holds the same
    // students in a new order.
    for (int i : StudentGrouping::shuffledPositions(int(m_students.size()), seed))
        shuffled << m_students.at(i);
    writeGroups(shuffled);
    loadStudents();
    classChanged();
}

void GroupManageController::doManual()
{
    if (!dataCheckBeforeOperate())
        return;
    int highest = 0;
    for (const StudentInClass &s : m_students)
        highest = std::max(highest, s.groupNo());
    // Students in groups beyond the count would fall out of the outline: group in order first.
    if (highest > groupCount()) {
        // A failed write has already shown its alert, and the manual dialog is not opened on
        // groups that do not fit.
        if (!writeGroups(m_students))
            return;
        loadStudents();
        classChanged();
    }
    GroupStudentManualController manual(this);
    // The manual dialog gets the class number and name and writes the groups itself; this dialog
    // only reloads afterwards.
    manual.setClassToGroup(classNo(), m_classes.at(classIndex).className());
    manual.setNumOfGroup(groupCount());
    manual.exec();
    // The reload and announcement run whatever the manual dialog returned, since it may have
    // written groups before closing.
    loadStudents();
    classChanged();
}

void GroupManageController::doClose()
{
    // Close and the window's close button both end with result 0.
    done(0);
}

void GroupManageController::closeEvent(QCloseEvent *event)
{
    // The result is set before the base class handles the close, so closing the window reports 0
    // like the Close button.
    setResult(0);
    QDialog::closeEvent(event);
}
