/*
 * Holds a CSV file loaded for import as a grid of string rows, with a parallel grid of per-cell
 * error messages and a 1-based window of file rows, from start to end, that the preview shows.
 * Preview indexes count from the window's first row. Column 0 of both grids holds the row's
 * 1-based number in the whole file. loadDataFromFile sizes the columns; inserts and removals keep
 * the two grids the same length and renumber column 0 afterwards.
 */
#include "TovImportPreviewData.h"

#include "platform/base/Log.h"

#include <algorithm>

TovImportPreviewData::TovImportPreviewData(int importingColumnCount) : m_numOfImportItems(importingColumnCount) {}

int TovImportPreviewData::loadDataFromFile(const QString &path, QString *errorText)
{
    // Both grids are emptied first, so a failed load leaves no rows from the previous file.
    arrAllData.clear();
    arrAllErrors.clear();
    QString message, reason;
    if (!csvObj.loadCSVFrom(path, &message, &reason)) {
        if (errorText)
            *errorText = reason.isEmpty() ? message : QStringLiteral("%1 (%2)").arg(message, reason);
        PollixLog(QStringLiteral("%1: %2 %3").arg(path, message, reason));
        return Unreadable;
    }
    if (csvObj.numOfRows() == 0)
        return NoRows;
    m_startRow = 1;
    m_endRow = csvObj.numOfRows();
    m_numOfFileColumns = csvObj.numOfColumns();
    // This is one column more than the wider of the file and the import, to hold the row number.
    // For example, 3 file columns and 5 import items give 6 columns: cells 1 to 3 are filled and 4
    // to 5 stay empty.
    m_numOfColumns = std::max(m_numOfFileColumns, m_numOfImportItems) + 1;
    arrAllData.reserve(csvObj.numOfRows());
    arrAllErrors.reserve(csvObj.numOfRows());
    for (int r = 1; r <= csvObj.numOfRows(); ++r) {
        Row row = newRowData();
        const QStringList &cells = csvObj.rows().at(r - 1);
        // Cells past the last column are not copied, and shorter rows keep empty strings.
        for (int k = 1; k < m_numOfColumns && k <= cells.size(); ++k)
            row[k] = cells.at(k - 1);
        row[0] = QString::number(r);
        Row errors = newErrorRowData();
        errors[0] = row[0];
        arrAllData << row;
        arrAllErrors << errors;
    }
    return Loaded;
}

TovImportPreviewData::Row TovImportPreviewData::newRowData() const
{
    return Row(m_numOfColumns, QStringLiteral(""));
}

TovImportPreviewData::Row TovImportPreviewData::newErrorRowData() const
{
    return newRowData();
}

int TovImportPreviewData::previewRowCount() const
{
    // Returns zero with no data or no window set; otherwise the inclusive window size, e.g. start
    // 3 and end 7 give 5.
    if (arrAllData.isEmpty() || m_startRow < 1)
        return 0;
    return m_endRow - m_startRow + 1;
}

QString TovImportPreviewData::cell(int previewIndex, int column) const
{
    return previewRow(previewIndex).value(column);
}

QString TovImportPreviewData::error(int previewIndex, int column) const
{
    return previewErrorRow(previewIndex).value(column);
}

void TovImportPreviewData::setCell(int previewIndex, int column, const QString &text)
{
    // Column 0 is refused because it holds the row number. The row is not checked, so previewIndex
    // must lie inside the window.
    if (column > 0 && column < m_numOfColumns)
        arrAllData[m_startRow - 1 + previewIndex][column] = text;
}

void TovImportPreviewData::setError(int previewIndex, int column, const QString &message)
{
    if (column > 0 && column < m_numOfColumns)
        arrAllErrors[m_startRow - 1 + previewIndex][column] = message;
}

bool TovImportPreviewData::setStartRow(int row)
{
    // The start must be at least 1 and not past the current end. To move the window down, set the
    // end first.
    if (row < 1 || row > m_endRow || row > numOfRows())
        return false;
    m_startRow = row;
    return true;
}

bool TovImportPreviewData::setEndRow(int row)
{
    if (row < m_startRow || row > numOfRows())
        return false;
    m_endRow = row;
    return true;
}

int TovImportPreviewData::insertRow(int afterPreviewIndex)
{
    if (m_startRow < 1)
        m_startRow = 1;
    const int count = previewRowCount();
    // An index outside the window appends after its last row. With start 3 and 5 rows shown,
    // afterPreviewIndex 1 gives at 2, inserted at grid index 4 (file row 5), and the end becomes
    // 8.
    const int at = afterPreviewIndex < 0 || afterPreviewIndex >= count ? count : afterPreviewIndex + 1;
    arrAllData.insert(m_startRow - 1 + at, newRowData());
    arrAllErrors.insert(m_startRow - 1 + at, newErrorRowData());
    m_endRow = m_startRow + count;
    renumber();
    return at;
}

void TovImportPreviewData::removeRows(const QList<int> &previewIndexes)
{
    const int count = previewRowCount();
    QList<int> doomed;
    for (int i : previewIndexes)
        if (i >= 0 && i < count && !doomed.contains(i))
            doomed << i;
    if (doomed.isEmpty())
        return;
    // Rows are removed from the highest index down, so earlier removals do not shift the positions
    // still to remove. With start 3 and 5 rows shown, indexes 2 and 0 remove grid rows 4 then 2,
    // and the end becomes 5.
    std::sort(doomed.begin(), doomed.end(), std::greater<int>());
    for (int i : doomed) {
        arrAllData.removeAt(m_startRow - 1 + i);
        arrAllErrors.removeAt(m_startRow - 1 + i);
    }
    const int remaining = count - int(doomed.size());
    if (arrAllData.isEmpty()) {
        // With every file row gone, the window falls back to row 1 over empty grids.
        m_startRow = m_endRow = 1;
    } else if (remaining == 0) {
        // The preview never stands empty while the file has rows: it shows the row before the
        // removed ones, or the first row when they were at the top.
        m_startRow = std::max(1, m_startRow - 1);
        m_endRow = m_startRow;
    } else {
        m_endRow = m_startRow + remaining - 1;
    }
    renumber();
}

void TovImportPreviewData::renumber()
{
    for (qsizetype i = 0; i < arrAllData.size(); ++i) {
        const QString number = QString::number(i + 1);
        arrAllData[i][0] = number;
        arrAllErrors[i][0] = number;
    }
}
