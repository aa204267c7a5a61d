/*
 * Paints the class response report as rows 25 high, walked once from the top. A row that is
 * neither an option nor a title gets its own pale blue cell with "--" at the right. A run of
 * consecutive option rows, or of consecutive title rows, shares one cell: pale blue for options,
 * yellow for titles. Titles are cut to the page width with "..." and carry their whole text as a
 * tool tip; options read their letter, percentage and correctness from the row's number.
 */
#include "ClassResponseReportView.h"

#include "ClassResponseReport.h"
#include "ReportDrawing.h"
#include "ReportPainter.h"
#include "ReportStyle.h"

#include "core/base/PrintfNumber.h"

#include <QCoreApplication>

namespace {
bool isOption(const SingleColumnString &row)
{
    return row.nMessageType() >= ClassResponseReport::FirstOptionLine
           && row.nMessageType() <= ClassResponseReport::LastOptionLine;
}
bool isTitle(const SingleColumnString &row)
{
    return row.nMessageType() == ClassResponseReport::TitleLine;
}
} // namespace

ClassResponseReportView::ClassResponseReportView(const ClassResponseReportLayout &layout,
                                                 const QList<SingleColumnString> &strArray)
    : m_layout(layout), m_rows(strArray)
{
}

void ClassResponseReportView::paint(ReportPainter &painter) const
{
    const double W = painter.width(), H = painter.height();
    const QFont regular = ReportStyle::arial(m_layout.textSize);
    const QFont correct = ReportStyle::arialBoldItalic(m_layout.textSize);
    const QString sample = QString::fromLatin1(m_layout.percentSample);
    painter.titleBand(QCoreApplication::translate("Report", "Report"));

    // The first row sits 25 under the title bar drop, and each row after it 25 lower.
    const auto yOf = [&](int r) { return H - m_layout.titleBarDrop - 25.0 * (r + 1); };
    int r = 0;
    while (r < m_rows.size()) {
        const SingleColumnString &first = m_rows.at(r);
        if (!isOption(first) && !isTitle(first)) {
            const double y = yOf(r);
            painter.cell(1, y, W - 2, 25, ReportStyle::paleBlue());
            painter.drawText(first.str(), m_layout.textX, y, regular);
            painter.drawTextRightAligned(QStringLiteral("--"), W - m_layout.rightMargin, y, regular);
            ++r;
            continue;
        }
        const bool options = isOption(first);
        int e = r + 1;
        // The run ends at the first row of the other kind, or of neither kind.
        while (e < m_rows.size() && (options ? isOption(m_rows.at(e)) : isTitle(m_rows.at(e))))
            ++e;
        // One cell covers rows r to e-1: its bottom is that of row e-1, and its height is one
        // short of 25 per row.
        painter.cell(1, H - m_layout.titleBarDrop - 25.0 * e, W - 2, 25.0 * (e - r) - 1,
                     options ? ReportStyle::paleBlue() : ReportStyle::yellow());
        for (int i = r; i < e; ++i) {
            const SingleColumnString &row = m_rows.at(i);
            const double y = yOf(i);
            if (!options) {
                painter.drawText(getStringWithSuspensionPoint(row.str(), W - 2, regular), m_layout.textX, y, regular);
                painter.addToolTip(m_layout.textX, y, W - 2, 25, row.str());
                continue;
            }
            // A number above 9999999 marks the correct option, drawn bold italic in red with a
            // wider right margin.
            const bool isCorrect = row.num() > 9999999;
            const QFont &font = isCorrect ? correct : regular;
            const QColor colour = isCorrect ? ReportStyle::red() : QColor(Qt::black);
            // The room left for the text keeps space for the widest percentage, measured with
            // percentSample.
            const double room = W - (isCorrect ? 2 + m_layout.correctExtraMargin : 2) - textWidthF(sample, font);
            const QString shown = getStringWithSuspensionPoint(row.str(), room, font);
            // Only a row whose number less one is a multiple of 100 shows a letter and a
            // percentage. For example, 10523201 gives letter 'A' + 201 / 100 = 'C' and 523201 /
            // 1000 - 1 = 522, shown as 52.2%; being above 9999999, it is also drawn as correct.
            if ((row.num() - 1) % 100 == 0) {
                const QChar letter(u'A' + (row.num() % 1000) / 100);
                const int p = (row.num() % 10000000) / 1000 - 1;
                painter.drawText(QString(letter) + QLatin1Char('.'), m_layout.textX, y, font, colour, shown);
                painter.drawTextRightAligned(PrintfNumber::fixed(p / 10.0, 1) + QLatin1Char('%'),
                                             W - m_layout.rightMargin, y, font, colour, shown);
            }
            painter.drawText(shown, m_layout.optionTextX, y, font, colour);
            painter.addToolTip(m_layout.optionTextX, y, W - 2, 25, row.str());
        }
        // The next pass starts at the row that ended this run.
        r = e;
    }
}
