/*
 * Builds the Study Guide: for each student forEachTicked yields, every question
 * AnswerScoring::isStoredRight does not accept, as its wrapped text, its options or mark, then the
 * reply and the correct answer. A student with no such question still gets a guide, an empty one.
 * The guides are laid end to end in one running row index, m_firstRow holding where each begins,
 * and pages, the side list and the CSV body are cut from them student by student. m_questions
 * keeps each question's number and right answer for a layout that prints the right answer beside
 * the reply.
 */
#include "StudyGuideReport.h"

#include "ReportCSVWriter.h"
#include "ReportPaging.h"
#include "ReportQuestionLines.h"
#include "ReportStyle.h"
#include "StudyGuideView.h"

#include "core/engine/AnswerScoring.h"
#include "core/engine/StoredAnswers.h"
#include "core/store/DataManager.h"
#include "core/store/QuizEntity.h"

using namespace ReportQuestionLines;

StudyGuideReport::StudyGuideReport(const QuizEntity &quiz, const QList<SelectStudents> &students,
                                   const ReportFramePolicy &policy, const StudyGuideLayout &viewLayout,
                                   const Progress &progress)
    : ReportDocument(policy), m_layout(viewLayout)
{
    setSessionHead(quiz);
    build(quiz, students, progress);
    buildPages();
}

void StudyGuideReport::build(const QuizEntity &quiz, const QList<SelectStudents> &students, const Progress &progress)
{
    const QList<QuestionEntity> &questions = quiz.allQuestions();
    // actQuNo is set to quNo, the number an answer line carries in the beside layout, so the view
    // finds the right answer by matching it.
    for (const QuestionEntity &stored : questions) {
        Question q;
        q.setQuNo(stored.quNo());
        q.setActQuNo(stored.quNo());
        q.setRightAns(stored.rightAns());
        m_questions.append(q);
    }
    const QFont font = ReportStyle::arial(m_layout.textSize);
    // Each question's text and options, wrapped and measured once for every student who missed it.
    QList<QList<SingleColumnString>> paper;
    for (const QuestionEntity &question : questions) {
        QList<SingleColumnString> lines = textLines(question.title(), m_layout.textWidth, font);
        // Types 1 and 2 get options and types 3 and 4 a mark; any other type keeps only its text.
        switch (DataManager::getQuTypeNoByName(question.quType())) {
        case 1:
        case 2: {
            QStringList options;
            for (const QuestionOptionEntity &option : question.allOptions())
                options.append(option.text());
            lines += optionLines(options, m_layout.optionWidth, font);
            break;
        }
        case 3:
            lines.append(line(kMarker, QStringLiteral("Cloze Test"), 11));
            break;
        case 4:
            lines.append(line(kMarker, QStringLiteral("Short Answer"), 12));
            break;
        default:
            break;
        }
        paper.append(lines);
    }
    const StoredAnswers stored(quiz);
    int rows = 0;
    forEachTicked(students, progress, [&](const SelectStudents &row) {
        StudyGuide guide;
        guide.setStudentNo(row.studentNo());
        guide.setStudentID(row.studentID());
        guide.setStudentName(row.studentName());
        const QList<const ResponseDataEntity *> answers = stored.answersOf(row.studentID());
        for (int k = 0; k < questions.size(); ++k) {
            const QuestionEntity &question = questions.at(k);
            const ResponseDataEntity *answer = answers.at(k);
            // A question answered right is left out of the guide entirely.
            if (AnswerScoring::isStoredRight(answer, question))
                continue;
            QList<SingleColumnString> &lines = guide.strArray();
            lines += paper.at(k);
            // No stored response reads "__". A stored but empty reply leaves "Your Answer:" bare,
            // which StudyGuideView completes with "__".
            const QString reply = answer ? answer->response() : QStringLiteral("__");
            // In the beside layout, one line carries the reply, numbered by quNo, and withRoom is
            // also given the correct-answer text that the view draws on the same baseline.
            // Otherwise separate kYourAnswer and kCorrectAnswer lines follow, an empty right
            // answer showing as "__".
            if (m_layout.correctAnswerBesideReply) {
                lines += withRoom(line(question.quNo(), QStringLiteral("Your Answer:") + reply), font,
                                  QStringLiteral("Correct Answer:") + question.rightAns());
            } else {
                lines += withRoom(line(StudyGuideView::kYourAnswer, QStringLiteral("Your Answer:") + reply), font);
                const QString right = question.rightAns().isEmpty() ? QStringLiteral("__") : question.rightAns();
                lines += withRoom(line(StudyGuideView::kCorrectAnswer, QStringLiteral("Correct Answer:") + right), font);
            }
        }
        // The start is recorded before this guide's rows are added: guides of 12, 0 and 7 rows
        // start at 0, 12 and 12.
        m_firstRow.append(rows);
        rows += int(guide.strArray().size());
        m_guides.append(guide);
    });
}

int StudyGuideReport::rowCount() const
{
    // The last guide's start plus its size, 19 in that example, or 0 with no guides.
    return m_firstRow.isEmpty() ? 0 : m_firstRow.last() + int(m_guides.last().strArray().size());
}

int StudyGuideReport::rowPerPageFor(int nameLines) const
{
    return ReportPaging::rowPerPage(m_layout.rowsBase, nameLines);
}

QList<ReportPageSlice> StudyGuideReport::cutPages() const
{
    QList<int> rows;
    QSet<int> staying;
    for (int g = 0; g < m_guides.size(); ++g) {
        rows.append(int(m_guides.at(g).strArray().size()));
        // The rows that must stay with the next are collected at the guide's start in the running
        // index.
        addRowsStayingWithNext(m_guides.at(g).strArray(), m_firstRow.at(g), staying);
    }
    return ReportPaging::cutPerOwner(rows, rowPerPage(), {}, staying);
}

void StudyGuideReport::paintBody(ReportPainter &painter, const ReportPageSlice &slice) const
{
    // An owner out of range gets a view with no lines, which shows "There is no record."
    if (slice.owner < 0 || slice.owner >= m_guides.size()) {
        StudyGuideView(m_layout, {}, {}, {}, m_questions).paint(painter);
        return;
    }
    const StudyGuide &guide = m_guides.at(slice.owner);
    StudyGuideView(m_layout, guide.studentID(), guide.studentName(),
                   guide.strArray().mid(slice.first - m_firstRow.at(slice.owner), slice.count), m_questions)
        .paint(painter);
}

ReportSideList StudyGuideReport::sideList() const
{
    QList<QStringList> rows;
    for (const StudyGuide &guide : m_guides)
        rows.append({guide.studentID(), guide.studentName()});
    return studentSideList(rows);
}

int StudyGuideReport::sideRowSelected(int row)
{
    return firstPageOfOwner(row, int(m_guides.size()));
}

void StudyGuideReport::writeCSVBody(ReportCSVWriter &csv) const
{
    csv.answerNote();
    for (const StudyGuide &guide : m_guides) {
        csv.set(2, guide.studentID() + QLatin1Char(' ') + guide.studentName());
        csv.nextRow();
        // An empty guide writes the same message its page shows.
        if (guide.strArray().isEmpty()) {
            csv.set(1, QStringLiteral("There is no record."));
            csv.nextRow();
        }
        int previousKind = 0;
        for (const SingleColumnString &row : guide.strArray()) {
            // Rooms hold no text, and skipping them keeps previousKind at the kind of the last
            // written row.
            if (row.room())
                continue;
            csv.set(1, isOptionLine(row) ? csvOptionText(row, previousKind) : row.str());
            csv.nextRow();
            previousKind = row.nMessageType();
        }
    }
}
