/*
 * Lets a teacher tick the sessions of one class, subject and teacher inside a grading period, then
 * opens the course grade report over them. The constructor copies the chosen weight list, letter
 * scale and period, looks up the class and teacher names, builds the table and lists the sessions
 * at once. listSessions reads the sessions under a progress dialog, keeps ticks by file path and
 * hands the rows to fillTable. The table's itemChanged handler writes each tick back into
 * m_sessionSelectArray. doPreview runs its checks in a fixed order, then builds the report with
 * this window passed in; reportSource and readTickedScores hand the ticked rows on.
 */
#include "SessionSelectController.h"

#include "CreateSubjectGradeReportController.h"

#include "core/base/PrintfNumber.h"
#include "core/gradebook/SessionSelection.h"
#include "core/store/DataManager.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "ui/controls/DialogHooks.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/ProgressControl.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// The entities are kept as value copies, and the names and dates drawn from them are fixed here;
// later listings and the report's head texts all use these fields.
SessionSelectController::SessionSelectController(const WeightEntity &weight, const LetterGradeEntity &conversionList,
                                                 const PeriodEntity &period, int classNum, const SubjectEntity &subject,
                                                 int teacherNum, QWidget *parent)
    : QDialog(parent), m_classNum(classNum), m_teacherNum(teacherNum), m_weigthEntity(weight),
      m_letterGradeEntity(conversionList), m_periodEntity(period), m_subjectEntity(subject)
{
    setObjectName(QStringLiteral("SessionSelect"));
    setWindowTitle(tr("Select Sessions"));
    // m_subjectGrade and m_subjectName both take the subject's name.
    m_subjectGrade = subject.name();
    m_periodNum = period.no();
    m_weightTitle = weight.title();
    m_letterTitle = conversionList.title();
    m_sessionWeightArray = SessionSelection::countedTypes(weight);
    m_conversionLetterArray = SessionSelection::letters(conversionList);
    m_className = TovClassXmlDatabase::sharedClassUI()->nameByClassNo(classNum);
    m_subjectName = subject.name();
    // When no teacher has this number, m_teacherName stays empty, and the listing below searches
    // with that empty name.
    if (const std::optional<TeacherEntity> teacher = TovTeacherXmlDatabase::sharedUI()->teacherByNo(teacherNum))
        m_teacherName = teacher->name();
    m_dateFrom = period.dateFrom();
    m_dateTo = period.dateTo();

    textHead = new QLabel(this);
    textHead->setObjectName(QStringLiteral("textHead"));
    // The header joins class, subject, teacher, period title and date range, for example "7A,
    // Math, Smith — Term 1 (start to end)".
    textHead->setText(tr("%1, %2, %3 — %4 (%5 to %6)")
                          .arg(m_className, m_subjectName, m_teacherName, period.title(), m_dateFrom, m_dateTo));
    tableSession = new QTableWidget(0, 7, this);
    tableSession->setObjectName(QStringLiteral("tableSession"));
    tableSession->setHorizontalHeaderLabels(
        {QString(), tr("Session"), tr("Date"), tr("Type"), tr("Points"), tr("Students"), tr("Average")});
    tableSession->verticalHeader()->hide();
    tableSession->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableSession->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the first six of the seven columns get a width; the seventh, Average, is stretched to
    // fill what is left.
    const int widths[] = {30, 250, 100, 120, 70, 80};
    for (int c = 0; c < 6; ++c)
        tableSession->setColumnWidth(c, widths[c]);
    tableSession->horizontalHeader()->setStretchLastSection(true);
    lblSessionFolder = new FolderNote(QStringLiteral("lblSessionFolder"), this);
    btnPreview = new QPushButton(tr("Preview"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textHead);
    layout->addWidget(lblSessionFolder);
    // Stretch factor 1 gives the table all the height the window gains when it grows.
    layout->addWidget(tableSession, 1);
    layout->addLayout(buttons);
    resize(840, 480);

    connect(btnPreview, &QPushButton::clicked, this, &SessionSelectController::doPreview);
    connect(btnClose, &QPushButton::clicked, this, &SessionSelectController::doClose);
    // Table row r is array index r, because fillTable makes one row per entry in order. m_filling
    // drops the signals that fillTable itself causes, and rows that cannot be read never take a
    // tick.
    connect(tableSession, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (!m_filling && it->column() == 0 && m_sessionSelectArray.at(it->row()).unreadable().isEmpty())
            m_sessionSelectArray[it->row()].setIsSelect(it->checkState() == Qt::Checked);
    });
    // Listing here fills the table before the dialog is first shown.
    listSessions();
}

SessionSelectController::~SessionSelectController() = default;

void SessionSelectController::listSessions()
{
    // DataManager's error text ends up in the folder note and decides whether Preview is enabled.
    QString error;
    QList<SessionSelect> found;
    // The window is not up yet when it first lists.
    ProgressControl::runWithProgress(
        isVisible() ? this : parentWidget(),
        [&](const ProgressControl::Progress &progress) {
            // A failed read gives no value, which becomes an empty list, so the table is then
            // cleared and the error text explains why.
            found = DataManager::getAllQuizsWhereClassName(m_className, m_subjectName, m_teacherName, m_dateFrom,
                                                           m_dateTo, &error, progress)
                        .value_or(QList<SessionSelect>());
            return true;
        },
        tr("Pollix is reading the sessions of %1.").arg(m_className));
    // Listed again (a file read once more), the ticks stay with their files.
    QStringList ticked;
    // The ticks are taken before the array is replaced; on the first listing the array is empty,
    // so nothing starts ticked.
    for (const SessionSelect &row : m_sessionSelectArray)
        if (row.isSelect())
            ticked << row.filePath();
    // leftOut holds the found files whose owner could not be told; they are kept apart from the
    // listed rows for leavesOutUnknownFiles.
    m_sessionSelectArray = SessionSelection::listedSessions(found, m_sessionWeightArray);
    m_leftOut = SessionSelection::leftOut(found);
    for (SessionSelect &row : m_sessionSelectArray) {
        row.setClassName(m_className);
        row.setSubjectName(m_subjectName);
        row.setTeacherName(m_teacherName);
        // A row comes back ticked only if it can be read now and its file path was ticked before.
        // A file that has become unreadable loses its tick.
        row.setIsSelect(row.unreadable().isEmpty() && ticked.contains(row.filePath()));
    }
    lblSessionFolder->say(tr("The sessions cannot be shown: a folder of sessions cannot be read."), error);
    // With any folder error, Preview stays off until a later listing succeeds.
    btnPreview->setEnabled(error.isEmpty());
    fillTable();
}

void SessionSelectController::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The folder may answer again when the teacher comes back to the window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && lblSessionFolder->saysSomething())
        listSessions();
}

QString SessionSelectController::unreadableText(const SessionSelect &row)
{
    return tr("Cannot be read: %1").arg(row.unreadable());
}

void SessionSelectController::fillTable()
{
    m_filling = true;
    // Spans set for unreadable rows by an earlier fill would otherwise stay on rows that may now
    // hold a readable session.
    tableSession->clearSpans();
    tableSession->setRowCount(int(m_sessionSelectArray.size()));
    const auto cell = [](const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        auto *it = new QTableWidgetItem(text);
        it->setTextAlignment(align);
        return it;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int r = 0; r < m_sessionSelectArray.size(); ++r) {
        const SessionSelect &s = m_sessionSelectArray.at(r);
        auto *check = new QTableWidgetItem;
        // Setting the items fires itemChanged; m_filling makes the handler in the constructor
        // ignore it.
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        check->setCheckState(s.isSelect() ? Qt::Checked : Qt::Unchecked);
        tableSession->setItem(r, 0, check);
        if (!s.unreadable().isEmpty()) {
            // As the Report window shows such a file: its name and why, in red across the row.
            check->setFlags(Qt::ItemIsSelectable);
            check->setData(Qt::CheckStateRole, QVariant());
            tableSession->setItem(r, 1, cell(s.session()));
            tableSession->setItem(r, 2, cell(unreadableText(s)));
            // Empty items are placed in columns 3 onward so that the colour and tooltip loop below
            // finds an item in every column.
            for (int c = 3; c < tableSession->columnCount(); ++c)
                tableSession->setItem(r, c, cell(QString()));
            // The span covers columns 2 through 6 (seven columns minus two gives five), so the
            // reason runs across Date to Average.
            tableSession->setSpan(r, 2, 1, tableSession->columnCount() - 2);
            for (int c = 0; c < tableSession->columnCount(); ++c) {
                tableSession->item(r, c)->setForeground(QColor(0xB0, 0x00, 0x00));
                tableSession->item(r, c)->setToolTip(QStringLiteral("%1\n%2").arg(s.filePath(), unreadableText(s)));
            }
            continue;
        }
        tableSession->setItem(r, 1, cell(s.session()));
        tableSession->setItem(r, 2, cell(s.date()));
        tableSession->setItem(r, 3, cell(s.type()));
        tableSession->setItem(r, 4, cell(QString::number(s.points()), right));
        tableSession->setItem(r, 5, cell(QString::number(s.totalStudents()), right));
        // The average is shown with one decimal.
        tableSession->setItem(r, 6, cell(PrintfNumber::fixed(double(s.avg()), 1), right));
    }
    m_filling = false;
}

void SessionSelectController::setTicked(int row, bool ticked)
{
    // Only a readable row is changed. The check state set here fires itemChanged, and the
    // constructor's handler copies it into m_sessionSelectArray.
    if (m_sessionSelectArray.value(row).unreadable().isEmpty())
        tableSession->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void SessionSelectController::doPreview()
{
    // Order matters: folder errors first, then unreadable sessions (which may re-list), then what
    // SessionSelection::missingFor reports, then the question about files of unknown owner. Each
    // step stops Preview on its own.
    if (lblSessionFolder->saysSomething()) {
        PollixAlert::show(this, QStringLiteral("Pollix"), lblSessionFolder->text());
        return;
    }
    if (refuseUnreadable())
        return;
    if (const std::optional<QString> missing = SessionSelection::missingFor(m_sessionSelectArray, m_sessionWeightArray)) {
        PollixAlert::show(this, QStringLiteral("Pollix"), *missing);
        return;
    }
    if (!leavesOutUnknownFiles())
        return;
    {
        // The report is given this window twice. It lives only inside this block, so it is gone
        // before the ticks are cleared below.
        CreateSubjectGradeReportController grade(this, this);
        // The ticks stay, so that Preview reads the sessions again once the disk answers.
        if (!grade.unreadable().isEmpty()) {
            PollixAlert::show(this, QStringLiteral("Pollix"), tr("These sessions could not be read:"), {tr("OK")},
                              PollixAlert::listed(grade.unreadable()) + QStringLiteral("\n\n") +
                                  tr("No course grade was made: without them it would rate the students wrongly. "
                                     "Press Preview again once the disk or share answers, or untick them."));
            return;
        }
        // The ticks are cleared only after the report window has closed. A return above keeps
        // them.
        DialogHooks::runModal(&grade);
    }
    // The teacher ticks afresh for the next course grade.
    for (SessionSelect &row : m_sessionSelectArray)
        row.setIsSelect(false);
    fillTable();
}

bool SessionSelectController::refuseUnreadable()
{
    // The check reads m_sessionSelectArray each time it is called.
    const auto anyUnreadable = [this] {
        return std::any_of(m_sessionSelectArray.cbegin(), m_sessionSelectArray.cend(),
                           [](const SessionSelect &row) { return !row.unreadable().isEmpty(); });
    };
    // With nothing unreadable and no file of unknown owner, no fresh disk read is made.
    if (!anyUnreadable() && m_leftOut.isEmpty())
        return false;
    // The teacher may have mended the files since they were listed.
    listSessions();
    // A folder error in the new listing stops Preview here, before unreadable rows are gathered.
    if (lblSessionFolder->saysSomething()) {
        PollixAlert::show(this, QStringLiteral("Pollix"), lblSessionFolder->text());
        return true;
    }
    QStringList unread;
    for (const SessionSelect &row : m_sessionSelectArray)
        if (!row.unreadable().isEmpty())
            unread << QStringLiteral("%1: %2").arg(row.filePath(), row.unreadable());
    // If the re-listing made every row readable, Preview goes on. Any remaining left-out files are
    // then asked about by leavesOutUnknownFiles.
    if (unread.isEmpty())
        return false;
    PollixAlert::show(this, QStringLiteral("Pollix"), tr("These sessions could not be read:"), {tr("OK")},
                      PollixAlert::listed(unread) + QStringLiteral("\n\n") +
                          tr("No course grade was made: they are sessions of this class in this period, and "
                             "without them the grade would rate the students wrongly. Make the files readable again, "
                             "or delete them in the Report window's list of sessions, then press Preview again."));
    return true;
}

bool SessionSelectController::leavesOutUnknownFiles()
{
    // An empty m_leftOut passes at once. For example, told {a} and now left out {a, b}: the
    // question comes back and names both files.
    if (std::all_of(m_leftOut.cbegin(), m_leftOut.cend(), [this](const QString &file) { return m_leftOutTold.contains(file); }))
        return true;
    const bool one = m_leftOut.size() == 1;
    const QString text = one ? tr("This file could not be read, so whose session it is cannot be told:")
                             : tr("These files could not be read, so whose sessions they are cannot be told:");
    const QString left = one ? tr("The course grade is made without it. If it is a session of this course grade, go back, "
                                  "make it readable again or delete it in the Report window's list of sessions, then "
                                  "press Preview again.")
                             : tr("The course grade is made without them. If one is a session of this course grade, go "
                                  "back, make it readable again or delete it in the Report window's list of sessions, "
                                  "then press Preview again.");
    const int answer = PollixAlert::askWithWayBack(this, QStringLiteral("Pollix"), text,
                                                   {one ? tr("Leave It Out") : tr("Leave Them Out"), tr("Go Back")},
                                                   PollixAlert::listed(m_leftOut) + QStringLiteral("\n\n") + left,
                                                   PollixAlert::Default::LeavesAsIs);
    // Index 0 is the leave-out button; Go Back or closing the alert returns false.
    if (answer != 0)
        return false;
    // The stored list is replaced, not added to, so it always matches the last listing that was
    // agreed to.
    m_leftOutTold = m_leftOut;
    return true;
}

void SessionSelectController::doClose()
{
    done(0);
}

GradebookReportSource SessionSelectController::reportSource() const
{
    // The head texts and lists are copies of this window's fields.
    GradebookReportSource source;
    source.subjectGrade = m_subjectGrade;
    source.className = m_className;
    source.subjectName = m_subjectName;
    source.teacherName = m_teacherName;
    source.weightTitle = m_weightTitle;
    source.letterTitle = m_letterTitle;
    source.period = m_periodEntity;
    source.sessionWeightArray = m_sessionWeightArray;
    source.conversionLetterArray = m_conversionLetterArray;
    // Only ticked rows go in, in table order; unreadable rows never carry a tick.
    for (const SessionSelect &row : m_sessionSelectArray)
        if (row.isSelect())
            source.tickedSessions << row;
    return source;
}

TickedSessionScores SessionSelectController::readTickedScores(QWidget *progressParent) const
{
    const GradebookReportSource source = reportSource();
    TickedSessionScores scores;
    // The read runs under a progress dialog over progressParent, and it always reports success
    // back to that dialog.
    ProgressControl::runWithProgress(progressParent, [&](const ProgressControl::Progress &progress) {
        scores = TickedSessionScores::read(source.tickedSessions, progress);
        return true;
    });
    return scores;
}
