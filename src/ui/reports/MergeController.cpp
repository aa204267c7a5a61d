/*
 * Joins the sessions chosen in the Report window into one new session. The constructor builds the
 * widgets. awakeFromNib then fills the top table with the parent's selected rows, and fills the
 * one-row bottom table with the first row's class, subject, teacher and type, today's date and a
 * name cell to type in. Each edit of that cell is copied into m_result, and a non-blank name is
 * what makes the EditHold ask before leaving. merge reads every source and checks the chosen kind
 * and that nothing is lost. It then writes the new session, reads it back and, when asked, deletes
 * the sources in one store transaction, before refreshing the parent and closing.
 */
#include "MergeController.h"

#include "ReportController.h"
#include "SessionFormParts.h"

#include "core/engine/EndOfRunSave.h"
#include "core/reports/SessionMerge.h"
#include "core/store/DataManager.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/StoreTransaction.h"
#include "core/store/TovFastQuizXmlDatabase.h"
#include "core/store/TovQuizXmlDatabase.h"
#include "platform/base/Log.h"
#include "ui/controls/EditHold.h"
#include "ui/controls/PollixAlert.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Columns of both tables: the row field each shows.
enum Column { ColSession, ColTitle, ColClass, ColSubject, ColTeacher, ColType, ColDate, ColumnCount };

// The captions follow the Column enum's order, which field also keys on, so a column added to one
// needs the other two changed with it.
QStringList headers()
{
    return {QObject::tr("Session"), QObject::tr("Test Title"), QObject::tr("Class"), QObject::tr("Subject"),
            QObject::tr("Teacher"), QObject::tr("Type"), QObject::tr("Date")};
}

// Any column that is not one of the first six, ColDate included, yields the date; the fill loops
// stop below ColumnCount, so nothing past ColDate is asked for.
QString field(const ReportTable1Element &row, int column)
{
    switch (column) {
    case ColSession:
        return row.session();
    case ColTitle:
        return row.testTitle();
    case ColClass:
        return row.className();
    case ColSubject:
        return row.subjectName();
    case ColTeacher:
        return row.teacherName();
    case ColType:
        return row.type();
    default:
        return row.date();
    }
}

// Escape in the name cell ends the typing and keeps it, as leaving the cell does: the name is
// the teacher's work, and a way out of the window then asks about it.
class KeepTypingCell : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The Cancel key (Escape) commits first, so the typed text goes through the model and
    // itemChanged copies it into m_result before the editor closes. Returning true keeps the key
    // from the base filter, whose Escape closes the editor without committing.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

// Widths are set for the first six columns only; Date keeps the width the shared table gives it.
QTableWidget *table(QWidget *parent, const char *name)
{
    QTableWidget *t = SessionFormParts::table(parent, name, headers());
    const int widths[] = {170, 130, 100, 100, 110, 90};
    for (int c = 0; c < 6; ++c)
        t->setColumnWidth(c, widths[c]);
    return t;
}
} // namespace

MergeController::MergeController(ReportController *parent) : QDialog(parent), m_parent(parent)
{
    setObjectName(QStringLiteral("Merge"));
    buildInterface();
    awakeFromNib();
}

void MergeController::buildInterface()
{
    setWindowTitle(tr("Merge Sessions"));
    table1 = table(this, "table1");
    table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // MultiSelection lets a click toggle one row without dropping the rest; the selection is only
    // shown, as merge takes every row of m_table1Array whatever is selected.
    table1->setSelectionMode(QAbstractItemView::MultiSelection);
    table2 = table(this, "table2");
    table2->setItemDelegate(new KeepTypingCell(table2));
    // Tall enough for the header, the single row and a 6-pixel margin, so the result table shows
    // its one row without scrolling.
    table2->setFixedHeight(table2->horizontalHeader()->sizeHint().height() + table2->verticalHeader()->defaultSectionSize() + 6);
    matrixMegeType = new QWidget(this);
    matrixMegeType->setObjectName(QStringLiteral("matrixMegeType"));
    radioByQuestions = new QRadioButton(tr("By questions (one class, several papers)"), matrixMegeType);
    radioByQuestions->setObjectName(QStringLiteral("radioByQuestions"));
    radioByClasses = new QRadioButton(tr("By classes (one paper, several classes)"), matrixMegeType);
    radioByClasses->setObjectName(QStringLiteral("radioByClasses"));
    radioByQuestions->setChecked(true);
    auto *choices = new QHBoxLayout(matrixMegeType);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->addWidget(radioByQuestions);
    choices->addWidget(radioByClasses);
    choices->addStretch();
    box = new QCheckBox(tr("Delete the source sessions after merging"), this);
    box->setObjectName(QStringLiteral("box"));
    btnSave = new QPushButton(tr("Merge"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Without auto-default, Enter while typing the name presses neither Merge nor Close.
    for (QPushButton *b : {btnSave, btnClose})
        b->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &MergeController::doSave);
    connect(btnClose, &QPushButton::clicked, this, &MergeController::doClose);
    // Only the name is the teacher's to type; the rest comes from the first session.
    connect(table2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Fires for any item change; the signal blocker in awakeFromNib keeps the first fill from
        // landing here, so only the teacher's typing sets the name.
        if (item && item->row() == 0 && item->column() == ColSession)
            m_result.setSession(item->text());
    });

    // A name typed is a merge set up: no way out drops it unasked.
    m_hold = new EditHold(this, [this] { return !m_result.session().trimmed().isEmpty(); }, [this] {
        // A Yes here calls merge(true), which skips merge's own confirmation because the teacher
        // has just answered one.
        return EditHold::askSave(this, tr("Pollix"), tr("Do you want to save the changes?"), {tr("Yes"), tr("No")},
                                 [this] { return merge(true); });
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(box);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Sessions to merge:"), this));
    layout->addWidget(table1, 1);
    layout->addWidget(matrixMegeType);
    layout->addWidget(new QLabel(tr("New session (type its name):"), this));
    layout->addWidget(table2);
    layout->addLayout(buttons);
    resize(900, 420);
}

void MergeController::awakeFromNib()
{
    // Without a parent the list stays empty and m_result gets only the date below.
    if (m_parent)
        m_table1Array = m_parent->selectedRows();
    if (!m_table1Array.isEmpty()) {
        const ReportTable1Element &first = m_table1Array.first();
        m_result.setType(first.type());
        m_result.setClassName(first.className());
        m_result.setSubjectName(first.subjectName());
        m_result.setTeacherName(first.teacherName());
    }
    // Today's day in the yyyy-MM-dd form that ReportController::widenDateRange parses after a
    // merge.
    m_result.setDate(GlobalFunctions::currentDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
    table1->setRowCount(int(m_table1Array.size()));
    for (int r = 0; r < m_table1Array.size(); ++r)
        for (int c = 0; c < ColumnCount; ++c)
            table1->setItem(r, c, new QTableWidgetItem(field(m_table1Array.at(r), c)));
    table1->selectAll();
    const QSignalBlocker block(table2);
    table2->setRowCount(1);
    for (int c = 0; c < ColumnCount; ++c) {
        auto *item = new QTableWidgetItem(field(m_result, c));
        // Only the name cell stays editable; the other cells show what the merge copies from the
        // first source.
        if (c != ColSession)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        table2->setItem(0, c, item);
    }
    table2->setCurrentCell(0, ColSession);
    // The name editor opens at once, so the teacher can type without a click.
    table2->editItem(table2->item(0, ColSession));
}

// Returns the index of the pressed button, 0 being the first; merge's confirmation treats anything
// but 0 as No.
int MergeController::alert(const QString &text, const QStringList &buttons, const QString &informative)
{
    return SessionFormParts::alert(this, text, buttons, informative);
}

bool MergeController::doSave()
{
    return merge(false);
}

// Each refusal shows an alert and returns false before anything is written: blank name, unreadable
// source, kind refused, question declined, or a merge that would lose data. Only after all of them
// does the write run.
bool MergeController::merge(bool asked)
{
    const QString name = m_result.session();
    if (name.trimmed().isEmpty()) {
        alert(tr("Please input the new Session Title ."), {tr("Yes")});
        return false;
    }
    // Each session from its own file: imported sessions may share an ID.
    QList<SessionMerge::Source> sources;
    for (const ReportTable1Element &row : m_table1Array) {
        // As stored: the activity stays its code.
        std::optional<QuizEntity> quiz;
        EndOfRunSave::Refusal refusal;
        // On failure heldWork fills refusal, whose informative text becomes the alert's detail.
        if (!heldWork(&refusal, [&](QString *why) {
                quiz = TovQuizXmlDatabase().getQuizInfoAll(row.filePath(), why);
                // why may be null; when the reader gave no reason, the path is paired with a plain
                // one, e.g. "/s/a.xml: cannot be read".
                if (!quiz && why)
                    *why = QStringLiteral("%1: %2").arg(row.filePath(), why->isEmpty() ? tr("cannot be read") : *why);
                return quiz.has_value();
            })) {
            alert(tr("The session could not be read."), {}, PollixAlert::sentences(refusal.informativeText));
            return false;
        }
        // Title and class come from the listed row, the content from the file just read.
        sources.append({row.testTitle(), row.className(), *quiz});
    }
    const SessionMerge::Kind kind = radioByClasses->isChecked() ? SessionMerge::Kind::ByClasses : SessionMerge::Kind::ByQuestions;
    // A non-empty text means the sources do not fit the chosen kind; it is shown as it stands.
    const QString refusal = SessionMerge::refusal(kind, sources);
    if (!refusal.isEmpty()) {
        alert(refusal);
        return false;
    }
    // asked is true only from the leave question, which has already confirmed.
    if (!asked && alert(tr("Are you sure you want to merge these sessions ?"), {tr("Yes"), tr("No")}) != 0)
        return false;
    QuizEntity merged = SessionMerge::merge(kind, sources, name, GlobalFunctions::currentTimeDesp());
    // Nothing is written that would not keep every student's answers and points.
    const QString loss = SessionMerge::lossOf(kind, sources, merged);
    // lossOf compares the merged result with the sources; any text it gives stops the merge before
    // the transaction.
    if (!loss.isEmpty()) {
        PollixLog(QStringLiteral("Merge of %1 refused: %2").arg(name, loss));
        alert(tr("The sessions could not be merged."), {}, loss);
        return false;
    }
    // The merged session and the removal of its sources are one change: cut short, it must
    // neither lose the sources' answers nor keep them twice.
    EndOfRunSave::Refusal failed;
    // The write, its read-back and the deletions go to runAsOne together with the shared fast
    // index, under heldWork so a failure words its reason in failed.
    const bool saved = heldWork(&failed, [&](QString *error) {
        return StoreTransaction::runAsOne(
        [&](QString *failure) {
            // Fills m_mergedPath with the file written, which the read-back and the saved-to
            // notice use.
            if (!TovQuizXmlDatabase().addQuizWithName(name, merged, &m_mergedPath, failure))
                return false;
            // The sources go only when the new file holds what was merged.
            const std::optional<QuizEntity> written = TovQuizXmlDatabase().getQuizInfoAll(m_mergedPath);
            if (!written || !SessionMerge::sameContent(*written, merged)) {
                PollixLog(QStringLiteral("The merged session %1 does not read back as written").arg(m_mergedPath));
                *failure = tr("The written file does not read back.");
                return false;
            }
            // Source files are removed only inside the transaction and only after the read-back
            // matched.
            if (box->isChecked())
                for (const ReportTable1Element &row : m_table1Array)
                    TovQuizXmlDatabase().deleteQuizWithName(row.filePath());
            return true;
        },
        error, TovFastQuizXmlDatabase::sharedFastQuiz());
    });
    if (!saved) {
        PollixLog(QStringLiteral("Failed to write the merged session %1: %2").arg(name, failed.informativeText));
        alert(tr("The merged session could not be saved."), {}, PollixAlert::sentences(failed.informativeText));
        return false;
    }
    SessionFormParts::sayWhereSaved(this, m_mergedPath);
    if (m_parent) {
        // Widening the pickers to the merge's date first keeps the new session inside the range
        // that refresh1 then lists.
        m_parent->widenDateRange(m_result.date());
        m_parent->refresh1();
    }
    // done(0) closes with the same code as Close; the Report window rebuilds its list after the
    // dialog whatever it returns.
    done(0);
    return true;
}

// Static, so it touches no dialog state; the two texts name what is held and how to go on when
// saveHeldWork reports a failure.
bool MergeController::heldWork(EndOfRunSave::Refusal *refusal, const std::function<bool(QString *why)> &step)
{
    // A share gone is told as every save over one is, with the way on that keeps this window.
    return EndOfRunSave::saveHeldWork(tr("the merge set up in this window"), tr("press Merge again"), step, refusal);
}

void MergeController::doClose()
{
    // Leaving goes through m_hold, so a typed name gets the save question set up in buildInterface
    // before the window closes.
    m_hold->leave(0);
}

void MergeController::reject()
{
    // Reached by Escape and the close box once the hold let the window go.
    done(0);
}
