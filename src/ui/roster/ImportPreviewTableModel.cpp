/*
 * Presents one ImportPreviewState as a Qt table model, in one of two kinds chosen at construction:
 * the single mapping row or the data rows. Reads come straight from the state. Writes go to the
 * state first, and then every column they affect is announced as changed, followed by the edited
 * signal. The controller calls reload when rows come or go, and gives the per-row refusal texts
 * that fill column 0.
 */
#include "ImportPreviewTableModel.h"

#include "core/roster/ImportPreviewState.h"

#include <QColor>

ImportPreviewTableModel::ImportPreviewTableModel(ImportPreviewState *state, Kind kind, QObject *parent)
    : QAbstractTableModel(parent), m_state(state), m_kind(kind)
{
}

QString ImportPreviewTableModel::columnTitle(int column)
{
    if (column < 1 || column > 18954)
        return {};
    QString title;
    for (int k = column; k > 0; k = (k - 1) / 26)
        title.prepend(QChar(u'A' + (k - 1) % 26));
    return title;
}

int ImportPreviewTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The mapping kind always has exactly one row, even when the file has no data rows.
    return m_kind == MappingRow ? 1 : m_state->previewData().previewRowCount();
}

int ImportPreviewTableModel::columnCount(const QModelIndex &parent) const
{
    // Both kinds take their column count from the header item list, so the two tables always have
    // the same columns.
    return parent.isValid() ? 0 : int(m_state->headerItemList().size());
}

QVariant ImportPreviewTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (m_kind == MappingRow) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_state->mappedName(column);
        if (role == MenuRole && column > 0)
            return m_state->headerMenuItemList();
        return {};
    }
    const TovImportPreviewData &data = m_state->previewData();
    // A row number tells why the class does not take its row.
    const QString error = column > 0 ? data.error(index.row(), column) : m_rowRefusals.value(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return data.cell(index.row(), column);
    case ErrorRole:
        return error;
    case Qt::ToolTipRole:
        // With no error, the tooltip shows the cell's own text, so a cell cut off by its column
        // can still be read whole.
        return error.isEmpty() ? data.cell(index.row(), column) : error;
    case Qt::ForegroundRole:
        if (!error.isEmpty())
            return QColor(255, 0, 0);
        return {};
    case Qt::TextAlignmentRole:
        return column == 0 ? QVariant(Qt::AlignCenter) : QVariant();
    default:
        return {};
    }
}

bool ImportPreviewTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == 0)
        return false;
    if (m_kind == MappingRow) {
        // A mapping change can alter more than one column, and setMapping returns every column it
        // changed.
        const QList<int> changed = m_state->setMapping(index.column(), value.toString());
        columnsChanged(changed);
    } else {
        m_state->editCell(index.row(), index.column(), value.toString());
        columnsChanged({index.column()});
    }
    emit edited();
    return true;
}

Qt::ItemFlags ImportPreviewTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    // Mapping cells cannot be selected; only data rows can.
    if (m_kind == PreviewRows)
        f |= Qt::ItemIsSelectable;
    if (index.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ImportPreviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnTitle(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ImportPreviewTableModel::reload()
{
    // The state has already changed by this point, so an empty reset is enough to make the views
    // read everything again.
    beginResetModel();
    endResetModel();
}

void ImportPreviewTableModel::columnsChanged(const QList<int> &columns)
{
    const int rows = rowCount();
    // Without rows there are no valid indexes to name, so nothing is emitted.
    if (rows == 0)
        return;
    for (int column : columns)
        emit dataChanged(index(0, column), index(rows - 1, column));
}

void ImportPreviewTableModel::allChanged()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ImportPreviewTableModel::setRowRefusals(const QStringList &refusals)
{
    // An unchanged list emits nothing, and only column 0 is repainted when it does change.
    if (refusals == m_rowRefusals)
        return;
    m_rowRefusals = refusals;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}
