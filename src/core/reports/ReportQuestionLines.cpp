/*
 * Builds the rows of a question's text and options for single-column reports, and draws them. Each
 * wrapped line becomes a SingleColumnString whose number tells what it is: text lines count from
 * kTextBase up to below kMarker, and option lines count from kOptionBase plus 100 per option. A
 * line that needs more than one row is followed by empty room rows, which rowsOf counts and which
 * addRowsStayingWithNext keeps on the same page.
 */
#include "ReportQuestionLines.h"

#include "ReportDrawing.h"
#include "ReportPainter.h"

#include <algorithm>

namespace ReportQuestionLines {

SingleColumnString line(int num, const QString &text, int messageType)
{
    SingleColumnString row;
    row.setNum(num);
    row.setStr(text);
    row.setNMessageType(messageType);
    return row;
}

QList<SingleColumnString> withRoom(const SingleColumnString &row, const QFont &font, const QString &beside)
{
    QList<SingleColumnString> rows{row};
    SingleColumnString room = row;
    room.setStr(QString());
    room.setRoom(true);
    // A line needing 3 rows gets 2 room rows after it. beside is measured with the text, so a
    // letter's row count matches its text's.
    for (int k = textRows(row.str() + beside, font); k > 1; --k)
        rows.append(room);
    return rows;
}

int rowsOf(const QList<SingleColumnString> &rows, int k)
{
    int n = 1;
    // For the rows [line, room, room, line] and k 0, the result is 3.
    while (k + n < rows.size() && rows.at(k + n).room())
        ++n;
    return n;
}

void addRowsStayingWithNext(const QList<SingleColumnString> &rows, int first, QSet<int> &staying)
{
    for (int k = 0; k + 1 < rows.size(); ++k)
        if (rows.at(k + 1).room())
            staying.insert(first + k);
}

QList<SingleColumnString> textLines(const QString &text, double width, const QFont &font)
{
    QList<SingleColumnString> rows;
    const QList<WrappedLine> lines = getWordWrappedLines(text, width, font);
    // However long the text, its lines keep below the marker's number.
    for (int k = 0; k < lines.size(); ++k) {
        SingleColumnString row = line(kTextBase + std::min(k, kMarker - kTextBase - 1), lines.at(k).text);
        row.setRightToLeft(lines.at(k).rightToLeft);
        rows += withRoom(row, font);
    }
    return rows;
}

QList<SingleColumnString> optionLines(const QStringList &options, double width, const QFont &font)
{
    QList<SingleColumnString> rows;
    for (int j = 0; j < options.size() && j < kMaxOptions; ++j) {
        const QList<WrappedLine> lines = getWordWrappedLines(options.at(j), width, font);
        // An option's line number stays within its two digits of the code.
        for (int k = 0; k < lines.size(); ++k) {
            // messageType is the option's 1-based place, and options past kMaxOptions are dropped.
            SingleColumnString row = line(kOptionBase + 100 * j + std::min(k, 98), lines.at(k).text, j + 1);
            row.setRightToLeft(lines.at(k).rightToLeft);
            rows += withRoom(row, font);
        }
    }
    return rows;
}

bool isTextLine(const SingleColumnString &row)
{
    return row.num() >= kTextBase && row.num() < kMarker;
}

bool isOptionLine(const SingleColumnString &row)
{
    return row.num() >= kOptionBase && row.num() < kTextBase;
}

bool startsOption(const SingleColumnString &row)
{
    return (row.num() - 1) % 100 == 0;
}

QString letterLabel(const SingleColumnString &row)
{
    // The hundreds digit of the last three digits picks the letter: 1201 % 1000 = 201, / 100 = 2,
    // which gives "C.".
    return QString(QChar(u'A' + (row.num() % 1000) / 100)) + QLatin1Char('.');
}

QString csvOptionText(const SingleColumnString &row, int previousMessageType)
{
    // Continuation lines carry the same type as the row before, so only an option's first line is
    // prefixed; type 2 gives "B.".
    if (row.nMessageType() == previousMessageType)
        return row.str();
    return QString(QChar(u'A' + row.nMessageType() - 1)) + QLatin1Char('.') + row.str();
}

void drawOptionLine(ReportPainter &painter, const SingleColumnString &row, double y, double letterX, double textX,
                    double tipX, const QFont &font, int rows)
{
    // The text's room leaves out a letter label's width.
    const double room = painter.width() - 2 - textWidthF(QStringLiteral("A."), font);
    const QString shown = getStringWithSuspensionPoint(row.str(), room, font);
    if (letterX >= 0 && startsOption(row))
        painter.drawText(letterLabel(row), letterX, y, font, Qt::black, shown, rows);
    drawSetLine(painter, row, shown, textX, painter.width() - 2, y, font, rows);
    // The tip is added on every option line, shortened or not, 25 high per row.
    painter.addToolTip(tipX, y, painter.width() - 2, 25.0 * rows, row.str());
}

void drawTextLine(ReportPainter &painter, const SingleColumnString &row, double x, double right, double y,
                  double tipX, const QFont &font, int rows)
{
    drawSetLine(painter, row, getStringWithSuspensionPoint(row.str(), painter.width() - 2, font), x, right, y, font,
                rows);
    painter.addToolTip(tipX, y, painter.width() - 2, 25.0 * rows, row.str());
}

void drawSetLine(ReportPainter &painter, const SingleColumnString &row, const QString &shown, double x, double right,
                 double y, const QFont &font, int rows)
{
    if (row.rightToLeft())
        painter.drawTextRightAligned(shown, right, y, font, Qt::black, QString(), rows);
    else
        painter.drawText(shown, x, y, font, Qt::black, QString(), rows);
}

} // namespace ReportQuestionLines
