/*
 * Shows a course grade session file before it is imported and, on Import, copies it into the
 * course grade folder and adds it to the shared session index. The constructor builds the labels,
 * the three-column student table and the buttons, then awakeFromNib reads the file once to fill
 * them and to decide whether Import is enabled. doImport reads the file again for its header,
 * refuses a session whose header matches one already indexed, copies the file under an unused name
 * and indexes the copy. widenOpenerRange then stretches the opening ReportController's date range
 * to the imported day and refreshes it.
 */
#include "ImportCourseGradeController.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/base/CommonFunc.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovFastQuizXmlDatabase.h"
#include "core/store/TovQuizXmlDatabase.h"
#include "ui/controls/PollixAlert.h"
#include "ui/reports/ReportController.h"
#include "ui/reports/SessionFormParts.h"

#include <QDate>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Title of every alert this dialog shows.
const QString kPollix = QStringLiteral("Pollix");

// Two sessions count as the same when all seven header fields match; date and file path are not
// compared, so a file that differs from an indexed session only in its date is still refused as
// already existing.
bool sameHeader(const TovSessionXmlParsedResult &a, const TovSessionXmlParsedResult &b)
{
    return a.Mode() == b.Mode() && a.ClassName() == b.ClassName() && a.Name() == b.Name() &&
           a.Subject() == b.Subject() && a.TeacherName() == b.TeacherName() && a.Title() == b.Title() &&
           a.Type() == b.Type();
}
} // namespace

ImportCourseGradeController::ImportCourseGradeController(const QString &filePath, ReportController *parent,
                                                         QWidget *parentWidget)
    : QDialog(parentWidget), m_openFilePath(filePath), m_parentController(parent)
{
    setObjectName(QStringLiteral("ImportCourseGrade"));
    setWindowTitle(tr("Import Course Grade Session"));
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    sessionName = label("sessionName");
    type = label("type");
    className = label("className");
    subjectName = label("subjectName");
    teacherName = label("teacherName");
    date = label("date");
    tableView = new QTableWidget(0, 3, this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setHorizontalHeaderLabels({tr("Student ID"), tr("Student Name"), tr("Points")});
    tableView->verticalHeader()->hide();
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setColumnWidth(0, 120);
    tableView->setColumnWidth(1, 240);
    tableView->horizontalHeader()->setStretchLastSection(true);
    btnImport = new QPushButton(tr("Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *form = new QFormLayout;
    form->addRow(tr("Session:"), sessionName);
    form->addRow(tr("Session Type:"), type);
    form->addRow(tr("Class:"), className);
    form->addRow(tr("Subject:"), subjectName);
    form->addRow(tr("Teacher:"), teacherName);
    form->addRow(tr("Date:"), date);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tableView, 1);
    layout->addLayout(buttons);
    resize(520, 560);

    connect(btnImport, &QPushButton::clicked, this, &ImportCourseGradeController::doImport);
    connect(btnClose, &QPushButton::clicked, this, &ImportCourseGradeController::doClose);
    awakeFromNib();
}

ImportCourseGradeController::~ImportCourseGradeController() = default;

void ImportCourseGradeController::awakeFromNib()
{
    // An unreadable file leaves the labels and table empty and Import disabled; doImport checks
    // m_readable again before doing anything.
    const std::optional<QuizEntity> quiz = TovQuizXmlDatabase().getQuizInfoAll(m_openFilePath);
    m_readable = bool(quiz);
    btnImport->setEnabled(m_readable);
    if (!quiz) {
        PollixAlert::show(this, kPollix, tr("The file cannot be read."), {tr("OK")}, m_openFilePath);
        return;
    }
    sessionName->setText(quiz->name());
    type->setText(quiz->sessionType());
    className->setText(quiz->className());
    subjectName->setText(quiz->subject());
    teacherName->setText(quiz->teacherName());
    // widenOpenerRange parses this label as yyyy-MM-dd, so only the first ten characters are kept;
    // anything longer would make that parse fail.
    date->setText(quiz->dateText().left(10));
    for (const StudentEntity &s : quiz->allStudents()) {
        StudentIdNameAnswer row;
        row.setStudentID(s.id());
        row.setStudentName(mergeFirstLastString(s.firstName(), s.lastName()));
        // Marks are held as text; intValue turns them into the whole points shown in the third
        // column.
        row.setTotalPoint(GlobalFunctions::intValue(s.totalMark()));
        m_rows << row;
    }
    tableView->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        tableView->setItem(r, 0, new QTableWidgetItem(m_rows.at(r).studentID()));
        tableView->setItem(r, 1, new QTableWidgetItem(m_rows.at(r).studentName()));
        auto *points = new QTableWidgetItem(QString::number(m_rows.at(r).totalPoint()));
        points->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tableView->setItem(r, 2, points);
    }
}

void ImportCourseGradeController::doImport()
{
    if (!m_readable)
        return;
    TovSessionXmlParsedResult header;
    // The header is parsed again from the file because the duplicate check and the index work on a
    // TovSessionXmlParsedResult, not on the QuizEntity read for display.
    if (!header.parseXMLFile(m_openFilePath)) {
        PollixAlert::show(this, kPollix, tr("The file cannot be read."), {tr("OK")}, m_openFilePath);
        return;
    }
    TovFastQuizXmlDatabase *index = TovFastQuizXmlDatabase::sharedFastQuiz();
    // Any indexed session with the same header stops the import before anything is copied.
    for (const TovSessionXmlParsedResult &listed : index->allSessionXmlParsedResults()) {
        if (sameHeader(listed, header)) {
            PollixAlert::show(this, kPollix, tr("The session already exists."));
            return;
        }
    }
    // A name no file of the folder has: another session's file is never replaced.
    const QString folder = Orvenda_AppDelegate::getAppDelegate()->strCourseGradeFilePath();
    QString why;
    // The file's base name is made safe for a file name and freeFilePath picks a path in the
    // folder; an empty path or a failed copy stops here, with the reason from why shown in the
    // alert.
    const QString target = GlobalFunctions::freeFilePath(
        folder, GlobalFunctions::safeFileName(QFileInfo(m_openFilePath).completeBaseName()), QStringLiteral(".xml"), &why);
    if (target.isEmpty() || !TovQuizXmlDatabase().copyFileFrom(m_openFilePath, target, &why)) {
        PollixAlert::show(this, kPollix, tr("The session could not be imported."), {tr("OK")}, why);
        return;
    }
    header.setFlag(2);
    // The indexed entry points at the copy in the course grade folder, not at the file that was
    // picked.
    header.setFilePath(target);
    index->addQSessionResult(header);
    // The opener's range and list are updated only once the index holds the new entry.
    widenOpenerRange();
    PollixAlert::show(this, kPollix, tr("Import was successful."), {tr("OK")}, SessionFormParts::whereSaved(target));
    doClose();
}

void ImportCourseGradeController::widenOpenerRange()
{
    if (!m_parentController)
        return;
    // An unparsable date label skips every range change, but refresh1 still runs. Example: a range
    // from day 10 to day 20 and an imported day 25 keep the start and move the end and the To date
    // to 25.
    const QString day = date->text();
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    const QDate earliest = QDate::fromString(m_parentController->earliestDate(), QStringLiteral("yyyy-MM-dd"));
    const QDate latest = QDate::fromString(m_parentController->lastestDate(), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) {
        if (!earliest.isValid() || earliest > d) {
            m_parentController->setEarliestDate(day);
            m_parentController->setFromDate1(day);
        }
        if (!latest.isValid() || d > latest) {
            m_parentController->setLastestDate(day);
            m_parentController->setToDate1(day);
        }
        // When the opener's list is empty the range is pinned to this single day, overriding
        // whatever the two checks above set.
        if (m_parentController->table1Array().isEmpty()) {
            m_parentController->setFromDate1(day);
            m_parentController->setToDate1(day);
            m_parentController->setEarliestDate(day);
            m_parentController->setLastestDate(day);
        }
    }
    m_parentController->refresh1();
}

void ImportCourseGradeController::doClose()
{
    // Ends the dialog with QDialog::Rejected's value of 0.
    done(0);
}
