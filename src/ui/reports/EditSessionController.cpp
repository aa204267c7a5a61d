/*
 * Runs a modal editor for one stored quiz session. The constructor loads the row's XML file into
 * m_quiz and builds two tabs that show the same session header; awakeFromNib then copies the
 * questions and students into m_questionArray and m_studentArray and fills the tables. The
 * Questions tab edits each question's type, correct answer, option count, points, level, text and
 * standard, and the Students tab shows and edits one selected student's answers across all
 * questions. Every accepted edit passes through markChanged, which does nothing while m_filling is
 * set, so the code's own filling never enables Save. doSave checks the rows, builds the saved
 * session from m_quiz and the edited arrays, rewrites the opened file, reads it back and refreshes
 * the parent report list; doClose asks before dropping unsaved edits.
 */
#include "EditSessionController.h"

#include "ReportController.h"
#include "SessionFormParts.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/base/PrintfNumber.h"
#include "core/reports/AnswerTextRules.h"
#include "core/reports/SessionEdit.h"
#include "core/roster/RosterRecords.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovQuizXmlDatabase.h"
#include "platform/disk/FileVersions.h"
#include "platform/base/Log.h"
#include "ui/authoring/StandardController.h"
#include "ui/controls/ColumnFit.h"
#include "ui/controls/DialogHooks.h"
#include "ui/controls/EditHold.h"
#include "ui/controls/LimitedCellDelegate.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/ScreenFit.h"
#include "ui/controls/TovLabel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using Kind = AnswerTextRules::Kind;
// Limits for the session name field and for question text. QPlainTextEdit has no maximum length,
// so the question text limit is enforced by truncating in the textChanged handler.
constexpr int kSessionNameLength = 80;
constexpr int kQuestionTextLength = 255;
// Inclusive range for a question's points; questionEdited restores the stored value for anything
// outside it, for example 0 or 251.
constexpr int kMinPoint = 1;
constexpr int kMaxPoint = 250;

// Creates a cell item. Read-only cells have the editable flag cleared, so the AllEditTriggers set
// on the question tables cannot open an editor in them. The table owns the item once setItem is
// called.
QTableWidgetItem *item(const QString &text, bool editable)
{
    auto *i = new QTableWidgetItem(text);
    if (!editable)
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

// Builds a table through the shared form parts and sets each row to the font height plus 12
// pixels.
QTableWidget *table(QWidget *parent, const char *name, const QStringList &headers)
{
    QTableWidget *t = SessionFormParts::table(parent, name, headers);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 12);
    return t;
}

// Read-only line edit for header values the form shows but never edits, such as totals, class and
// average.
QLineEdit *shownField(QWidget *parent, const char *name)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(QLatin1String(name));
    f->setReadOnly(true);
    return f;
}
} // namespace

// m_hostType comes from the caller when given, otherwise from the running app's device type, and
// is -1 when neither exists. It later chooses which question types, option counts and answer
// lengths are offered.
EditSessionController::EditSessionController(int actNo, ReportController *parent, const ReportTable1Element &row,
                                             std::optional<int> hostType)
    : QDialog(parent), m_curActNo(actNo), m_actID(row.strID()), m_filePath(row.filePath()), m_parent(parent)
{
    setObjectName(QStringLiteral("EditSession"));
    const Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    m_hostType = hostType.value_or(app ? app->currentDeviceType() : -1);
    // The file of the row, not whichever file carries its ID; its activity kept as the stored
    // code, which scores the answers and is written back.
    pugi::xml_document doc;
    // A failed load leaves m_quiz untouched and m_loadError set; the widgets are still built and
    // filled from that session.
    m_loaded = GlobalFunctions::loadXmlFile(m_filePath, doc, &m_loadError);
    // A points-only root is refused because this editor works on full question and answer data.
    if (m_loaded && TovQuizXmlDatabase::isPointsOnlyRoot(doc.document_element())) {
        m_loaded = false;
        m_loadError = QStringLiteral("%1 holds points only").arg(m_filePath);
    }
    if (m_loaded) {
        TovQuizXmlDatabase::readFullSession(doc.document_element(), m_quiz);
        // The creation time as stored, so that a rewrite keeps the session's place in the list.
        const QString created = GlobalFunctions::getValueByTagName(QStringLiteral("DateCreated"), doc.document_element());
        // Only a creation text of at least 19 characters replaces the date; shorter or empty text
        // keeps the date readFullSession set.
        if (created.size() >= 19)
            m_quiz.setDate(GlobalFunctions::timeStampFromStandardText(created));
    }
    setWindowTitle(tr("Edit Session"));
    tabView = new QTabWidget(this);
    tabView->setObjectName(QStringLiteral("tabView"));
    // Both tabs are built before awakeFromNib, which uses every widget pointer that buildTab
    // assigns.
    tabView->addTab(buildTab(1), tr("Questions"));
    tabView->addTab(buildTab(2), tr("Students"));
    btnSave = new QPushButton(tr("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSaveClose = new QPushButton(tr("Save and Close"), this);
    btnSaveClose->setObjectName(QStringLiteral("btnSaveClose"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Auto-default is off so that Enter in a cell or line edit does not click Save or Close.
    for (QPushButton *b : {btnSave, btnSaveClose, btnClose})
        b->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &EditSessionController::doSave);
    connect(btnSaveClose, &QPushButton::clicked, this, &EditSessionController::doSaveClose);
    connect(btnClose, &QPushButton::clicked, this, &EditSessionController::doClose);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnSaveClose);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabView);
    layout->addLayout(buttons);
    ScreenFit::resize(this, 1000, 700);
    // Filling comes last; awakeFromNib ends by disabling both Save buttons and clearing
    // m_hasChanged, so the dialog opens with nothing to save.
    awakeFromNib();
}

EditSessionController::~EditSessionController() = default;

// Creates one tab's page: tab 1 gets the question editor and tab 2 the student and answer view,
// and both get the same header grid. The header widgets go into the member slots of the given tab,
// so this must be called once with 1 and once with 2 before awakeFromNib.
QWidget *EditSessionController::buildTab(int tab)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tab%1").arg(tab));
    // Joins a base name and the tab number, for example "cboType" with tab 2 gives "cboType2".
    const auto name = [tab](const char *base) { return QStringLiteral("%1%2").arg(QLatin1String(base)).arg(tab).toLatin1(); };
    auto *session = new QLineEdit(page);
    session->setObjectName(QString::fromLatin1(name("textSession")));
    session->setMaxLength(kSessionNameLength);
    auto *type = new MyComboBox(page);
    type->setObjectName(QString::fromLatin1(name("cboType")));
    type->setEditable(false);
    auto *subject = new MyComboBox(page);
    subject->setObjectName(QString::fromLatin1(name("cboSubject")));
    subject->setEditable(false);
    auto *date = new QDateEdit(page);
    date->setObjectName(QString::fromLatin1(name("dateActDate")));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The date is shown only; doSave never reads it.
    date->setEnabled(false);
    QLineEdit *total = shownField(page, tab == 1 ? "textTotalPoints1" : "textTotalPoints2");
    QLineEdit *klass = shownField(page, tab == 1 ? "textClass1" : "textClass2");
    QLineEdit *avg = shownField(page, tab == 1 ? "textAvgPoints1" : "textAvgPoints2");
    QLineEdit *students = shownField(page, tab == 1 ? "textTotalStudent1" : "textTotalStudent2");

    auto *grid = new QGridLayout;
    const auto place = [grid, page](int row, int column, const QString &caption, QWidget *control) {
        SessionFormParts::place(grid, page, row, column, caption, control);
    };
    place(0, 0, tr("Session Name:"), session);
    place(0, 1, tr("Session Type:"), type);
    place(0, 2, tr("Date:"), date);
    place(0, 3, tr("Total Points:"), total);
    place(1, 0, tr("Class:"), klass);
    place(1, 1, tr("Subject:"), subject);
    place(1, 2, tr("Average Points:"), avg);
    place(1, 3, tr("Total Students:"), students);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 1);
    grid->setColumnStretch(7, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);

    if (tab == 1) {
        textSession1 = session;
        cboType1 = type;
        cboSubject1 = subject;
        dateActDate1 = date;
        textTotalPoints1 = total;
        textClass1 = klass;
        textAvgPoints1 = avg;
        textTotalStudent1 = students;
        tableQuestion1 = table(page, "tableQuestion1",
                               {tr("No."), tr("Type"), tr("Correct Answer"), tr("Options"), tr("Points"), tr("Level"),
                                tr("Question")});
        // Widths for the first six columns; the last column, Question, keeps the table's default
        // sizing.
        const int widths[] = {44, 150, 130, 70, 60, 100};
        for (int c = 0; c < 6; ++c)
            tableQuestion1->setColumnWidth(c, widths[c]);
        // The delegate asks for a length per cell: the correct answer takes its row's answerLimit,
        // options and points take 3, and every other column gets 0.
        tableQuestion1->setItemDelegate(new LimitedCellDelegate(
            [this](const QModelIndex &index) {
                switch (index.column()) {
                case ColCorrectAnswer: return answerLimit(index.row());
                case ColOptions:
                case ColPoint: return 3;
                default: return 0;
                }
            },
            tableQuestion1));
        tableQuestion1->setEditTriggers(QAbstractItemView::AllEditTriggers);
        textQuestionTitle1 = new QPlainTextEdit(page);
        textQuestionTitle1->setObjectName(QStringLiteral("textQuestionTitle1"));
        textQuestionTitle1->setMaximumHeight(80);
        textStandard1 = new QPlainTextEdit(page);
        textStandard1->setObjectName(QStringLiteral("textStandard1"));
        textStandard1->setReadOnly(true);
        textStandard1->setMaximumHeight(48);
        btnStandard = new QPushButton(tr("Standard..."), page);
        btnStandard->setObjectName(QStringLiteral("btnStandard"));
        btnStandard->setAutoDefault(false);
        btnStandard->setEnabled(false);
        auto *detail = new QGridLayout;
        auto *questionLabel = new TovLabel(tr("Question:"), page);
        auto *standardLabel = new TovLabel(tr("Standard:"), page);
        detail->addWidget(questionLabel, 0, 0, Qt::AlignTop | Qt::AlignRight);
        detail->addWidget(textQuestionTitle1, 0, 1, 1, 2);
        detail->addWidget(standardLabel, 1, 0, Qt::AlignTop | Qt::AlignRight);
        detail->addWidget(textStandard1, 1, 1);
        detail->addWidget(btnStandard, 1, 2, Qt::AlignTop);
        layout->addWidget(tableQuestion1, 1);
        layout->addLayout(detail);
        connect(tableQuestion1, &QTableWidget::itemChanged, this, &EditSessionController::questionEdited);
        connect(tableQuestion1, &QTableWidget::itemSelectionChanged, this, &EditSessionController::questionSelected);
        // Question text is edited in the box below the table and copied into the row's record and
        // into the Question cells of both tables. questionSelected raises m_filling while it loads
        // the box, so loading a row is not taken as an edit.
        connect(textQuestionTitle1, &QPlainTextEdit::textChanged, this, [this] {
            const int row = tableQuestion1->currentRow();
            if (m_filling || row < 0 || row >= m_questionArray.size())
                return;
            QString text = textQuestionTitle1->toPlainText();
            // Text over 255 characters is cut back in the box itself with its signals blocked, so
            // this setPlainText does not run the handler again; the cursor moves to the end so
            // typing continues after the kept text.
            if (text.size() > kQuestionTextLength) {
                text.truncate(kQuestionTextLength);
                const QSignalBlocker block(textQuestionTitle1);
                textQuestionTitle1->setPlainText(text);
                textQuestionTitle1->moveCursor(QTextCursor::End);
            }
            m_questionArray[row].setQuestion(text);
            // Blocking the table keeps this setText from reaching questionEdited.
            const QSignalBlocker block(tableQuestion1);
            tableQuestion1->item(row, ColQuestion)->setText(text);
            // Tab 2 may have no item in that row, hence the null check.
            if (QTableWidgetItem *shown = tableQuestion2->item(row, Col2Question))
                shown->setText(text);
            markChanged();
        });
        connect(btnStandard, &QPushButton::clicked, this, &EditSessionController::doStandard);
    } else {
        textSession2 = session;
        cboType2 = type;
        cboSubject2 = subject;
        dateActDate2 = date;
        textTotalPoints2 = total;
        textClass2 = klass;
        textAvgPoints2 = avg;
        textTotalStudent2 = students;
        tableStudent2 = table(page, "tableStudent2", {tr("Student ID"), tr("Student Name")});
        // The student list only chooses whose answers are shown; answers are edited in the
        // question table beside it.
        tableStudent2->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Beside the questions: the IDs are read whole, the names take what is left.
        new ColumnFit(tableStudent2, {ColumnFit::Whole, 184});
        tableQuestion2 = table(page, "tableQuestion2", {tr("No."), tr("Question"), tr("Correct Answer"), tr("Answer")});
        tableQuestion2->setColumnWidth(0, 44);
        tableQuestion2->setColumnWidth(1, 330);
        tableQuestion2->setColumnWidth(2, 130);
        tableQuestion2->setEditTriggers(QAbstractItemView::AllEditTriggers);
        // A student's answer takes what the question's correct answer takes.
        tableQuestion2->setItemDelegateForColumn(
            Col2Answer, new LimitedCellDelegate([this](const QModelIndex &index) { return answerLimit(index.row()); },
                                                tableQuestion2));
        auto *split = new QSplitter(page);
        split->addWidget(tableStudent2);
        split->addWidget(tableQuestion2);
        split->setStretchFactor(1, 2);
        split->setSizes({300, 660});
        layout->addWidget(split, 1);
        connect(tableStudent2, &QTableWidget::itemSelectionChanged, this, &EditSessionController::studentSelected);
        connect(tableQuestion2, &QTableWidget::itemChanged, this, &EditSessionController::answerEdited);
    }
    return page;
}

// Copies the loaded session into the working arrays and every widget with m_filling set, so none
// of the filling reaches markChanged, and wires the mirroring between the two tabs' header fields.
// Each call adds connections, so it runs once, after both tabs exist.
void EditSessionController::awakeFromNib()
{
    m_filling = true;
    m_questionArray = SessionEdit::questionRows(m_quiz);
    m_studentArray = SessionEdit::studentRows(m_quiz);
    QStringList subjects = RosterRecords::subjectNames();
    QStringList types = ReportController::sessionTypeNames();
    // A session keeps a subject or type no longer in the lists.
    if (!m_quiz.subject().isEmpty() && !subjects.contains(m_quiz.subject()))
        subjects << m_quiz.subject();
    if (!m_quiz.sessionType().isEmpty() && !types.contains(m_quiz.sessionType()))
        types << m_quiz.sessionType();
    // Only the first 10 characters of the stored date text are parsed as yyyy-MM-dd; text that
    // does not parse gives an invalid QDate.
    const QDate day = QDate::fromString(m_quiz.dateText().left(10), QStringLiteral("yyyy-MM-dd"));
    for (int tab = 1; tab <= 2; ++tab) {
        MyComboBox *subject = tab == 1 ? cboSubject1 : cboSubject2;
        MyComboBox *type = tab == 1 ? cboType1 : cboType2;
        subject->addItems(subjects);
        // indexOf gives -1 for a session without a subject or type, and setCurrentIndex(-1) leaves
        // the box with no current item.
        subject->setCurrentIndex(subjects.indexOf(m_quiz.subject()));
        type->addItems(types);
        type->setCurrentIndex(types.indexOf(m_quiz.sessionType()));
        (tab == 1 ? textSession1 : textSession2)->setText(m_quiz.name());
        (tab == 1 ? dateActDate1 : dateActDate2)->setDate(day);
        (tab == 1 ? textTotalPoints1 : textTotalPoints2)->setText(m_quiz.totalMark().trimmed());
        (tab == 1 ? textTotalStudent1 : textTotalStudent2)->setText(QString::number(m_quiz.allStudents().size()));
        (tab == 1 ? textClass1 : textClass2)->setText(m_quiz.className());
    }
    // Each name, type and subject shows in both tabs.
    const auto mirrorText = [this](QLineEdit *from, QLineEdit *to) {
        // textEdited fires only for typing, not for setText, so copying into the other field does
        // not bounce back.
        connect(from, &QLineEdit::textEdited, this, [this, to](const QString &text) {
            to->setText(text);
            markChanged();
        });
    };
    mirrorText(textSession1, textSession2);
    mirrorText(textSession2, textSession1);
    // A name edited to nothing is told when the field is left, and the field keeps the focus
    // (and the edit) until it holds a name. A field the focus merely passed through says
    // nothing, however empty: a session stored without a name is told about at Save. Leaving
    // because the window closes or the other tab is shown says nothing either.
    for (QLineEdit *field : {textSession1, textSession2}) {
        const int tab = field == textSession1 ? 0 : 1;
        connect(field, &QLineEdit::editingFinished, this, [this, field, tab] {
            // isModified is set by typing and cleared below once the field holds a non-blank name,
            // so focus passing through an untouched or already good field returns here.
            if (!field->isModified())
                return;
            if (!field->text().trimmed().isEmpty()) {
                field->setModified(false);
                return;
            }
            // tab is the page index holding the field (0 or 1), compared with the page now shown.
            if (isVisible() && tabView->currentIndex() == tab) {
                alert(tr("Session Name required."));
                field->setFocus();
            }
        });
    }
    const auto mirrorBox = [this](MyComboBox *from, MyComboBox *to) {
        // The other box is changed with its signals blocked, so only the box the user touched runs
        // markChanged.
        connect(from, &QComboBox::currentIndexChanged, this, [this, to](int index) {
            const QSignalBlocker block(to);
            to->setCurrentIndex(index);
            markChanged();
        });
    };
    mirrorBox(cboType1, cboType2);
    mirrorBox(cboType2, cboType1);
    mirrorBox(cboSubject1, cboSubject2);
    mirrorBox(cboSubject2, cboSubject1);

    fillQuestionTable();
    {
        // Student rows are filled with signals blocked so that studentSelected does not run before
        // the answer table exists.
        const QSignalBlocker block(tableStudent2);
        tableStudent2->setRowCount(int(m_studentArray.size()));
        for (int r = 0; r < m_studentArray.size(); ++r) {
            tableStudent2->setItem(r, 0, item(m_studentArray.at(r).stuID(), false));
            tableStudent2->setItem(r, 1, item(m_studentArray.at(r).str(), false));
        }
    }
    fillQuestionTable2();
    m_filling = false;
    // The average is computed once m_filling is cleared; it never calls markChanged.
    calculateAvgPoint();
    if (!m_questionArray.isEmpty()) {
        // Selecting row 0 of tab 1 fires questionSelected, which loads the question text and
        // standard boxes.
        tableQuestion1->selectRow(0);
        tableQuestion2->selectRow(0);
    }
    // Called directly because no student is selected yet: with no selection every Answer cell is
    // empty and read-only.
    studentSelected();
    // Any signal that fired after m_filling was cleared is discarded here, so the dialog opens
    // unchanged.
    btnSave->setEnabled(false);
    btnSaveClose->setEnabled(false);
    m_hasChanged = false;
}

// Answer length allowed for a row's question, from its type name, option count and host type; 0
// for a row outside the question array.
int EditSessionController::answerLimit(int row) const
{
    if (row < 0 || row >= m_questionArray.size())
        return 0;
    const ActionDetail &q = m_questionArray.at(row);
    return AnswerTextRules::editAnswerLength(AnswerTextRules::kindOfName(q.quMode()), q.numOfOptions(), m_hostType);
}

// Type and level live in combo boxes set as cell widgets, not in items; qobject_cast returns null
// when the cell holds no combo box.
QComboBox *EditSessionController::modeBox(int r) const
{
    return qobject_cast<QComboBox *>(tableQuestion1->cellWidget(r, ColMode));
}

QComboBox *EditSessionController::levelBox(int r) const
{
    return qobject_cast<QComboBox *>(tableQuestion1->cellWidget(r, ColLevel));
}

// Rewrites the item cells of one question row from m_questionArray with table signals blocked, so
// questionEdited can call it without running again. New items replace any typed text that was not
// stored. The type and level combo widgets are left as they are.
void EditSessionController::setRowCells(int r)
{
    const QSignalBlocker block(tableQuestion1);
    const ActionDetail &q = m_questionArray.at(r);
    tableQuestion1->setItem(r, ColNo, item(QString::number(q.actQuNo()), false));
    tableQuestion1->setItem(r, ColCorrectAnswer, item(q.correctAnswer(), true));
    tableQuestion1->setItem(r, ColOptions, item(QString::number(q.numOfOptions()), true));
    tableQuestion1->setItem(r, ColPoint, item(QString::number(q.point()), true));
    tableQuestion1->setItem(r, ColQuestion, item(q.question(), false));
}

// Builds every row of the question table, with a type combo and a level combo in each. A stored
// type missing from the host's list is appended so the row still shows it.
void EditSessionController::fillQuestionTable()
{
    const QSignalBlocker block(tableQuestion1);
    tableQuestion1->setRowCount(int(m_questionArray.size()));
    const QStringList types = AnswerTextRules::editTypeNames(m_hostType);
    for (int r = 0; r < m_questionArray.size(); ++r) {
        setRowCells(r);
        auto *mode = new QComboBox;
        mode->setObjectName(QStringLiteral("table1ModeCell"));
        mode->addItems(types);
        if (!types.contains(m_questionArray.at(r).quMode()))
            mode->addItem(m_questionArray.at(r).quMode());
        // The current text is set before the connect, so the initial choice does not run
        // modeChosen.
        mode->setCurrentText(m_questionArray.at(r).quMode());
        // The row index is captured by value; the rows are created only here and in this order, so
        // r stays the row the box sits in.
        connect(mode, &QComboBox::currentTextChanged, this, [this, r](const QString &name) { modeChosen(r, name); });
        tableQuestion1->setCellWidget(r, ColMode, mode);
        auto *level = new QComboBox;
        level->setObjectName(QStringLiteral("cboCellLevel"));
        level->addItems(SessionEdit::levelNames());
        level->setCurrentText(m_questionArray.at(r).quLevel());
        connect(level, &QComboBox::currentTextChanged, this, [this, r](const QString &name) { levelChosen(r, name); });
        tableQuestion1->setCellWidget(r, ColLevel, level);
    }
}

// Tab 2 numbers its rows from 1 by position, not by the stored question number, and starts with
// empty Answer cells that studentSelected replaces.
void EditSessionController::fillQuestionTable2()
{
    const QSignalBlocker block(tableQuestion2);
    tableQuestion2->setRowCount(int(m_questionArray.size()));
    for (int r = 0; r < m_questionArray.size(); ++r) {
        const ActionDetail &q = m_questionArray.at(r);
        tableQuestion2->setItem(r, Col2No, item(QString::number(r + 1), false));
        tableQuestion2->setItem(r, Col2Question, item(q.question(), false));
        tableQuestion2->setItem(r, Col2CorrectAnswer, item(q.correctAnswer(), false));
        tableQuestion2->setItem(r, Col2Answer, item(QString(), false));
    }
}

int EditSessionController::alert(const QString &text, const QStringList &buttons, const QString &informative)
{
    return SessionFormParts::alert(this, text, buttons, informative);
}

// Records an unsaved edit and enables both Save buttons; ignored while m_filling is set, so the
// code's own widget updates never count as edits.
void EditSessionController::markChanged()
{
    if (m_filling)
        return;
    m_hasChanged = true;
    btnSave->setEnabled(true);
    btnSaveClose->setEnabled(true);
}

// Reopens the editor on a refused cell from the event loop rather than inside the itemChanged
// handler that refused it. The table is the timer's context, so the call is dropped if the table
// is destroyed first, and a cell that no longer exists is skipped.
void EditSessionController::reopen(QTableWidget *t, int row, int column)
{
    QTimer::singleShot(0, t, [t, row, column] {
        if (QTableWidgetItem *cell = t->item(row, column)) {
            t->setCurrentItem(cell);
            t->editItem(cell);
        }
    });
}

// Checks an edit in the correct-answer, options or points cell of one row. A refused value is put
// back with signals blocked, the reason is shown when there is one, and the cell reopens. An
// accepted value is stored, the correct answer is re-aligned to the type and option count, and
// both tables, the change flag and the average are refreshed. Example: options typed as 1 is below
// 2 and is silently reverted.
void EditSessionController::questionEdited(QTableWidgetItem *cell)
{
    if (m_filling || !cell)
        return;
    const int r = cell->row();
    if (r < 0 || r >= m_questionArray.size())
        return;
    ActionDetail &q = m_questionArray[r];
    const Kind kind = AnswerTextRules::kindOfName(q.quMode());
    const bool small = AnswerTextRules::isSmallFamily(m_hostType);
    const auto refuse = [&](const QString &why, const QString &old) {
        {
            const QSignalBlocker block(tableQuestion1);
            cell->setText(old);
        }
        if (!why.isEmpty())
            alert(why);
        reopen(tableQuestion1, r, cell->column());
    };
    switch (cell->column()) {
    case ColCorrectAnswer: {
        QString typed = cell->text();
        // typedRefusal may rewrite typed in place; a non-empty return is the message for refusing
        // it.
        const QString why = AnswerTextRules::typedRefusal(&typed, kind, q.numOfOptions(), small);
        if (!why.isEmpty())
            return refuse(why, q.correctAnswer());
        // What is stored is the accepted text as committed for the host family, which may differ
        // from what was typed.
        q.setCorrectAnswer(AnswerTextRules::committed(typed, small));
        break;
    }
    case ColOptions: {
        bool ok = false;
        const int n = cell->text().trimmed().toInt(&ok);
        // Options accept 2 up to the host's maximum; anything else, including text that is not a
        // number, reverts without a message.
        if (!ok || n < 2 || n > AnswerTextRules::editMaxOptions(m_hostType))
            return refuse(QString(), QString::number(q.numOfOptions()));
        q.setNumOfOptions(n);
        break;
    }
    case ColPoint: {
        bool ok = false;
        const int p = cell->text().trimmed().toInt(&ok);
        if (!ok || p < kMinPoint || p > kMaxPoint)
            return refuse(QString(), QString::number(q.point()));
        q.setPoint(p);
        break;
    }
    // Other columns never reach here as edits: number and question cells are read-only, and type
    // and level are combo widgets.
    default:
        return;
    }
    // The correct answer follows the row's type and option count (a lowered count drops letters).
    q.setCorrectAnswer(AnswerTextRules::aligned(q.correctAnswer(), kind, q.numOfOptions()));
    setRowCells(r);
    refreshQuestionAnswer(r);
    markChanged();
    calculateAvgPoint();
}

// Applies a type chosen in a row's combo box: the type name and every student answer's type number
// change, and judgeTypeChange adjusts the correct answer. A code other than 1 shows its judgement
// text and returns before the student answers, tab 2 and the average are refreshed, while the new
// type and correct answer stay stored and marked as changed.
void EditSessionController::modeChosen(int r, const QString &name)
{
    if (m_filling || r < 0 || r >= m_questionArray.size())
        return;
    ActionDetail &q = m_questionArray[r];
    q.setQuMode(name);
    const Kind kind = AnswerTextRules::kindOfName(name);
    for (SingleColumnString &cell : q.studentAnswerArray())
        cell.setQuModeNo(AnswerTextRules::reportTypeNo(name));
    QString correct = q.correctAnswer();
    const int code = AnswerTextRules::judgeTypeChange(&correct, kind, q.numOfOptions());
    q.setCorrectAnswer(correct);
    setRowCells(r);
    markChanged();
    if (code != 1) {
        alert(AnswerTextRules::judgementText(code));
        return;
    }
    refreshQuestionAnswer(r);
    refreshQuestionStudentAnswers(r);
    studentSelected();
    calculateAvgPoint();
}

// The level plays no part in answers or the average, so only the record and the change flag are
// updated.
void EditSessionController::levelChosen(int r, const QString &name)
{
    if (m_filling || r < 0 || r >= m_questionArray.size())
        return;
    m_questionArray[r].setQuLevel(name);
    markChanged();
}

// Copies a row's correct answer into tab 2 with signals blocked so answerEdited does not run.
void EditSessionController::refreshQuestionAnswer(int r)
{
    const QSignalBlocker block(tableQuestion2);
    if (QTableWidgetItem *cell = tableQuestion2->item(r, Col2CorrectAnswer))
        cell->setText(m_questionArray.at(r).correctAnswer());
}

// Reshapes every stored student answer of the row for its current type; tab 2 shows the result
// only when studentSelected reloads it.
void EditSessionController::refreshQuestionStudentAnswers(int r)
{
    ActionDetail &q = m_questionArray[r];
    const Kind kind = AnswerTextRules::kindOfName(q.quMode());
    for (SingleColumnString &cell : q.studentAnswerArray())
        cell.setStr(AnswerTextRules::studentAnswerAfterTypeChange(cell.str(), kind));
}

// Loads the current question's text and standard into the boxes below the table, or clears and
// locks them when no row is current. m_filling is raised around the loads so the textChanged
// handler ignores them.
void EditSessionController::questionSelected()
{
    const int r = tableQuestion1->currentRow();
    const bool selected = r >= 0 && r < m_questionArray.size();
    textQuestionTitle1->setReadOnly(!selected);
    btnStandard->setEnabled(selected);
    m_filling = true;
    textQuestionTitle1->setPlainText(selected ? m_questionArray.at(r).question() : QString());
    textStandard1->setPlainText(selected ? m_questionArray.at(r).standard() : QString());
    m_filling = false;
}

// Rebuilds tab 2's Answer column for the first selected student, matching each question's stored
// answers by student ID. With no selection every cell is empty and read-only, so answers can only
// be edited for a chosen student.
void EditSessionController::studentSelected()
{
    const QList<QTableWidgetItem *> chosen = tableStudent2->selectedItems();
    const int s = chosen.isEmpty() ? -1 : chosen.first()->row();
    const QString id = s >= 0 && s < m_studentArray.size() ? m_studentArray.at(s).stuID() : QString();
    const QSignalBlocker block(tableQuestion2);
    for (int r = 0; r < m_questionArray.size(); ++r) {
        QString answer;
        if (s >= 0)
            for (const SingleColumnString &cell : m_questionArray.at(r).studentAnswerArray())
                if (cell.stuID() == id) {
                    answer = cell.str();
                    break;
                }
        QTableWidgetItem *cell = item(answer, s >= 0);
        tableQuestion2->setItem(r, Col2Answer, cell);
    }
}

// Stores an answer typed in tab 2 for the selected student. The text is normalised for the
// question's type and written back to the cell; markChanged runs only when the student already has
// an answer entry in that question. The average is recalculated either way.
void EditSessionController::answerEdited(QTableWidgetItem *cell)
{
    if (m_filling || !cell || cell->column() != Col2Answer)
        return;
    const QList<QTableWidgetItem *> chosen = tableStudent2->selectedItems();
    const int r = cell->row();
    if (chosen.isEmpty() || r < 0 || r >= m_questionArray.size())
        return;
    // value() returns a default record for an out-of-range row, giving an empty ID that matches no
    // answer.
    const QString id = m_studentArray.value(chosen.first()->row()).stuID();
    ActionDetail &q = m_questionArray[r];
    const QString answer = AnswerTextRules::studentAnswer(cell->text(), AnswerTextRules::kindOfName(q.quMode()));
    for (SingleColumnString &a : q.studentAnswerArray())
        if (a.stuID() == id) {
            a.setStr(answer);
            const QSignalBlocker block(tableQuestion2);
            cell->setText(answer);
            markChanged();
            break;
        }
    calculateAvgPoint();
}

// Average over all students computed from the edited questions and shown with one decimal. Tab 2
// gets tab 1's formatted text parsed and formatted again, so both tabs show the same figure.
void EditSessionController::calculateAvgPoint()
{
    const float avg = SessionEdit::averagePoints(m_quiz.actionType(), m_questionArray, int(m_quiz.allStudents().size()));
    textAvgPoints1->setText(PrintfNumber::fixed(double(avg), 1));
    textAvgPoints2->setText(PrintfNumber::fixed(double(textAvgPoints1->text().toFloat()), 1));
}

// Opens the standard picker on the current question's code; a non-empty title chosen replaces both
// the standard title and the code. markChanged runs even when nothing was chosen.
void EditSessionController::doStandard()
{
    const int r = tableQuestion1->currentRow();
    if (r < 0 || r >= m_questionArray.size())
        return;
    StandardController picker(this);
    picker.setStandardName(m_questionArray.at(r).code());
    DialogHooks::runModal(&picker);
    if (!picker.standardTitleSelected().isEmpty()) {
        m_questionArray[r].setStandard(picker.standardTitleSelected());
        m_questionArray[r].setCode(picker.standardNameSelected());
        m_filling = true;
        textStandard1->setPlainText(picker.standardTitleSelected());
        m_filling = false;
    }
    markChanged();
}

// Checks, writes and confirms a save. A blank name is refused; SessionEdit::refusal can name the
// first bad row, which is then selected. The saved session is built from m_quiz and the edited
// arrays with tab 1's name, type and subject, written and read back, and only then does m_quiz
// take the saved value. m_shouldClose tells doSaveClose and askToSave whether the window may
// close; the return is true only after a confirmed write.
bool EditSessionController::doSave()
{
    const QString name = textSession1->text();
    if (name.trimmed().isEmpty()) {
        alert(tr("Please enter the Session Name"), {tr("Ok")});
        return false;
    }
    int refused = -1;
    const QString why = SessionEdit::refusal(m_questionArray, &refused);
    if (!why.isEmpty()) {
        alert(why);
        m_shouldClose = false;
        if (refused >= 0)
            tableQuestion1->selectRow(refused);
        return false;
    }
    const QuizEntity saved =
        SessionEdit::saved(m_quiz, m_questionArray, name, cboType1->currentText(), cboSubject1->currentText(), m_hostType);
    QString error;
    // Always the file the editor was opened on.
    if (!TovQuizXmlDatabase().upDataQuizForReport(m_filePath, saved, &error)
        || !TovQuizXmlDatabase().readsBackAs(m_filePath, saved, &error)) {
        PollixLog(QStringLiteral("Failed to rewrite the session %1: %2").arg(m_filePath, error));
        // The error text decides whether the file was changed by another program since it was
        // read.
        const bool changedElsewhere = FileVersions::isChangedText(error);
        // The list shows the other program's version of the session, as the store now holds it.
        if (changedElsewhere && m_parent) {
            m_parent->refresh1();
            m_parent->selectArray1ByFilePath(m_filePath);
        }
        alert(tr("The session could not be saved."), {},
              PollixAlert::refusedSave(error, tr("Close this window and open the session again to see the other program's "
                                                 "version; your changes stay in this window until you close it.")));
        m_shouldClose = false;
        return false;
    }
    // After a confirmed write the rows are redrawn from the arrays and tab 2 is rebuilt, which
    // re-reads the selected student's answers.
    m_quiz = saved;
    for (int r = 0; r < m_questionArray.size(); ++r)
        setRowCells(r);
    fillQuestionTable2();
    studentSelected();
    m_hasChanged = false;
    btnSave->setEnabled(false);
    btnSaveClose->setEnabled(false);
    m_shouldClose = true;
    // The report list reloads and the saved file is selected again.
    if (m_parent) {
        m_parent->refresh1();
        m_parent->selectArray1ByFilePath(m_filePath);
    }
    SessionFormParts::sayWhereSaved(this, m_filePath);
    return true;
}

// Closes only when the save left m_shouldClose true and the name is not blank; otherwise the
// window stays open with its edits. After a good save m_hasChanged is false, so doClose closes
// without asking.
void EditSessionController::doSaveClose()
{
    doSave();
    if (!textSession1->text().trimmed().isEmpty() && m_shouldClose)
        doClose();
}

// Asks whether to save before closing and returns true only when EditHold answers Leave, clearing
// m_hasChanged then. The save callback counts as success only if doSave returned true and left
// m_shouldClose set.
bool EditSessionController::askToSave()
{
    // A save refused by a check keeps the window and its edits.
    const EditHold::Answer answer = EditHold::askSave(this, tr("Pollix"), tr("Do you want to save the changes to contents?"),
                                                      {tr("Yes"), tr("No")}, [this] { return doSave() && m_shouldClose; });
    if (answer != EditHold::Answer::Leave)
        return false;
    m_hasChanged = false;
    return true;
}

void EditSessionController::doClose()
{
    // An open cell editor is passed to EditHold::commitOpenCell before m_hasChanged is read.
    EditHold::commitOpenCell(this);
    if (m_hasChanged && !askToSave())
        return;
    // Closes with result 0 whether or not a save happened.
    done(0);
}

// Escape and the window's close button both call reject, so they get the same save prompt as
// Close.
void EditSessionController::reject()
{
    doClose();
}
