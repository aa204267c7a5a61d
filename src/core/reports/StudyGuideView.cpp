/*
 * Paints one page of a student's study guide from that page's lines, grouping them while walking
 * down: question text, options with the answer lines after them, a mark with its answer lines, or
 * answer lines on their own. drawAnswerLine draws each answer line: it adds "__" to a bare reply
 * and, in the beside layout, looks the correct answer up among the questions by number. A page
 * with no lines says there is no record.
 */
#include "StudyGuideView.h"

#include "ReportDrawing.h"
#include "ReportPainter.h"
#include "ReportQuestionLines.h"
#include "ReportStyle.h"

#include <QCoreApplication>

using namespace ReportQuestionLines;

// True for kYourAnswer and for any num from 0 up to but not including kOptionBase; kCorrectAnswer
// lines are not answer lines here.
bool StudyGuideView::isAnswerLine(const SingleColumnString &row)
{
    // Beside the reply, an answer line is numbered by its question.
    return row.num() == kYourAnswer || (row.num() >= 0 && row.num() < kOptionBase);
}

StudyGuideView::StudyGuideView(const StudyGuideLayout &layout, const QString &studentID, const QString &studentName,
                               const QList<SingleColumnString> &lines, const QList<Question> &questions)
    : m_layout(layout), m_studentID(studentID), m_studentName(studentName), m_lines(lines), m_questions(questions)
{
}

void StudyGuideView::paint(ReportPainter &painter) const
{
    const double W = painter.width(), H = painter.height();
    const QFont font = ReportStyle::arial(m_layout.textSize);
    painter.titleBand(QCoreApplication::translate("Report", "Report"));
    painter.noteBand(ReportPainter::answerNote());
    painter.studentBand(m_studentID + QLatin1Char(' ') + m_studentName);

    if (m_lines.isEmpty()) {
        const QFont bold = ReportStyle::boldSystemFont(30);
        const QString text = QCoreApplication::translate("Report", "There is no record.");
        // Centred: x is half of the width the text leaves on the page.
        painter.drawText(text, (W - textWidth(text, bold)) / 2, H / 2 + 50, bold);
        return;
    }

    const int n = int(m_lines.size());
    // Row 0's baseline is H - 132, and each later row stands 25 lower: row 3 stands at H - 207.
    const auto yOf = [H](int i) { return H - 132 - 25.0 * i; };
    // A line stands on the last of its rows.
    const auto bottomOf = [&](int k) { return yOf(k + rowsOf(m_lines, k) - 1); };
    // Rows s to e - 1: s 0 and e 2 give y H - 157 and height 49, one unit short of the rows.
    const auto box = [&](int s, int e, const QColor &fill) {
        painter.cell(1, H - 107 - 25.0 * e, W - 2, 25.0 * (e - s) - 1, fill);
    };
    // Every option letter of the page starts where the page's first one does.
    double letterX = -1;
    int i = 0;
    while (i < n) {
        const SingleColumnString &row = m_lines.at(i);
        int e = i + 1;
        if (isTextLine(row)) {
            while (e < n && isTextLine(m_lines.at(e)))
                ++e;
            box(i, e, ReportStyle::lightBlue());
            // Question text runs from x 5 to the page width less 5.
            for (int k = i; k < e; ++k)
                if (!m_lines.at(k).room())
                    drawTextLine(painter, m_lines.at(k), 5, painter.width() - 5, bottomOf(k), m_layout.tipX, font,
                                 rowsOf(m_lines, k));
        } else if (isOptionLine(row)) {
            // The options and the answer lines after them, up to the next question.
            while (e < n && !isTextLine(m_lines.at(e)))
                ++e;
            box(i, e, ReportStyle::paleBlue());
            for (int k = i; k < e; ++k) {
                const SingleColumnString &line = m_lines.at(k);
                if (line.room())
                    continue;
                // Lines in an option group that are not options are the question's answer lines.
                if (!isOptionLine(line)) {
                    drawAnswerLine(painter, m_lines, k, bottomOf(k));
                    continue;
                }
                // Set by the first line that starts an option: 23 minus its letter label's width,
                // cut to whole units. Later letters start there even when their labels differ in
                // width.
                if (letterX < 0 && startsOption(line))
                    letterX = int(23 - textWidthF(letterLabel(line), font));
                drawOptionLine(painter, line, bottomOf(k), letterX, 23, m_layout.tipX, font, rowsOf(m_lines, k));
            }
        } else if (row.num() == kMarker) {
            // A mark takes the answer and correct-answer lines that follow it. Any other line, a
            // room included, ends the group, and the rows from there are handled on the next pass.
            while (e < n && (isAnswerLine(m_lines.at(e)) || isCorrectAnswerLine(m_lines.at(e))))
                ++e;
            box(i, e, ReportStyle::paleBlue());
            painter.drawText(row.str(), 5, yOf(i), font);
            for (int k = i + 1; k < e; ++k)
                drawAnswerLine(painter, m_lines, k, bottomOf(k));
        } else {
            // Answer lines of a question without options or mark: boxed only when they open the page.
            while (e < n && (isCorrectAnswerLine(m_lines.at(e)) || m_lines.at(e).room()))
                ++e;
            // Only i 0 gets the box, so a group of answer lines that opens the page is boxed.
            if (i == 0)
                box(i, e, ReportStyle::paleBlue());
            for (int k = i; k < e; ++k)
                drawAnswerLine(painter, m_lines, k, bottomOf(k));
        }
        i = e;
    }
}

void StudyGuideView::drawAnswerLine(ReportPainter &painter, const QList<SingleColumnString> &lines, int k,
                                    double y) const
{
    const SingleColumnString &row = lines.at(k);
    if (row.room())
        return;
    const int rows = rowsOf(lines, k);
    const QFont font = ReportStyle::arial(m_layout.textSize);
    // An empty stored reply gives exactly "Your Answer:", as StudyGuideReport builds it.
    QString text = row.str();
    // An empty reply reads as no answer wherever it stands.
    if (isAnswerLine(row) && text == QLatin1String("Your Answer:"))
        text += QStringLiteral("__");
    QString right;
    // Only question-numbered lines of the beside layout get a right answer. With no question of a
    // matching actQuNo, right stays empty and only the reply is drawn.
    if (m_layout.correctAnswerBesideReply && row.num() != kYourAnswer && isAnswerLine(row))
        for (const Question &question : m_questions)
            if (question.actQuNo() == row.num()) {
                right = QStringLiteral("Correct Answer:") + question.rightAns();
                break;
            }
    // The two on one baseline, however far the script of either reaches.
    painter.drawText(text, 5, y, font, Qt::black, right, rows);
    // The right answer ends at the page width less 5, mirroring the reply's start at 5.
    if (!right.isEmpty())
        painter.drawTextRightAligned(right, painter.width() - 5, y, font, Qt::black, text, rows);
}
