/*
 * Builds the Student Response Result report from one set of question lines, laid out once, and one
 * answer sheet for each student forEachTicked yields, then pages, a student side list and a CSV
 * body from them. Every student is paged over the same lines, as back-to-back copies in one
 * running row index, and a slice's owner picks whose answers fill the page. Lines reach answers by
 * question position counted from 1, text lines through quModeNo and answer lines through num,
 * while answers are stored from 0 in question order.
 */
#include "StudentResponseResultReport.h"

#include "ReportCSVWriter.h"
#include "ReportPaging.h"
#include "ReportQuestionLines.h"
#include "ReportStyle.h"
#include "StudentResponseResultView.h"

#include "core/engine/AnswerScoring.h"
#include "core/engine/StoredAnswers.h"
#include "core/store/DataManager.h"
#include "core/store/QuizEntity.h"

using namespace ReportQuestionLines;

// cutPages and paintBody read the lines and students that buildLines and mark fill, so both run
// before buildPages.
StudentResponseResultReport::StudentResponseResultReport(const QuizEntity &quiz, const QList<SelectStudents> &students,
                                                         const ReportFramePolicy &policy,
                                                         const StudentResponseResultLayout &viewLayout,
                                                         const Progress &progress)
    : ReportDocument(policy), m_layout(viewLayout), m_actMode(DataManager::getActModeNoByName(quiz.actionType()))
{
    setSessionHead(quiz);
    buildLines(quiz);
    mark(quiz, students, progress);
    buildPages();
}

void StudentResponseResultReport::buildLines(const QuizEntity &quiz)
{
    const QFont font = ReportStyle::arial(m_layout.textSize);
    const QList<QuestionEntity> &questions = quiz.allQuestions();
    // p counts from 1 and is stored as the question's position, which the view and the CSV look up
    // at p - 1.
    for (int p = 1; p <= questions.size(); ++p) {
        const QuestionEntity &question = questions.at(p - 1);
        for (SingleColumnString text : textLines(question.title(), m_layout.textWidth, font)) {
            text.setQuModeNo(p);
            m_lines.append(text);
        }
        const int type = DataManager::getQuTypeNoByName(question.quType());
        QStringList options;
        for (const QuestionOptionEntity &option : question.allOptions())
            options.append(option.text());
        // Types 1, 2 and 5 list options: type 2 wraps at multipleOptionWidth and is tagged 2, the
        // others wrap at optionWidth and are tagged 1. Types 3 and 4 get one marker line instead,
        // and other types get neither.
        if (type == 1 || type == 2 || type == 5) {
            for (SingleColumnString option :
                 optionLines(options, type == 2 ? m_layout.multipleOptionWidth : m_layout.optionWidth, font)) {
                option.setQuTypeNo(type == 2 ? 2 : 1);
                m_lines.append(option);
            }
        } else if (type == 3 || type == 4) {
            SingleColumnString marker =
                line(kMarker, type == 3 ? QStringLiteral("Cloze Test") : QStringLiteral("Short Answer"),
                     type == 3 ? 11 : 12);
            marker.setQuTypeNo(type);
            m_lines.append(marker);
        }
        // Each question ends with one answer line holding only the caption; the reply is drawn
        // from the student's answers.
        m_lines.append(line(p, QStringLiteral("Your Answer:"), StudentResponseResultView::kAnswerLine));
    }
}

void StudentResponseResultReport::mark(const QuizEntity &quiz, const QList<SelectStudents> &students,
                                       const Progress &progress)
{
    const QList<QuestionEntity> &questions = quiz.allQuestions();
    const StoredAnswers stored(quiz);
    // Each student gets exactly one answer per question, in question order, so answer k belongs to
    // position k + 1.
    forEachTicked(students, progress, [&](const SelectStudents &row) {
        StudentAnswers<> student = studentOf(row);
        student.setTotalPoints(int(AnswerScoring::storedTotal(quiz, row.studentID())));
        const QList<const ResponseDataEntity *> answers = stored.answersOf(row.studentID());
        for (int k = 0; k < questions.size(); ++k) {
            const QuestionEntity &question = questions.at(k);
            // A question with no stored response gets an empty reply, shown as "__"; num 1 marks a
            // right reply and 0 a wrong one.
            const QString reply = answers.at(k) ? answers.at(k)->response() : QString();
            SingleColumnString answer;
            answer.setStr(reply);
            answer.setNum(AnswerScoring::isRight(reply, question.rightAns()) ? 1 : 0);
            answer.setPoint(AnswerScoring::storedPoints(quiz, question, reply));
            student.answers().append(answer);
        }
        m_students.append(student);
    });
}

int StudentResponseResultReport::rowPerPageFor(int nameLines) const
{
    return ReportPaging::rowPerPage(m_layout.rowsBase, nameLines);
}

QList<ReportPageSlice> StudentResponseResultReport::cutPages() const
{
    QSet<int> staying;
    // Student s's copy of the lines starts at s times the line count: with 10 lines, student 2
    // holds rows 20 to 29.
    for (int s = 0; s < m_students.size(); ++s)
        addRowsStayingWithNext(m_lines, s * int(m_lines.size()), staying);
    return ReportPaging::cutPerOwner(QList<int>(m_students.size(), int(m_lines.size())), rowPerPage(), {}, staying);
}

void StudentResponseResultReport::paintBody(ReportPainter &painter, const ReportPageSlice &slice) const
{
    // An owner out of range gets a page with no lines and a blank student.
    if (slice.owner < 0 || slice.owner >= m_students.size()) {
        StudentResponseResultView(m_layout, StudentAnswers<>(), {}).paint(painter);
        return;
    }
    const int first = slice.first - slice.owner * int(m_lines.size());
    StudentResponseResultView(m_layout, m_students.at(slice.owner), m_lines.mid(first, slice.count)).paint(painter);
}

ReportSideList StudentResponseResultReport::sideList() const
{
    QList<QStringList> rows;
    for (const StudentAnswers<> &student : m_students)
        rows.append({student.studentID(), student.studentName()});
    return studentSideList(rows);
}

int StudentResponseResultReport::sideRowSelected(int row)
{
    return firstPageOfOwner(row, int(m_students.size()));
}

void StudentResponseResultReport::writeCSVBody(ReportCSVWriter &csv) const
{
    // For each student: a row with ID and name in column 2 and the summed points in column 9, then
    // one row for each line except rooms.
    csv.answerNote();
    for (const StudentAnswers<> &student : m_students) {
        csv.set(2, student.studentID() + QLatin1Char(' ') + student.studentName());
        csv.set(8, QStringLiteral("Total Points:"));
        // The file adds up what its rows show; the page's band keeps the stored total.
        int gained = 0;
        for (const SingleColumnString &answer : student.answers())
            gained += answer.point();
        csv.set(9, QString::number(gained));
        csv.nextRow();
        int previousKind = 0;
        for (const SingleColumnString &row : m_lines) {
            if (row.room())
                continue;
            if (row.nMessageType() == StudentResponseResultView::kAnswerLine) {
                // Past the end, value gives a default row whose empty text and num -1 write "__"
                // and cross.
                const SingleColumnString answer = student.answers().value(row.num() - 1);
                csv.set(1, QStringLiteral("Your Answer:")
                               + (answer.str().isEmpty() ? QStringLiteral("__") : answer.str()));
                csv.set(9, answer.num() == 1 ? QStringLiteral("tick") : QStringLiteral("cross"));
            } else {
                csv.set(1, isOptionLine(row) ? csvOptionText(row, previousKind) : row.str());
            }
            csv.nextRow();
            // Skipped rooms leave previousKind at the kind of the last written row.
            previousKind = row.nMessageType();
        }
    }
}
