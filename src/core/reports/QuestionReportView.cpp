/*
 * Paints one question's report page: a title band and an answer note, then the question's rows,
 * one row per student with ID, name and answer, and a histogram of choices when a count is given.
 * Rows stand 25 apart below a top at H - 82. The leading text lines share one yellow cell, and
 * everything after them, student rows included, shares one pale blue cell. A heading row becomes
 * drawHeading's yellow caption row over the student columns.
 */
#include "QuestionReportView.h"

#include "QuestionReportHistogramView.h"
#include "ReportDrawing.h"
#include "ReportPainter.h"
#include "ReportQuestionLines.h"
#include "ReportStyle.h"

#include <QCoreApplication>

using namespace ReportQuestionLines;

QuestionReportView::QuestionReportView(const QuestionReportLayout &layout, const QList<SingleColumnString> &strArray,
                                       const QList<StudentAnswers<>> &students, int quPos,
                                       const std::optional<ChoiseCount> &choiseCount)
    : m_layout(layout), m_rows(strArray), m_students(students), m_quPos(quPos), m_choiseCount(choiseCount)
{
}

void QuestionReportView::paint(ReportPainter &painter) const
{
    const double W = painter.width(), H = painter.height();
    const QFont font = ReportStyle::arial(m_layout.textSize);
    painter.titleBand(QCoreApplication::translate("Report", "Report"), ReportStyle::arial(m_layout.titleSize));
    painter.noteBand(ReportPainter::answerNote(), ReportStyle::arial(m_layout.noteSize));

    const int m = int(m_rows.size()), s = int(m_students.size());
    const auto yOf = [H](int r) { return H - 82 - 25.0 * (r + 1); };
    // The question's text at the top of the page, in yellow; the rest on pale blue.
    int t = 0;
    // t counts the leading text lines; the first row of another kind ends them.
    while (t < m && isTextLine(m_rows.at(t)))
        ++t;
    if (t > 0)
        painter.cell(1, H - 82 - 25.0 * t, W - 2, 25.0 * t - 1, ReportStyle::yellow());
    // This cell covers rows t to m+s-1 and is drawn only when some row follows the leading text.
    if (m + s > t)
        painter.cell(1, H - 82 - 25.0 * (m + s), W - 2, 25.0 * (m + s - t), ReportStyle::paleBlue());

    for (int r = 0; r < m; ++r) {
        const SingleColumnString &row = m_rows.at(r);
        // A row with room() set is skipped: the line above it is drawn across it.
        if (row.room())
            continue;
        // A line with rooms under it stands across them all.
        const int rows = rowsOf(m_rows, r);
        // A line spanning several rows is placed at its lowest row, so with rows = 3 at r = 4 it
        // is drawn at yOf(6).
        const double y = yOf(r + rows - 1);
        if (r < t)
            drawTextLine(painter, row, 5, painter.width() - 5, y, 5, font, rows);
        else if (isOptionLine(row) || isTextLine(row))
            drawOptionLine(painter, row, y, 5, 23, 5, font, rows);
        else if (row.num() == kHeading)
            drawHeading(painter, y);
        else
            painter.drawText(row.str(), 5, y, font, Qt::black, QString(), rows);
    }

    const QFont studentFont = ReportStyle::arial(m_layout.studentTextSize);
    const auto &cells = m_layout.answerCells;
    // Every row's cells before any text: a row's frame would cover the "__" standing on the row
    // above it.
    for (int j = 0; j < s; ++j)
        painter.cellRow(yOf(m + j), 25, cells, ReportStyle::paleBlue());
    for (int j = 0; j < s; ++j) {
        const StudentAnswers<> &student = m_students.at(j);
        const double y = yOf(m + j);
        // An ID, a name or an answer too long for its cell ends in "..." there instead of running on.
        const auto roomTo = [&](int c, double x) { return c < cells.size() ? cells.at(c).x + cells.at(c).width - 3 - x : W; };
        // For cell c, the room ends 3 short of the cell's right edge; without that cell, the page
        // width is the limit.
        painter.drawTextWithin(student.studentID(), m_layout.idX, y, roomTo(0, m_layout.idX), studentFont);
        painter.drawTextWithin(student.studentName(), m_layout.nameX, y, roomTo(1, m_layout.nameX), studentFont);
        QString answer = student.answers().value(m_quPos).str();
        if (answer.isEmpty())
            answer = QStringLiteral("__");
        // Centring needs a third cell to centre in; otherwise the answer starts at answerX.
        if (m_layout.centreAnswers && cells.size() > 2)
            painter.drawTextCentredWithin(answer, cells.at(2).x, int(cells.at(2).width), y, studentFont);
        else
            painter.drawText(answer, m_layout.answerX, y, studentFont);
    }

    if (m_choiseCount) {
        // The chart's rect, 550 by 180, starts 200 under the bottom of the last student row and 97
        // from the left.
        ReportPainter chart = painter.child(QRectF(97, H - 82 - 25.0 * (m + s) - 200, 550, 180));
        QuestionReportHistogramView(*m_choiseCount).paint(chart);
    }
}

void QuestionReportView::drawHeading(ReportPainter &painter, double y) const
{
    const QFont font = ReportStyle::arial(m_layout.textSize);
    const auto &cells = m_layout.answerCells;
    // The caption row takes the same cells as the student rows, in yellow.
    painter.cellRow(y, 25, cells, ReportStyle::yellow());
    painter.drawText(QCoreApplication::translate("Report", "Student ID"), m_layout.idX, y, font);
    painter.drawText(QCoreApplication::translate("Report", "Student Name"), m_layout.nameCaptionX, y, font);
    if (cells.size() > 2)
        painter.drawTextCentred(QCoreApplication::translate("Report", "Student Answer"), cells.at(2).x,
                                int(cells.at(2).width), y, font);
}
