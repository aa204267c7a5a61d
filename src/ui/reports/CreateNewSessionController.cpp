/*
 * A dialog for entering a session by hand. One tab holds a full form of questions, correct answers
 * and per-student answers; the other holds a points-only form run by CreateNewSessionPointsForm.
 * Choosing a class loads its students into m_tableArray and gives every question in
 * m_questionArray a blank answer for each student. The question combo picks which ActionDetail the
 * fields and the table show and edit, through shownDetail. Typed answers pass through
 * AnswerTextRules for the question's kind and option count, and changed() marks the form dirty
 * unless m_filling is set while fields are filled from code. Save checks the input, builds a
 * QuizEntity with ManualSession, writes it with TovQuizXmlDatabase and keeps it only if it reads
 * back as entered; an EditHold asks about unsaved input in either form before the window goes.
 */
#include "CreateNewSessionController.h"

#include "CreateNewSessionPointsForm.h"
#include "ReportController.h"
#include "SessionFormParts.h"

#include "core/base/CommonFunc.h"
#include "core/app/Orvenda_AppDelegate.h"
#include "core/gradebook/GradebookSettingRules.h"
#include "core/reports/AnswerTextRules.h"
#include "core/reports/ManualSession.h"
#include "core/reports/StudentIdOrder.h"
#include "core/roster/RosterRecords.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovQuizXmlDatabase.h"
#include "platform/base/Log.h"
#include "ui/authoring/StandardController.h"
#include "ui/controls/EditHold.h"
#include "ui/controls/FieldLeave.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/LimitedCellDelegate.h"
#include "ui/controls/DialogHooks.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/PMResolutionFormatter.h"
#include "ui/controls/ScreenFit.h"
#include "ui/controls/TabSwitchGate.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
using Kind = AnswerTextRules::Kind;

constexpr int kDefaultPoint = 10;
constexpr int kDefaultNumOfOptions = 2; // the position of "4" in the option counts
constexpr int kDefaultDifficultyLevel = 0;
// Longest question text kept; the question text handler truncates anything past it.
constexpr int kMaxQuestionText = 230;
// Table columns are 0 for the student ID, 1 for the name and 2 for the editable answer.
constexpr int kAnswerColumn = 2;
// The total-question combo offers the counts 1 through this number.
constexpr int kQuestionCounts = 100;
} // namespace

// The device type falls back to the application's current device, or -1 when there is no app
// delegate. It must be set before buildInterface, because buildFullForm reads it for the answer
// length limit.
CreateNewSessionController::CreateNewSessionController(ReportController *parent, std::optional<int> deviceType)
    : QDialog(parent), m_parent(parent)
{
    setObjectName(QStringLiteral("CreateNewSession"));
    const Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    m_deviceType = deviceType.value_or(app ? app->currentDeviceType() : -1);
    // Widgets are created first and filled afterwards, since awakeFromNib fills the combos and
    // table that buildInterface creates.
    buildInterface();
    awakeFromNib();
}

CreateNewSessionController::~CreateNewSessionController() = default;

// ---- Interface ----

void CreateNewSessionController::buildInterface()
{
    setWindowTitle(tr("New Session"));
    tabForms = new QTabWidget(this);
    tabForms->setObjectName(QStringLiteral("tabForms"));
    tabForms->addTab(buildFullForm(), tr("Questions and Answers"));
    m_points = new CreateNewSessionPointsForm(this);
    tabForms->addTab(m_points->buildPointsForm(), tr("Points Only"));
    // Showing the points form leaves the name field being typed in: its check holds the switch.
    new TabSwitchGate(tabForms, [this](int) {
        return tabForms->currentIndex() != 0 || !textSession->hasFocus() || sessionNameMayBeLeft();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabForms);
    ScreenFit::resize(this, 980, 720);
}

QWidget *CreateNewSessionController::buildFullForm()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("fullForm"));
    textSession = SessionFormParts::lineEdit(page, "textSession");
    textSession->setMaxLength(100);
    textTestTitle = SessionFormParts::lineEdit(page, "textTestTitle");
    textTestTitle->setMaxLength(100);
    cboType = SessionFormParts::comboBox(page, "cboType");
    cboClass = SessionFormParts::comboBox(page, "cboClass");
    cboSubject = SessionFormParts::comboBox(page, "cboSubject");
    cboTeacher = SessionFormParts::comboBox(page, "cboTeacher");
    dateActDate = SessionFormParts::datePicker(page, "dateActDate");
    cboTotalQuestion = SessionFormParts::comboBox(page, "cboTotalQuestion");
    cboQuestion = SessionFormParts::comboBox(page, "cboQuestion");
    cboQuestionMode = SessionFormParts::comboBox(page, "cboQuestionMode");
    cboQuestionMode->setMinimumContentsLength(14);
    cboNumOfOptions = SessionFormParts::comboBox(page, "cboNumOfOptions");
    cboDifficultyLevel = SessionFormParts::comboBox(page, "cboDifficultyLevel");
    textCorrectAnswer = SessionFormParts::lineEdit(page, "textCorrectAnswer");
    textPoint = SessionFormParts::lineEdit(page, "textPoint");
    textQuestion = new QPlainTextEdit(page);
    textQuestion->setObjectName(QStringLiteral("textQuestion"));
    textStandard = new QPlainTextEdit(page);
    textStandard->setObjectName(QStringLiteral("textStandard"));
    textStandard->setMaximumHeight(48);
    textQuestion->setMaximumHeight(72);
    btnStandard = SessionFormParts::button(page, "btnStandard", tr("Standard..."));
    textTotalStudents = SessionFormParts::lineEdit(page, "textTotalStudents");
    textTotalStudents->setReadOnly(true);
    // The third header is the answer column, matching kAnswerColumn.
    tableView = SessionFormParts::entryTable(page, "tableView", {tr("Student ID"), tr("Student Name"), tr("Answer")});
    btnPre = SessionFormParts::button(page, "btnPre", tr("Previous"));
    btnNext = SessionFormParts::button(page, "btnNext", tr("Next"));
    // Shows why the chosen class file could not be read; saveFullForm alerts with its text.
    lblClassFile = new FolderNote(QStringLiteral("lblClassFile"), page);
    btnSave1 = SessionFormParts::button(page, "btnSave1", tr("Save"));
    btnClose1 = SessionFormParts::button(page, "btnClose1", tr("Close"));

    auto *header = new QGroupBox(tr("Session"), page);
    auto *grid = new QGridLayout(header);
    const auto place = [grid, header](int row, int column, const QString &caption, QWidget *control) {
        SessionFormParts::place(grid, header, row, column, caption, control);
    };
    place(0, 0, tr("Session Name:"), textSession);
    place(0, 1, tr("Test Title:"), textTestTitle);
    place(0, 2, tr("Date:"), dateActDate);
    place(1, 0, tr("Class:"), cboClass);
    place(1, 1, tr("Subject:"), cboSubject);
    place(1, 2, tr("Teacher:"), cboTeacher);
    place(2, 0, tr("Session Type:"), cboType);
    place(2, 1, tr("Total Questions:"), cboTotalQuestion);
    place(2, 2, tr("Total Students:"), textTotalStudents);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 1);

    auto *questionBox = new QGroupBox(tr("Question"), page);
    auto *q = new QGridLayout(questionBox);
    const auto placeQ = [q, questionBox](int row, int column, const QString &caption, QWidget *control, int span = 1) {
        SessionFormParts::place(q, questionBox, row, column, caption, control, span);
    };
    placeQ(0, 0, tr("Question:"), cboQuestion);
    placeQ(0, 1, tr("Type:"), cboQuestionMode);
    placeQ(0, 2, tr("Options:"), cboNumOfOptions);
    placeQ(1, 0, tr("Difficulty:"), cboDifficultyLevel);
    placeQ(1, 1, tr("Correct Answer:"), textCorrectAnswer);
    placeQ(1, 2, tr("Points:"), textPoint);
    placeQ(2, 0, tr("Text:"), textQuestion, 5);
    // The standard text spans four columns so btnStandard fits in column 5 of the same row.
    placeQ(3, 0, tr("Standard:"), textStandard, 4);
    q->addWidget(btnStandard, 3, 5);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPre);
    buttons->addWidget(btnNext);
    buttons->addStretch();
    buttons->addWidget(btnSave1);
    buttons->addWidget(btnClose1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(header);
    layout->addWidget(questionBox);
    layout->addWidget(lblClassFile);
    layout->addWidget(tableView, 1);
    layout->addLayout(buttons);

    auto *points = new PMResolutionFormatter(textPoint);
    points->setDigitWithMaxNumAndMixNum(250, 1);
    points->attachTo(textPoint);
    // The correct answer and the students' answers take what the receiver's keypads can send.
    const int limit = AnswerTextRules::entryAnswerLength(m_deviceType);
    // A non-positive limit leaves the correct-answer field without a length cap. The same value
    // goes to the answer column's delegate for every row.
    if (limit > 0)
        textCorrectAnswer->setMaxLength(limit);
    tableView->setItemDelegateForColumn(
        kAnswerColumn, new LimitedCellDelegate([limit](const QModelIndex &) { return limit; }, tableView));

    connect(cboClass, &QComboBox::currentIndexChanged, this, &CreateNewSessionController::classSelected);
    connect(cboTotalQuestion, &QComboBox::currentIndexChanged, this, &CreateNewSessionController::totalSelected);
    connect(cboQuestion, &QComboBox::currentIndexChanged, this, &CreateNewSessionController::showQuestion);
    connect(cboQuestionMode, &QComboBox::currentIndexChanged, this, &CreateNewSessionController::typeSelected);
    connect(cboNumOfOptions, &QComboBox::currentIndexChanged, this, &CreateNewSessionController::optionsSelected);
    connect(cboDifficultyLevel, &QComboBox::currentIndexChanged, this, &CreateNewSessionController::levelSelected);
    // Session type, subject and teacher only mark the form changed, through otherSelected.
    for (MyComboBox *box : {cboType, cboSubject, cboTeacher})
        connect(box, &QComboBox::currentIndexChanged, this, &CreateNewSessionController::otherSelected);
    connect(dateActDate, &QDateEdit::dateChanged, this, &CreateNewSessionController::doDateChange);
    connect(textCorrectAnswer, &QLineEdit::textEdited, this, &CreateNewSessionController::correctAnswerTyped);
    connect(textCorrectAnswer, &QLineEdit::editingFinished, this, &CreateNewSessionController::correctAnswerEnded);
    // Points are stored on the shown question as an integer. The empty-array check is needed
    // because shownDetail indexes the array.
    connect(textPoint, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_questionArray.isEmpty())
            shownDetail().setPoint(GlobalFunctions::intValue(text));
        changed();
    });
    connect(textSession, &QLineEdit::textEdited, this, &CreateNewSessionController::changed);
    m_nameLeave = new FieldLeave(textSession);
    connect(m_nameLeave, &FieldLeave::left, this, &CreateNewSessionController::sessionNameEnded);
    connect(textTestTitle, &QLineEdit::textEdited, this, &CreateNewSessionController::changed);
    // Skipped while m_filling, so showing a question neither writes its own text back nor marks
    // the form changed. Over-long text is cut to kMaxQuestionText with the edit's signals blocked,
    // so setPlainText does not re-enter this handler, and the cursor goes back to the end.
    connect(textQuestion, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || m_questionArray.isEmpty())
            return;
        QString text = textQuestion->toPlainText();
        if (text.size() > kMaxQuestionText) {
            text.truncate(kMaxQuestionText);
            const QSignalBlocker block(textQuestion);
            textQuestion->setPlainText(text);
            textQuestion->moveCursor(QTextCursor::End);
        }
        shownDetail().setQuestion(text);
        changed();
    });
    // Same guard as the question text, so filling the standard from code stores nothing.
    connect(textStandard, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || m_questionArray.isEmpty())
            return;
        shownDetail().setStandard(textStandard->toPlainText());
        changed();
    });
    connect(tableView, &QTableWidget::itemChanged, this, &CreateNewSessionController::answerEdited);
    // A click anywhere in a row opens that row's answer cell for editing.
    connect(tableView, &QTableWidget::cellClicked, this, [this](int row) {
        if (QTableWidgetItem *item = tableView->item(row, kAnswerColumn))
            tableView->editItem(item);
    });
    connect(btnStandard, &QPushButton::clicked, this, &CreateNewSessionController::doStandard);
    connect(btnPre, &QPushButton::clicked, this, &CreateNewSessionController::doPre);
    connect(btnNext, &QPushButton::clicked, this, &CreateNewSessionController::doNext);
    connect(btnSave1, &QPushButton::clicked, this, &CreateNewSessionController::doSave);
    connect(btnClose1, &QPushButton::clicked, this, &CreateNewSessionController::doClose);
    // The hold treats the window as dirty when either form has changes, and asks askBeforeLeaving
    // before letting it go.
    if (!m_hold)
        m_hold = new EditHold(
            this, [this] { return m_isChanged || m_points->hasChange(); }, [this] { return askBeforeLeaving(); });
    return page;
}

void CreateNewSessionController::awakeFromNib()
{
    btnPre->setEnabled(false);
    btnNext->setEnabled(false);
    SessionFormParts::fillBox(cboSubject, RosterRecords::subjectNames());
    SessionFormParts::fillBox(cboTeacher, RosterRecords::teacherNames());
    {
        // Signals are blocked so setting today's date does not reach doDateChange and mark the
        // form changed.
        const QSignalBlocker block(dateActDate);
        dateActDate->setDate(SessionFormParts::today());
    }
    const QStringList sessionTypes = ReportController::sessionTypeNames();
    SessionFormParts::fillBox(cboType, sessionTypes);
    {
        const QSignalBlocker block(cboType);
        cboType->setCurrentIndex(ManualSession::defaultSessionType(sessionTypes));
    }
    QStringList options;
    // Option counts run from 2 up to the receiver's maximum; for a maximum of 5 the list is 2, 3,
    // 4, 5, and kDefaultNumOfOptions selects "4".
    for (int n = 2; n <= AnswerTextRules::entryMaxOptions(m_deviceType); ++n)
        options << QString::number(n);
    SessionFormParts::fillBox(cboNumOfOptions, options);
    {
        const QSignalBlocker block(cboNumOfOptions);
        cboNumOfOptions->setCurrentIndex(kDefaultNumOfOptions);
    }
    SessionFormParts::fillBox(cboDifficultyLevel, ManualSession::levelNames());
    QStringList counts;
    for (int n = 1; n <= kQuestionCounts; ++n)
        counts << QString::number(n);
    SessionFormParts::fillBox(cboTotalQuestion, counts);
    // Called directly so the question list matches the first count before any class is loaded.
    // With index 0 it does not mark the form changed.
    totalSelected(0);
    SessionFormParts::fillBox(cboClass, RosterRecords::classNames());
    // Kept so otherSelected can tell whether the class differs from the one chosen at setup.
    m_lastSelectedIndex = cboClass->currentIndex();
    // Loads the first class's students and gives every question already created an answer slot for
    // each of them.
    classSelected(cboClass->currentIndex());
    showQuestion(0);
    {
        // Default correct answer and points are shown with signals blocked, so the handlers
        // neither store them nor mark a change.
        const QSignalBlocker a(textCorrectAnswer), b(textPoint);
        textCorrectAnswer->setText(AnswerTextRules::noAnswer());
        textPoint->setText(QString::number(kDefaultPoint));
    }
    const QStringList types = AnswerTextRules::entryTypeNames(m_deviceType);
    // Without a receiver every question is a single answer: shown, but not to be chosen.
    SessionFormParts::fillBox(cboQuestionMode,
                              types.isEmpty() ? QStringList{AnswerTextRules::nameOfKind(Kind::Single)} : types);
    cboQuestionMode->setEnabled(!types.isEmpty());
    m_points->setUpPointsForm();
    // Setup ran handlers that call offerSave and set m_isChanged, so both are reset here.
    // m_classHasChange is set so that a later class switch asks first.
    btnSave1->setEnabled(false);
    bntSave->setEnabled(false);
    m_isChanged = false;
    m_classHasChange = true;
}

// ---- Full form ----

int CreateNewSessionController::shownQuestion() const
{
    // Clamps the combo index into the question range: with 3 questions, index 5 gives 2 and index
    // -1 gives 0.
    return qBound(0, cboQuestion->currentIndex(), int(m_questionArray.size()) - 1);
}

ActionDetail &CreateNewSessionController::shownDetail()
{
    // Returns a reference into m_questionArray; every caller checks that the array is not empty
    // first.
    return m_questionArray[shownQuestion()];
}

// Enables Save whenever the class file was read, whether or not m_isChanged is set. Most handlers
// call it first, so any choice in the form offers Save.
void CreateNewSessionController::offerSave()
{
    // Answers entered for a class whose students could not be read would be saved for none of them.
    btnSave1->setEnabled(m_classUnreadable.isEmpty());
}

// Changes made while fields are filled from code are not counted.
void CreateNewSessionController::changed()
{
    if (m_filling)
        return;
    m_isChanged = true;
    offerSave();
}

int CreateNewSessionController::alert(const QString &text, const QStringList &buttons, const QString &title,
                                      const QString &informative, PollixAlert::Default byDefault)
{
    return SessionFormParts::alert(this, text, buttons, informative, title, byDefault);
}

// Replaces each question's answers with one blank entry per current student, keyed by student
// number and ID. This keeps the answers in step with the roster after a class change.
void CreateNewSessionController::emptyAnswersOfAllQuestions()
{
    for (ActionDetail &q : m_questionArray) {
        q.studentAnswerArray().clear();
        for (const StudentIdNameAnswer &row : m_tableArray) {
            SingleColumnString answer;
            answer.setNum(row.studentNo());
            answer.setStuID(row.studentID());
            q.studentAnswerArray().append(answer);
        }
    }
}

// Once m_classHasChange is set, every switch asks first, because switching wipes all answers.
// Button 0 is Yes; anything else puts the previous class back by name, with signals blocked so
// this handler does not run again.
void CreateNewSessionController::classSelected(int index)
{
    offerSave();
    if (m_classHasChange) {
        const int yes = alert(tr("If you switch to another Class, you will lose the input for current Class. Continue anyway?"),
                              {tr("Yes"), tr("No")}, {}, {}, PollixAlert::Default::LeavesAsIs);
        if (yes != 0) {
            const QSignalBlocker block(cboClass);
            cboClass->setCurrentIndex(cboClass->findText(m_curClass));
            return;
        }
        m_lastSelectedIndex = index;
    }
    m_isChanged = true;
    m_classHasChange = true;
    // An index of -1, from an empty class combo, gives an empty class name.
    m_curClass = index < 0 ? QString() : cboClass->itemText(index);
    const QList<StudentEntity> students = SessionFormParts::studentsOfClass(m_curClass, &m_classUnreadable);
    lblClassFile->sayClassFile(m_classUnreadable);
    // An unreadable class file leaves the table disabled and Save off.
    tableView->setEnabled(m_classUnreadable.isEmpty());
    offerSave();
    textTotalStudents->setText(QString::number(students.size()));
    m_tableArray.clear();
    for (const StudentEntity &s : students) {
        StudentIdNameAnswer row;
        row.setStudentNo(s.no());
        row.setStudentID(s.id());
        row.setStudentName(mergeFirstLastString(s.firstName(), s.lastName()));
        m_tableArray.append(row);
    }
    // Rows are ordered by student ID before the answer slots are rebuilt from them.
    sortByStudentId(m_tableArray);
    emptyAnswersOfAllQuestions();
    fillAnswerTable();
}

// Table signals are blocked so the setItem calls do not reach answerEdited. Answers from the shown
// question are copied into the rows whose student number matches. ID and name cells are fixed;
// only the answer cell is editable.
void CreateNewSessionController::fillAnswerTable()
{
    const QSignalBlocker block(tableView);
    tableView->setRowCount(int(m_tableArray.size()));
    const ActionDetail *shown = m_questionArray.isEmpty() ? nullptr : &m_questionArray.at(shownQuestion());
    for (int r = 0; r < m_tableArray.size(); ++r) {
        StudentIdNameAnswer &row = m_tableArray[r];
        if (shown)
            for (const SingleColumnString &answer : shown->studentAnswerArray())
                if (answer.num() == row.studentNo())
                    row.setAnswer(answer.str());
        tableView->setItem(r, 0, SessionFormParts::fixedItem(row.studentID()));
        tableView->setItem(r, 1, SessionFormParts::fixedItem(row.studentName()));
        tableView->setItem(r, kAnswerColumn, new QTableWidgetItem(row.answer()));
    }
}

// The count comes from the item text, so index 4 gives 5 questions.
void CreateNewSessionController::totalSelected(int index)
{
    offerSave();
    if (index < 0)
        return;
    const int n = cboTotalQuestion->itemText(index).toInt();
    // Lowering the count needs a Yes; on No the combo goes back to the current count with signals
    // blocked.
    if (n < m_curTotalQuestions) {
        if (alert(tr("Decreasing the number of questions will cause missing potential inputs, continue anyway?"),
                  {tr("Yes"), tr("No")}, {}, {}, PollixAlert::Default::LeavesAsIs)
            != 0) {
            const QSignalBlocker block(cboTotalQuestion);
            cboTotalQuestion->setCurrentIndex(cboTotalQuestion->findText(QString::number(m_curTotalQuestions)));
            return;
        }
        // If the shown question would be removed, the last kept one is shown instead: showing
        // question 8 and choosing 5 shows index 4.
        if (shownQuestion() + 1 > n) {
            const QSignalBlocker block(cboQuestion);
            cboQuestion->setCurrentIndex(n - 1);
            showQuestion(n - 1);
        }
        const QSignalBlocker block(cboQuestion);
        // Removal runs from the end so the earlier indices stay valid. Going from 10 to 5 removes
        // indices 9 down to 5.
        for (int i = m_curTotalQuestions - 1; i >= n; --i) {
            cboQuestion->removeItem(i);
            m_questionArray.removeAt(i);
        }
        m_curTotalQuestions = n;
    } else {
        const QSignalBlocker block(cboQuestion);
        // Adds questions numbered after the current count, each with a blank answer for every
        // listed student: going from 3 to 5 adds "4" and "5". An equal count adds nothing.
        for (int k = m_curTotalQuestions + 1; k <= n; ++k) {
            cboQuestion->addItem(QString::number(k));
            ActionDetail q;
            for (const StudentIdNameAnswer &row : m_tableArray) {
                SingleColumnString answer;
                answer.setNum(row.studentNo());
                answer.setStuID(row.studentID());
                q.studentAnswerArray().append(answer);
            }
            m_questionArray.append(q);
        }
        // The first fill leaves the question combo without a selection, so the first question is
        // selected.
        if (cboQuestion->currentIndex() < 0 && cboQuestion->count() > 0)
            cboQuestion->setCurrentIndex(0);
        // Index 0 is the count 1 set at setup, which is not counted as a change.
        if (index != 0)
            m_isChanged = true;
        m_curTotalQuestions = n;
    }
    updatePreNext();
}

void CreateNewSessionController::showQuestion(int index)
{
    offerSave();
    if (index < 0 || index >= m_questionArray.size())
        return;
    // A copy taken before the handlers below, which may rewrite the stored correct answer.
    const ActionDetail q = m_questionArray.at(index);
    {
        const QSignalBlocker a(cboQuestionMode), b(cboNumOfOptions), c(cboDifficultyLevel);
        if (cboQuestionMode->findText(q.quMode()) >= 0)
            cboQuestionMode->setCurrentIndex(cboQuestionMode->findText(q.quMode()));
        // A count not found in the list leaves the options combo without a selection.
        cboNumOfOptions->setCurrentIndex(cboNumOfOptions->findText(QString::number(q.numOfOptions())));
        // An unknown level falls back to the first entry.
        cboDifficultyLevel->setCurrentIndex(std::max(0, cboDifficultyLevel->findText(q.quLevel())));
    }
    // As if the teacher had chosen them.
    typeSelected(cboQuestionMode->currentIndex());
    optionsSelected(cboNumOfOptions->currentIndex());
    levelSelected(cboDifficultyLevel->currentIndex());
    // m_filling keeps the question and standard text handlers from storing or marking while the
    // fields are filled.
    m_filling = true;
    {
        const QSignalBlocker a(textCorrectAnswer), b(textPoint);
        // Read from the array, not from the copy, so a correct answer rewritten by typeSelected or
        // optionsSelected is shown.
        textCorrectAnswer->setText(m_questionArray.at(index).correctAnswer());
        textPoint->setText(QString::number(q.point()));
        textQuestion->setPlainText(q.question());
        textStandard->setPlainText(q.standard());
    }
    m_filling = false;
    fillAnswerTable();
    updatePreNext();
}

// Stores the type name on the shown question. The option count is editable only for single,
// multiple and other kinds.
void CreateNewSessionController::typeSelected(int index)
{
    offerSave();
    if (m_questionArray.isEmpty() || index < 0)
        return;
    ActionDetail &q = shownDetail();
    const QString name = cboQuestionMode->itemText(index);
    q.setQuMode(name);
    if (shownQuestion() != 0)
        changed();
    const Kind kind = AnswerTextRules::kindOfName(name);
    cboNumOfOptions->setEnabled(kind == Kind::Single || kind == Kind::Multiple || kind == Kind::Other);
    // The no-answer placeholder stays as it is, and so does any answer while step is moving
    // between questions. Otherwise afterEntryTypeChange converts the answer to the new kind and
    // alerts when it refuses.
    if (q.correctAnswer() == AnswerTextRules::noAnswer() || m_nResettingMyself > 0)
        return;
    bool refused = false;
    const QString correct = AnswerTextRules::afterEntryTypeChange(q.correctAnswer(), kind, q.numOfOptions(), &refused);
    if (refused)
        alert(AnswerTextRules::outOfRangeText());
    q.setCorrectAnswer(correct);
    const QSignalBlocker block(textCorrectAnswer);
    textCorrectAnswer->setText(correct);
}

void CreateNewSessionController::optionsSelected(int index)
{
    offerSave();
    if (m_questionArray.isEmpty() || index < 0)
        return;
    ActionDetail &q = shownDetail();
    const bool trueFalse = cboQuestionMode->currentText() == AnswerTextRules::nameOfKind(Kind::TrueFalse);
    // True/false questions always get 2 options, whatever the combo shows.
    q.setNumOfOptions(trueFalse ? 2 : cboNumOfOptions->itemText(index).toInt());
    if (index != kDefaultNumOfOptions)
        changed();
    // For multiple-answer questions the correct answer is trimmed to the new option count, unless
    // it is the placeholder or step is moving between questions.
    if (AnswerTextRules::kindOfName(q.quMode()) == Kind::Multiple && m_nResettingMyself == 0
        && textCorrectAnswer->text() != AnswerTextRules::noAnswer()) {
        const QSignalBlocker block(textCorrectAnswer);
        textCorrectAnswer->setText(AnswerTextRules::withinOptions(textCorrectAnswer->text(), q.numOfOptions()));
        q.setCorrectAnswer(textCorrectAnswer->text());
    }
}

void CreateNewSessionController::levelSelected(int index)
{
    offerSave();
    if (m_questionArray.isEmpty() || index < 0)
        return;
    shownDetail().setQuLevel(cboDifficultyLevel->itemText(index));
    if (index != kDefaultDifficultyLevel)
        changed();
}

// Marks the form changed only when the selected class differs from the index recorded at setup or
// at the last confirmed switch.
void CreateNewSessionController::otherSelected()
{
    offerSave();
    if (cboClass->currentIndex() != m_lastSelectedIndex)
        m_isChanged = true;
}

// With 3 questions, position 0 enables only Next, position 2 only Previous, and a single question
// enables neither.
void CreateNewSessionController::updatePreNext()
{
    const int t = m_curTotalQuestions, p = cboQuestion->currentIndex();
    btnPre->setEnabled(t > 1 && p > 0);
    btnNext->setEnabled(t > 1 && p < t - 1);
}

// The shown correct answer is settled and stored before moving. If it is refused, an alert is
// shown and the form stays on this question.
void CreateNewSessionController::step(int delta)
{
    if (m_questionArray.isEmpty())
        return;
    ActionDetail &q = shownDetail();
    bool refused = false;
    const QString r = AnswerTextRules::settle(q.correctAnswer(), AnswerTextRules::kindOfName(q.quMode()),
                                              q.numOfOptions(), &refused);
    q.setCorrectAnswer(r);
    {
        const QSignalBlocker block(textCorrectAnswer);
        textCorrectAnswer->setText(r);
    }
    if (refused) {
        alert(AnswerTextRules::outOfRangeText());
        return;
    }
    const int next = shownQuestion() + delta;
    if (next < 0 || next >= m_questionArray.size())
        return;
    // The counter stays raised while the combo change runs showQuestion, so the type and options
    // handlers do not rewrite the stored answers of the question moved to.
    ++m_nResettingMyself;
    cboQuestion->setCurrentIndex(next);
    --m_nResettingMyself;
}

void CreateNewSessionController::doNext()
{
    step(1);
}

void CreateNewSessionController::doPre()
{
    step(-1);
}

// Each keystroke is restricted by the question's kind and option count. The field is rewritten
// only when restriction changed the text, with signals blocked.
void CreateNewSessionController::correctAnswerTyped(const QString &text)
{
    if (m_questionArray.isEmpty())
        return;
    ActionDetail &q = shownDetail();
    const QString r = AnswerTextRules::restriction(text, AnswerTextRules::kindOfName(q.quMode()), q.numOfOptions());
    if (r != text) {
        const QSignalBlocker block(textCorrectAnswer);
        textCorrectAnswer->setText(r);
    }
    q.setCorrectAnswer(r);
    changed();
}

// When editing ends, the full settle check runs, unless the text is the no-answer placeholder.
void CreateNewSessionController::correctAnswerEnded()
{
    if (m_questionArray.isEmpty())
        return;
    ActionDetail &q = shownDetail();
    QString text = textCorrectAnswer->text();
    if (text != AnswerTextRules::noAnswer()) {
        bool refused = false;
        text = AnswerTextRules::settle(text, AnswerTextRules::kindOfName(q.quMode()), q.numOfOptions(), &refused);
        const QSignalBlocker block(textCorrectAnswer);
        textCorrectAnswer->setText(text);
        if (refused)
            alert(AnswerTextRules::outOfRangeText());
    }
    q.setCorrectAnswer(text);
}

// Only answer-column cells within the roster are handled. The restricted answer goes into the row
// and into the shown question's entry for that student number. The cell is rewritten with table
// signals blocked so this handler is not re-entered.
void CreateNewSessionController::answerEdited(QTableWidgetItem *item)
{
    if (!item || item->column() != kAnswerColumn || m_questionArray.isEmpty() || item->row() >= m_tableArray.size())
        return;
    ActionDetail &q = shownDetail();
    StudentIdNameAnswer &row = m_tableArray[item->row()];
    const QString answer =
        AnswerTextRules::restriction(item->text(), AnswerTextRules::kindOfName(q.quMode()), q.numOfOptions());
    row.setAnswer(answer);
    for (SingleColumnString &cell : q.studentAnswerArray())
        if (cell.num() == row.studentNo()) {
            cell.setStr(answer);
            cell.setStuID(row.studentID());
        }
    if (answer != item->text()) {
        const QSignalBlocker block(tableView);
        item->setText(answer);
    }
    changed();
}

void CreateNewSessionController::sessionNameEnded()
{
    // Save tells about a missing name itself and Close asks about the changes; told here too,
    // the alert would swallow the click, and Close could never close the window.
    const QWidget *to = QApplication::focusWidget();
    if (to == btnSave1 || to == btnClose1 || tabForms->currentIndex() != 0)
        return;
    sessionNameMayBeLeft();
}

bool CreateNewSessionController::sessionNameMayBeLeft()
{
    // A name typed (blanks included) is checked when the field is left; until it holds a name,
    // every leaving tells again. A field the focus merely passed through says nothing (Save
    // tells about a missing name).
    if (!textSession->isModified())
        return true;
    // Spaces around the name are dropped, and the trimmed text is written back only when it
    // differs.
    const QString name = GradebookSettingRules::removeSpacesAround(textSession->text());
    if (name != textSession->text())
        textSession->setText(name);
    // The modified flag stays set while the name is empty, so the next leaving checks again; it is
    // cleared once a name is present.
    textSession->setModified(name.isEmpty());
    if (!name.isEmpty())
        return true;
    alert(tr("Session name should not be empty."));
    // Keeps the focus in the name field after the alert.
    m_nameLeave->stay();
    return false;
}

// The picker opens on the shown question's standard code. An empty title after it closes means
// nothing was chosen, and nothing changes.
void CreateNewSessionController::doStandard()
{
    if (m_questionArray.isEmpty())
        return;
    StandardController picker(this);
    picker.setStandardName(shownDetail().code());
    DialogHooks::runModal(&picker);
    if (picker.standardTitleSelected().isEmpty())
        return;
    ActionDetail &q = shownDetail();
    q.setStandard(picker.standardTitleSelected());
    q.setCode(picker.standardNameSelected());
    // Filled with m_filling set, so the text handler neither stores the standard again nor marks
    // the form changed.
    m_filling = true;
    textStandard->setPlainText(q.standard());
    m_filling = false;
}

void CreateNewSessionController::doDateChange()
{
    changed();
}

bool CreateNewSessionController::doSave()
{
    if (!saveFullForm())
        return false;
    leaveAfterSave();
    return true;
}

void CreateNewSessionController::leaveAfterSave()
{
    // A save ends the window, but the other form may still hold what the teacher typed: it is
    // asked about first, and Cancel there keeps the window with it.
    m_hold->leave(0);
}

// Checks run in this order: name, class file, roster, subject, then the questions. The first
// failure alerts and stops.
bool CreateNewSessionController::saveFullForm()
{
    const QString name = GradebookSettingRules::removeSpacesAround(textSession->text());
    // The trimmed name is written back to the field, so what is saved is what the field shows.
    textSession->setText(name);
    if (name.isEmpty()) {
        alert(tr("Session name should not be empty."));
        textSession->setFocus();
        return false;
    }
    if (!m_classUnreadable.isEmpty()) {
        alert(lblClassFile->text());
        return false;
    }
    if (m_tableArray.isEmpty()) {
        alert(tr("The class cannot be empty."));
        return false;
    }
    if (cboSubject->currentIndex() < 0 || cboSubject->currentText().isEmpty()) {
        alert(tr("Please Select a Subject."));
        return false;
    }
    int refused = -1;
    // A refusal names the offending question's index when there is one, and that question is
    // shown.
    const QString why = ManualSession::refusal(m_questionArray, &refused);
    if (!why.isEmpty()) {
        alert(why);
        if (refused >= 0)
            cboQuestion->setCurrentIndex(refused);
        return false;
    }
    ManualSession::Header header;
    header.name = name;
    header.title = textTestTitle->text();
    header.sessionType = cboType->currentText();
    header.className = cboClass->currentText();
    header.subject = cboSubject->currentText();
    header.teacherName = cboTeacher->currentText();
    header.day = dateActDate->date();
    header.deviceType = m_deviceType;
    QString unreadable;
    // Students are read again at save time, so a class file that became unreadable since it was
    // chosen stops the save.
    const QList<StudentEntity> students = SessionFormParts::studentsOfClass(header.className, &unreadable);
    if (!unreadable.isEmpty()) {
        lblClassFile->sayClassFile(unreadable);
        alert(lblClassFile->text());
        return false;
    }
    QuizEntity quiz = ManualSession::build(header, m_questionArray, students, GlobalFunctions::currentTimeDesp());
    QString path, error;
    // The session is kept only if it is both written and read back as entered. Either failure is
    // logged, and the error text is shown as the alert's detail.
    if (!TovQuizXmlDatabase().addQuizWithName(name, quiz, &path, &error)
        || !writtenAsEntered(path, quiz, &error)) {
        PollixLog(QStringLiteral("Failed to save the session %1: %2").arg(name, error));
        alert(tr("The session could not be saved."), {}, {}, error);
        return false;
    }
    m_savedPath = path;
    m_isChanged = false;
    // Kept open for the other form, the window must not write the same session twice.
    btnSave1->setEnabled(false);
    // The parent gets the first ten characters of the quiz's start time.
    finishSave(quiz.startTime().left(10));
    SessionFormParts::sayWhereSaved(this, path);
    return true;
}

// readsBackAs fills errorText when the file differs from the quiz.
bool CreateNewSessionController::writtenAsEntered(const QString &path, const QuizEntity &quiz, QString *errorText)
{
    if (TovQuizXmlDatabase().readsBackAs(path, quiz, errorText))
        return true;
    // A new session that does not read back as entered is not kept.
    TovQuizXmlDatabase().deleteQuizWithName(path);
    return false;
}

void CreateNewSessionController::finishSave(const QString &day)
{
    // Without a parent report controller, nothing is refreshed.
    if (!m_parent)
        return;
    m_parent->widenDateRange(day);
    m_parent->refresh1();
}

// Runs the name and subject checks before saving when the window is being closed. False keeps the
// window open.
bool CreateNewSessionController::askSaveOnClose()
{
    if (GradebookSettingRules::removeSpacesAround(textSession->text()).isEmpty()) {
        alert(tr("Session name should not be empty"));
        textSession->setFocus();
        return false;
    }
    if (cboSubject->currentIndex() < 0 || cboSubject->currentText().isEmpty()) {
        alert(tr("Please Select a Subject."));
        return false;
    }
    return saveFullForm();
}

EditHold::Answer CreateNewSessionController::askBeforeLeaving()
{
    // Both forms live in the one window: leaving it loses what either holds, so each asks. A form
    // whose class file cannot be read cannot be saved (its Save is off): what it holds is asked
    // about once, with no offer to save, only to leave without a save or go back.
    const QStringList buttons{tr("Yes"), tr("No"), tr("Cancel")};
    const bool fullSaveable = m_classUnreadable.isEmpty(), pointsSaveable = m_points->canSave();
    // Either form's question answered with Stay keeps the window, and the remaining questions are
    // not asked.
    if (m_isChanged && fullSaveable
        && EditHold::askSave(this, tr("Pollix"), tr("Do you want to save the changes to contents?"), buttons,
                             [this] { return askSaveOnClose(); })
               == EditHold::Answer::Stay)
        return EditHold::Answer::Stay;
    if (m_points->hasChange() && pointsSaveable
        && EditHold::askSave(this, tr("Warning"), tr("Do you want to save the change ?"), buttons,
                             [this] { return m_points->savePoints(); })
               == EditHold::Answer::Stay)
        return EditHold::Answer::Stay;
    // Unsaveable changes in either form are asked about once, offering only to close without
    // saving or to stay.
    if ((m_isChanged && !fullSaveable) || (m_points->hasChange() && !pointsSaveable))
        return EditHold::askLeave(this, tr("Warning"),
                                  tr("What was entered cannot be saved while the class file cannot be read. Close without "
                                     "saving it?"),
                                  {tr("Close Without Saving"), tr("Cancel")});
    return EditHold::Answer::Leave;
}

void CreateNewSessionController::doClose()
{
    m_hold->leave(0);
}

bool CreateNewSessionController::windowShouldClose()
{
    // Lets the hold decide whether the window may close, asking about unsaved input first.
    return m_hold->mayLeave();
}

void CreateNewSessionController::reject()
{
    // Reached by Escape and the close box once the hold let the window go.
    if (isVisible())
        done(1);
}

// ---- Points form ----

bool CreateNewSessionController::doSave2() { return m_points->doSave2(); }
void CreateNewSessionController::doDateChange2() { m_points->doDateChange2(); }
// The list is owned by the points form; the reference stays valid only while m_points does.
const QList<StudentGradeReport> &CreateNewSessionController::studentListTableArray() const { return m_points->studentListTableArray(); }
bool CreateNewSessionController::hasChange() const { return m_points->hasChange(); }

// The points form's Close leaves the window the same way as the full form's Close.
void CreateNewSessionController::doClose2()
{
    m_hold->leave(0);
}
