/*
 * Builds a dialog that shows course grades for the sessions chosen in a SessionSelectController,
 * lets the teacher preview reports for chosen students, and saves the grades. The constructor
 * copies the parent's weights and letter conversion, keeps only the sessions marked selected, and
 * computes one row per student under a progress display. awakeFromNib then lays out a header of
 * class details, a table of marks, the report list and the buttons. Preview hands the selected
 * rows to hooks().openReport. Save writes every row to the grade sessions store and checks the
 * file before reporting success, and done clears the selection flags on the parent's session
 * types.
 */
#include "CreateSubjectGradeReportController.h"

#include "NothingWritten.h"
#include "SessionSelectController.h"

#include "core/base/PrintfNumber.h"
#include "core/gradebook/CourseGradeCalculator.h"
#include "core/reports/ReportDrawing.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovGradeSessionsXmlDatabase.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/ProgressControl.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kPollix = QStringLiteral("Pollix");
} // namespace

// One Hooks instance is shared by every dialog. An unset openReport means no report can open, and
// awakeFromNib reads it once, so it has to be set before a dialog is built.
CreateSubjectGradeReportController::Hooks &CreateSubjectGradeReportController::hooks()
{
    static Hooks h;
    return h;
}

// The row index in this list is the report number passed to openReport, so this order fixes the
// numbers 0 to 3 that doPreview accepts.
QStringList CreateSubjectGradeReportController::reportNames()
{
    return {tr("Progressive Report"), tr("Academic Summary"), tr("Course Grade Summary"), tr("Class Grade Report")};
}

CreateSubjectGradeReportController::CreateSubjectGradeReportController(SessionSelectController *parent,
                                                                       QWidget *parentWidget)
    : QDialog(parentWidget), m_parent(parent)
{
    setObjectName(QStringLiteral("CreateSubjectGradeReport"));
    setWindowTitle(tr("Course Grade"));
    // With no parent the arrays stay empty: the calculation runs on no sessions, the table has no
    // rows, and the header labels stay blank.
    if (m_parent) {
        m_sessionWeightArray = m_parent->sessionWeightArray();
        m_conversionLetterArray = m_parent->conversionLetterArray();
        for (const SessionSelect &s : m_parent->sessionSelectArray())
            if (s.isSelect())
                m_sessionSelectArray << s;
    }
    // The lambda captures result by reference and fills it; its rows and unreadable list are read
    // after runWithProgress returns.
    CourseGradeCalculator::Result result;
    ProgressControl::runWithProgress(parentWidget, [&](const ProgressControl::Progress &progress) {
        result = CourseGradeCalculator::compute(m_sessionWeightArray, m_sessionSelectArray, m_conversionLetterArray,
                                                progress);
        return true;
    });
    m_tableLeftArray = result.rows;
    m_unreadable = result.unreadable;
    awakeFromNib();
}

CreateSubjectGradeReportController::~CreateSubjectGradeReportController() = default;

void CreateSubjectGradeReportController::awakeFromNib()
{
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    textSubjectGrade = label("textSubjectGrade");
    // The title font is 1.4 times the label's size and bold, so a 10 pt default becomes 14 pt.
    QFont big = textSubjectGrade->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    textSubjectGrade->setFont(big);
    textClass = label("textClass");
    textFrom = label("textFrom");
    textTo = label("textTo");
    textSubject = label("textSubject");
    textTeacher = label("textTeacher");
    textTotalStudents = label("textTotalStudents");
    textAverage = label("textAverage");
    if (m_parent) {
        textSubjectGrade->setText(m_parent->subjectGrade());
        textFrom->setText(m_parent->dateFrom());
        textTo->setText(m_parent->dateTo());
        textClass->setText(m_parent->className());
        textSubject->setText(m_parent->subjectName());
        // The shortened name keeps the header narrow, and the tooltip holds the full teacher name.
        textTeacher->setText(shortenedText(m_parent->teacherName(), 27, 24));
        textTeacher->setToolTip(m_parent->teacherName());
    }
    textTotalStudents->setText(QString::number(totalStudents()));
    m_avg = CourseGradeCalculator::classAverage(m_tableLeftArray);
    textAverage->setText(PrintfNumber::fixed(double(m_avg), 1));

    auto *head = new QGridLayout;
    head->addWidget(textSubjectGrade, 0, 0, 1, 6);
    const QList<std::pair<QString, QLabel *>> fields{{tr("Class:"), textClass},     {tr("Subject:"), textSubject},
                                                     {tr("Teacher:"), textTeacher}, {tr("From:"), textFrom},
                                                     {tr("To:"), textTo},           {tr("Students:"), textTotalStudents},
                                                     {tr("Class Average:"), textAverage}};
    // Three fields go on each grid row, and each field takes a label column and a value column.
    // For example, i = 4 (From) lands on row 2, columns 2 and 3, and the seventh field (Class
    // Average) sits alone on row 3. The title above spans all six columns.
    for (int i = 0; i < fields.size(); ++i) {
        head->addWidget(new QLabel(fields.at(i).first, this), 1 + i / 3, (i % 3) * 2, Qt::AlignRight);
        head->addWidget(fields.at(i).second, 1 + i / 3, (i % 3) * 2 + 1);
    }
    // Only the value columns stretch, so the right-aligned captions stay as narrow as their text.
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    head->setColumnStretch(5, 1);

    // The student, one column per counted type, the total and the letter.
    QStringList headers{tr("Student Name")};
    for (const SelectSessionType &t : m_sessionWeightArray)
        headers << t.sessionType();
    headers << tr("Total") << tr("Grade");
    // Columns are the name, one per weighted session type, then Total and Grade: three types give
    // 6 columns.
    tableLeft = new QTableWidget(int(m_tableLeftArray.size()), int(headers.size()), this);
    tableLeft->setObjectName(QStringLiteral("tableLeft"));
    tableLeft->setHorizontalHeaderLabels(headers);
    tableLeft->verticalHeader()->hide();
    tableLeft->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableLeft->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableLeft->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Painting is held off while every item is inserted and switched back on once the widths are
    // set.
    tableLeft->setUpdatesEnabled(false);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int r = 0; r < m_tableLeftArray.size(); ++r) {
        const StudentMarkGrade &row = m_tableLeftArray.at(r);
        tableLeft->setItem(r, 0, new QTableWidgetItem(row.studentName()));
        int c = 1;
        // Marks fill columns from 1 in markArray order, so they line up with the headers only if
        // the calculator keeps the order of m_sessionWeightArray. After the loop, c is the Total
        // column and c + 1 is Grade.
        for (float mark : row.markArray()) {
            auto *it = new QTableWidgetItem(PrintfNumber::fixed(double(mark), 1));
            it->setTextAlignment(right);
            tableLeft->setItem(r, c++, it);
        }
        auto *total = new QTableWidgetItem(PrintfNumber::fixed(double(row.total()), 1));
        total->setTextAlignment(right);
        tableLeft->setItem(r, c++, total);
        tableLeft->setItem(r, c, new QTableWidgetItem(row.grade()));
    }
    tableLeft->setColumnWidth(0, 200);
    // Each data column is at least 70 pixels wide, or wider if its header needs more room.
    for (int c = 1; c < headers.size(); ++c)
        tableLeft->setColumnWidth(c, std::max(70, tableLeft->horizontalHeader()->sectionSizeHint(c)));
    tableLeft->horizontalHeader()->setStretchLastSection(true);
    tableLeft->setUpdatesEnabled(true);

    tableRight = new QListWidget(this);
    tableRight->setObjectName(QStringLiteral("tableRight"));
    tableRight->addItems(reportNames());
    tableRight->setMaximumWidth(200);
    // The reports open once they are built; until then the list and Preview stay off.
    const bool reportsBuilt = bool(hooks().openReport);
    tableRight->setEnabled(reportsBuilt);
    btnPreview = new QPushButton(tr("Preview"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    // Preview waits for a report to be chosen: without one it would open nothing.
    btnPreview->setEnabled(false);
    connect(tableRight, &QListWidget::currentRowChanged, this,
            [this, reportsBuilt](int row) { btnPreview->setEnabled(reportsBuilt && row >= 0); });
    btnSave = new QPushButton(tr("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *reports = new QVBoxLayout;
    reports->addWidget(new QLabel(tr("Reports:"), this));
    reports->addWidget(tableRight, 1);
    reports->addWidget(btnPreview);
    auto *body = new QHBoxLayout;
    body->addWidget(tableLeft, 1);
    body->addLayout(reports);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(900, 600);

    connect(btnSave, &QPushButton::clicked, this, &CreateSubjectGradeReportController::doSave);
    connect(btnPreview, &QPushButton::clicked, this, &CreateSubjectGradeReportController::doPreview);
    connect(btnClose, &QPushButton::clicked, this, &CreateSubjectGradeReportController::doClose);
    connect(tableRight, &QListWidget::itemDoubleClicked, this, &CreateSubjectGradeReportController::table1DoubleAction);
}

// Table rows map straight to m_tableLeftArray indices because the table is never sorted. The
// indices are sorted so that reports list students in table order, whatever order they were
// clicked in.
QList<StudentMarkGrade> CreateSubjectGradeReportController::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : tableLeft->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QList<StudentMarkGrade> out;
    for (int r : rows)
        out << m_tableLeftArray.at(r);
    return out;
}

void CreateSubjectGradeReportController::doPreview()
{
    const int report = tableRight->currentRow();
    const QList<StudentMarkGrade> rows = selectedRows();
    // With no hook, no report chosen or an index outside the four names, nothing happens. Only a
    // valid report with no students selected brings up the alert.
    if (!hooks().openReport || report < 0 || report > 3)
        return;
    if (rows.isEmpty()) {
        PollixAlert::show(this, kPollix, tr("Please select a student record."));
        return;
    }
    hooks().openReport(this, report, rows);
}

void CreateSubjectGradeReportController::table1DoubleAction()
{
    // A double-click opens the preview only when exactly one report item is selected.
    if (tableRight->selectedItems().size() == 1)
        doPreview();
}

void CreateSubjectGradeReportController::doSave()
{
    // Without a parent there is no period, class, subject or teacher to save under.
    if (!m_parent)
        return;
    CourseGradeEntity grade;
    // The period the teacher chose, as it stood then.
    grade.setPeriod(m_parent->periodEntity());
    grade.setClassName(TovClassXmlDatabase::sharedClassUI()->nameByClassNo(m_parent->classNum()));
    grade.setSubjectName(m_parent->subjectEntity().name());
    grade.setTeacherName(TovTeacherXmlDatabase::sharedUI()->nameByTeacherNo(m_parent->teacherNum()));
    // Every student row is saved, not just the selected ones, with the total as the mark.
    for (const StudentMarkGrade &row : m_tableLeftArray) {
        CourseGradeDetail detail;
        detail.setStudentID(row.studentID());
        detail.setStudentName(row.studentName());
        detail.setMark(row.total());
        detail.setLetterGrade(row.grade());
        grade.allGradeDetails() << detail;
    }
    TovGradeSessionsXmlDatabase *store = TovGradeSessionsXmlDatabase::sharedUI();
    QString why;
    bool saved = false;
    // When a record already exists, it is replaced only if the teacher picks the first button
    // (Yes). Any other answer returns without writing anything.
    if (store->existCourseGrade(grade)) {
        if (PollixAlert::show(this, kPollix, tr("Record already exists.Do you want to replace it?"), {tr("Yes"), tr("No")},
                              {}, PollixAlert::Default::LeavesAsIs)
            != PollixAlert::AlertFirstButtonReturn)
            return;
        saved = store->updateCourseGradeSession(grade, &why);
    } else {
        saved = store->addCourseGradeSession(grade, &why);
    }
    // Done only when the file, read again, holds it.
    if (saved && !store->isStored(grade, &why)) {
        saved = false;
        store->loadGradeSessionList();
    }
    // On failure the alert adds the store's reason, and Save stays enabled so the teacher can try
    // again.
    if (!saved) {
        PollixAlert::show(this, kPollix, tr("The course grade could not be saved."), {tr("OK")},
                          NothingWritten::informativeText(why, tr("Nothing was saved: press Save again once the "
                                                                  "disk or share answers.")));
        return;
    }
    // After a successful save the button is turned off, so this dialog cannot write the same grade
    // a second time.
    btnSave->setEnabled(false);
    // Other windows listening for this notification refresh their lists of grading periods.
    NotificationCenter::defaultCenter()->postNotification(Notify::UpdateGradingPeriod);
    PollixAlert::show(this, kPollix, tr("Saved successfully."), {tr("OK")},
                      tr("The course grade of %1 for class %2, teacher %3, grading period %4 was saved in %5. The "
                         "Report window lists it under its grading period.")
                          .arg(grade.subjectName(), grade.className(), grade.teacherName(),
                               grade.period().unique_title(), QDir::toNativeSeparators(store->filePath())));
}

void CreateSubjectGradeReportController::doClose()
{
    done(0);
}

// Close, Escape and the window's close button all go through done. It clears isSelect on each
// session type that the parent's sessionWeightArray returns before the dialog finishes.
void CreateSubjectGradeReportController::done(int result)
{
    if (m_parent)
        for (SelectSessionType &t : m_parent->sessionWeightArray())
            t.setIsSelect(false);
    QDialog::done(result);
}
