/*
 * Paints one page of a student's response result: the title, note and a student band with the
 * stored total, then the page's lines in groups. A run of question-text lines is boxed light blue,
 * with the question's gained points beside its first line. Options with the answer line after
 * them, or a cloze-test or short-answer mark with its answer line, are boxed pale blue. Each
 * answer line shows the student's reply, "__" when empty, and a red tick or cross at the right
 * edge.
 */
#include "StudentResponseResultView.h"

#include "ReportPainter.h"
#include "ReportQuestionLines.h"
#include "ReportStyle.h"

#include <QCoreApplication>

using namespace ReportQuestionLines;

StudentResponseResultView::StudentResponseResultView(const StudentResponseResultLayout &layout,
                                                     const StudentAnswers<> &student,
                                                     const QList<SingleColumnString> &lines)
    : m_layout(layout), m_student(student), m_lines(lines)
{
}

void StudentResponseResultView::paint(ReportPainter &painter) const
{
    const double W = painter.width(), H = painter.height();
    const QFont font = ReportStyle::arial(m_layout.textSize);
    painter.titleBand(QCoreApplication::translate("Report", "Report"));
    painter.noteBand(ReportPainter::answerNote());
    painter.studentBand(m_student.studentID() + QLatin1Char(' ') + m_student.studentName(),
                        QCoreApplication::translate("Report", "Total Points:")
                            + QString::number(m_student.totalPoints()));

    const int n = int(m_lines.size());
    // Row 0's baseline is H - 132, and each later row stands 25 lower: row 2 stands at H - 182.
    const auto yOf = [H](int k) { return H - 132 - 25.0 * k; };
    // A line stands on the last of its rows.
    const auto bottomOf = [&](int k) { return yOf(k + rowsOf(m_lines, k) - 1); };
    // A box over rows b to e - 1 starts at the last row's baseline and is one unit shorter than
    // the rows: b 0 and e 2 give y H - 157 and height 49.
    const auto box = [&](int b, int e, const QColor &fill) {
        painter.cell(1, H - 107 - 25.0 * e, W - 2, 25.0 * (e - b) - 1, fill);
    };
    // Positions count from 1 and answers from 0; past the end, value gives a default row with 0
    // points and num -1, so a cross.
    const auto answerOf = [this](int position) { return m_student.answers().value(position - 1); };
    int k = 0;
    // Each pass takes rows k to e - 1 as one group and goes on at e.
    while (k < n) {
        const SingleColumnString &row = m_lines.at(k);
        int e = k + 1;
        if (isTextLine(row)) {
            while (e < n && isTextLine(m_lines.at(e)))
                ++e;
            box(k, e, ReportStyle::lightBlue());
            // The points gained stand on the question's first line on the page, on its baseline.
            const int rows = rowsOf(m_lines, k);
            painter.drawText(QCoreApplication::translate("Report", "Gain:"), m_layout.gainCaptionX, bottomOf(k), font,
                             Qt::black, row.str(), rows);
            painter.drawText(QString::number(answerOf(row.quModeNo()).point()), m_layout.gainX, bottomOf(k), font,
                             Qt::black, row.str(), rows);
            // Right to left, a line ends short of the gain.
            for (int i = k; i < e; ++i)
                if (!m_lines.at(i).room())
                    drawTextLine(painter, m_lines.at(i), 5, 5 + m_layout.textWidth, bottomOf(i), 5, font,
                                 rowsOf(m_lines, i));
        } else if (isOptionLine(row)) {
            // The options and the answer line after them.
            while (e < n && !isTextLine(m_lines.at(e)))
                ++e;
            box(k, e, ReportStyle::paleBlue());
            for (int i = k; i < e; ++i)
                if (isOptionLine(m_lines.at(i)) && !m_lines.at(i).room())
                    drawOptionLine(painter, m_lines.at(i), bottomOf(i), 5, 23, 5, font, rowsOf(m_lines, i));
        } else if (row.num() == kMarker) {
            // The mark and the answer line below it, as far as the page goes.
            if (e < n && m_lines.at(e).nMessageType() == kAnswerLine)
                ++e;
            box(k, e, ReportStyle::paleBlue());
            painter.drawText(row.str(), 5, yOf(k), font);
        }
        // Answer lines are drawn in every group. A lone answer line opening the page falls in no
        // branch above and gets no box.
        for (int i = k; i < e; ++i) {
            const SingleColumnString &line = m_lines.at(i);
            if (line.nMessageType() != kAnswerLine)
                continue;
            const SingleColumnString answer = answerOf(line.num());
            const QString reply = answer.str().isEmpty() ? QStringLiteral("__") : answer.str();
            painter.drawText(QCoreApplication::translate("Report", "Your Answer:") + reply, 5, yOf(i), font);
            // √ for num 1, × for anything else.
            painter.drawTextRightAligned(answer.num() == 1 ? QStringLiteral("\u221A") : QStringLiteral("\u00D7"), W - 5,
                                         yOf(i), font, ReportStyle::red());
        }
        k = e;
    }
}
