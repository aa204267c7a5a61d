/*
 * Shows a CSV file as an editable preview before a roster import and decides whether the import
 * may go ahead. The constructor loads the file into m_state, and both table models read and edit
 * that one state through a pointer. Every change passes through m_state and then back out to the
 * views: cell and mapping edits come in through the models' edited signal, and row choices, added
 * rows and removed rows come in through rowsChanged. refreshStatus then rebuilds the status line
 * and the row-number marks. m_edited records unsaved work, and both leaving the window and reading
 * the file again ask before dropping it.
 */
#include "ImportPreviewController.h"

#include "ImportHeaderCell.h"
#include "ImportPreviewTableModel.h"
#include "RImageAndTextCell.h"

#include "platform/base/Log.h"
#include "ui/controls/AppIcons.h"
#include "ui/controls/EditHold.h"
#include "ui/controls/FolderNote.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEnterFormatter.h"
#include "ui/controls/PollixAlert.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {
const QString kPollixArs = QStringLiteral("Pollix ARS");
// The row number column holds a row's number beside the mark of its error (14 points): five
// digits, so that a class-full row past the thousandth is told by its number too.
int numberColumnWidth(const QWidget *view)
{
    // A worked case: if "99999" is 35 pixels wide, the column is 35 + 28 = 63 wide; the floor of
    // 50 holds only for very small fonts.
    return std::max(50, view->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 14 + 14);
}
constexpr int kColumnWidth = 200;
constexpr int kRowHeight = 22;
constexpr int kMappingRowHeight = 26;
} // namespace

ImportPreviewController::ImportPreviewController(const QString &path, const QList<ImportItemInfo> &importItemList,
                                                 QWidget *parent)
    : QDialog(parent), m_path(path), m_state(importItemList)
{
    setObjectName(QStringLiteral("ImportPreview"));
    setWindowTitle(tr("Importing Preview"));
    // The load result is kept here rather than acted on, because an alert can only follow once the
    // window exists; exec() reads m_errorType and refuses to open.
    m_errorType = m_state.loadFile(path, &m_loadError);
    // The widgets must exist before the row boxes are filled and the status is set, since both
    // steps write straight into them.
    buildWindow();
    refillRowBoxes();
    refreshStatus();
    showEncodingChoice();
}

namespace {
// The entries of the separator box, in order.
const CSVOperator::Separator kSeparators[] = {CSVOperator::Separator::Comma, CSVOperator::Separator::Semicolon,
                                              CSVOperator::Separator::Tab};
} // namespace

void ImportPreviewController::showEncodingChoice()
{
    // The encoding box appears only when it can matter: the file was read in the code page, or
    // some rows did not decode as UTF-8.
    const bool codePage = m_state.encoding() == CSVOperator::TextEncoding::Windows1252;
    const bool offered = codePage || m_state.hasUndecodedRows();
    lblEncoding->setVisible(offered);
    cboEncoding->setVisible(offered);
    // Each box is set from the state with its signals blocked, so showing a value never runs a
    // handler back into readAgain.
    const QSignalBlocker quiet(cboEncoding);
    cboEncoding->setCurrentIndex(codePage ? 1 : 0);
    const QSignalBlocker quietSeparator(cboSeparator);
    // The box index is the separator's position in kSeparators, which lists the entries in the
    // same order as the box's items.
    cboSeparator->setCurrentIndex(int(std::find(std::begin(kSeparators), std::end(kSeparators), m_state.separator())
                                      - std::begin(kSeparators)));
}

void ImportPreviewController::chooseEncoding(int index)
{
    // Index 1 is the second item, "Windows (Western European)"; every other index is read as
    // UTF-8.
    readAgain(index == 1 ? CSVOperator::TextEncoding::Windows1252 : CSVOperator::TextEncoding::Unicode, m_state.separator());
}

void ImportPreviewController::chooseSeparator(int index)
{
    // Only an index within kSeparators is read again; any other index, such as -1, does nothing.
    if (index >= 0 && index < int(std::size(kSeparators)))
        readAgain(m_state.encoding(), kSeparators[index]);
}

void ImportPreviewController::readAgain(CSVOperator::TextEncoding encoding, CSVOperator::Separator separator)
{
    // Choosing the values already in force must not drop the preview's edits, so it returns before
    // asking anything.
    if (encoding == m_state.encoding() && separator == m_state.separator())
        return;
    if (m_edited
        && PollixAlert::show(this, kPollixArs, tr("Reading the file again drops the changes made in the preview."),
                             {tr("Read Again"), tr("Cancel")}, {}, PollixAlert::Default::LeavesAsIs)
               != PollixAlert::AlertFirstButtonReturn) {
        // Both refusals put the boxes back to the encoding and separator still in m_state, so the
        // boxes never show a reading that was not made.
        showEncodingChoice();
        return;
    }
    // The file is loaded into a separate state first, so a failed read leaves the current preview
    // and its edits untouched.
    ImportPreviewState fresh(m_state.importItemList());
    QString error;
    if (fresh.loadFile(m_path, &error, encoding, separator) != TovImportPreviewData::Loaded) {
        PollixAlert::show(this, kPollixArs, tr("The file cannot be imported."), {tr("OK")}, error);
        showEncodingChoice();
        return;
    }
    // The new state is assigned into m_state rather than replacing the object, so the pointer both
    // models hold stays valid; the reload below makes them read it anew.
    m_state = fresh;
    headerArrayController->reload();
    // A model reset gives column 0 back its default width, so the number column is sized again
    // here.
    tvHeader->setColumnWidth(0, numberColumnWidth(tvHeader));
    rowsChanged();
    refillRowBoxes();
    // rowsChanged marks the preview as edited, but a fresh read has no edits of its own, so the
    // flag is cleared after it.
    m_edited = false;
    showEncodingChoice();
}

ImportPreviewController::~ImportPreviewController() = default;

void ImportPreviewController::buildWindow()
{
    cboRowStart = new MyComboBox(this);
    cboRowStart->setObjectName(QStringLiteral("cboRowStart"));
    cboRowEnd = new MyComboBox(this);
    cboRowEnd->setObjectName(QStringLiteral("cboRowEnd"));
    for (QComboBox *box : {cboRowStart, cboRowEnd}) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(6);
        box->setMaxVisibleItems(20);
        // The typed text of a row box accepts decimal digits only; chooseStartRow and chooseEndRow
        // still check the number it forms.
        auto *digits = new MyEnterFormatter(box);
        digits->setLegalCharacterSet(CharacterSet::decimalDigits());
        digits->attachTo(box->lineEdit());
    }

    // Both models share &m_state: one shows the single mapping row and the other the data rows, so
    // an edit through either is seen by both.
    headerArrayController = new ImportPreviewTableModel(&m_state, ImportPreviewTableModel::MappingRow, this);
    previewDataArrayController = new ImportPreviewTableModel(&m_state, ImportPreviewTableModel::PreviewRows, this);

    tvHeader = new QTableView(this);
    tvHeader->setObjectName(QStringLiteral("tvHeader"));
    tvHeader->setModel(headerArrayController);
    tvHeader->setItemDelegate(new ImportHeaderCell(ImportPreviewTableModel::MenuRole, tvHeader));
    tvHeader->setSelectionMode(QAbstractItemView::NoSelection);
    tvHeader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvHeader->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tvHeader->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tvHeader->verticalHeader()->hide();
    tvHeader->verticalHeader()->setDefaultSectionSize(kMappingRowHeight);
    tvHeader->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    tvHeader->horizontalHeader()->setHighlightSections(false);
    tvHeader->setColumnWidth(0, numberColumnWidth(tvHeader));
    // The height holds exactly the header and the one mapping row, so no vertical scrolling is
    // ever needed there.
    tvHeader->setFixedHeight(tvHeader->horizontalHeader()->sizeHint().height() + kMappingRowHeight + 2 * tvHeader->frameWidth());
    // A press on a half-visible mapping cell must not scroll the row away from the data below.
    tvHeader->setAutoScroll(false);

    tvPreviewData = new QTableView(this);
    tvPreviewData->setObjectName(QStringLiteral("tvPreviewData"));
    tvPreviewData->setModel(previewDataArrayController);
    auto *cell = new RImageAndTextCell(ImportPreviewTableModel::ErrorRole, tvPreviewData);
    cell->setImage(AppIcons::icon(QStringLiteral("info.png")).pixmap(14, 14).toImage());
    tvPreviewData->setItemDelegate(cell);
    tvPreviewData->horizontalHeader()->hide();
    tvPreviewData->verticalHeader()->hide();
    tvPreviewData->verticalHeader()->setDefaultSectionSize(kRowHeight);
    tvPreviewData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tvPreviewData->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    tvPreviewData->setColumnWidth(0, numberColumnWidth(tvPreviewData));
    tvPreviewData->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tvPreviewData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tvPreviewData->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvPreviewData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvPreviewData->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    // Mouse tracking sends a move without a button pressed, and eventFilter turns those moves into
    // instant tooltips.
    tvPreviewData->setMouseTracking(true);
    tvPreviewData->viewport()->installEventFilter(this);
    connect(tvPreviewData, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // A single click on a data cell starts editing at once; column 0 holds the row numbers and
        // is only selected.
        if (index.column() > 0)
            tvPreviewData->edit(index);
    });

    // The mapping row scrolls with the data below it and gives its column widths to it; a gap as
    // wide as the data's scroll bar keeps the columns over each other at the far right too.
    connect(tvPreviewData->horizontalScrollBar(), &QScrollBar::valueChanged, tvHeader->horizontalScrollBar(),
            &QScrollBar::setValue);
    // The link runs both ways without a loop, because QScrollBar emits valueChanged only when its
    // value actually changes.
    connect(tvHeader->horizontalScrollBar(), &QScrollBar::valueChanged, tvPreviewData->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(tvHeader->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        PollixLog(QStringLiteral("column %1 width %2").arg(column).arg(width));
        // Widths flow only from the mapping row to the data, since the data table's horizontal
        // header is hidden and cannot be dragged.
        tvPreviewData->setColumnWidth(column, width);
    });
    m_headerScrollBarGap = new QWidget(this);
    // The gap is sized like the data's vertical scroll bar, which is always on, so both tables
    // show the same width of columns.
    m_headerScrollBarGap->setFixedWidth(tvPreviewData->verticalScrollBar()->sizeHint().width());

    connect(headerArrayController, &ImportPreviewTableModel::edited, this, [this] {
        m_edited = true;
        // A changed mapping can change how every cell is judged, so the whole data table is
        // repainted, not just the mapped column.
        previewDataArrayController->allChanged();
        refreshStatus();
    });
    connect(previewDataArrayController, &ImportPreviewTableModel::edited, this, [this] {
        m_edited = true;
        // A cell edit already repaints its own column through the model, so only the status line
        // is left to refresh here.
        refreshStatus();
    });
    // Corrections, mappings and row choices are the teacher's work: no way out drops them unasked.
    m_hold = new EditHold(this, [this] { return m_edited; }, [this] {
        return EditHold::askLeave(this, kPollixArs, tr("Are you sure to quit without importing?"), {tr("Yes"), tr("No")});
    });
    connect(tvPreviewData->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { btnRemove->setEnabled(!selectedPreviewRows().isEmpty()); });

    for (QComboBox *box : {cboRowStart, cboRowEnd}) {
        const bool start = box == cboRowStart;
        connect(box, &QComboBox::activated, this, [this, box, start](int index) {
            const QString text = box->itemText(index);
            // activated covers a pick from the list and editingFinished covers typed text; both
            // end in the same chooser.
            start ? chooseStartRow(text) : chooseEndRow(text);
        });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box, start] {
            // When the typed text is already the value in force, each chooser skips the state and
            // only rewrites the box.
            start ? chooseStartRow(box->currentText()) : chooseEndRow(box->currentText());
        });
    }

    lblErrorText = new QLabel(this);
    lblErrorText->setObjectName(QStringLiteral("lblErrorText"));
    lblErrorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long line folds within the window rather than widening it past a small screen.
    lblErrorText->setWordWrap(true);

    auto makeButton = [this](QPushButton *&b, const char *name, const QString &title) {
        b = new QPushButton(title, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, pressing Enter in a cell or a row box does not press one of these
        // buttons.
        b->setAutoDefault(false);
    };
    makeButton(btnAdd, "btnAdd", tr("Add Row"));
    makeButton(btnRemove, "btnRemove", tr("Remove Rows"));
    makeButton(btnCancel, "btnCancel", tr("Cancel"));
    makeButton(btnImport, "btnImport", tr("Import"));
    btnRemove->setEnabled(false);
    connect(btnAdd, &QPushButton::clicked, this, &ImportPreviewController::doAdd);
    connect(btnRemove, &QPushButton::clicked, this, &ImportPreviewController::doRemove);
    connect(btnCancel, &QPushButton::clicked, this, &ImportPreviewController::doCancel);
    connect(btnImport, &QPushButton::clicked, this, &ImportPreviewController::doImport);

    lblEncoding = new QLabel(tr("Read the file as:"), this);
    cboEncoding = new QComboBox(this);
    cboEncoding->setObjectName(QStringLiteral("cboEncoding"));
    cboEncoding->addItems({tr("UTF-8"), tr("Windows (Western European)")});
    connect(cboEncoding, &QComboBox::activated, this, &ImportPreviewController::chooseEncoding);
    cboSeparator = new QComboBox(this);
    cboSeparator->setObjectName(QStringLiteral("cboSeparator"));
    cboSeparator->addItems({tr("Commas"), tr("Semicolons"), tr("Tabs")});
    connect(cboSeparator, &QComboBox::activated, this, &ImportPreviewController::chooseSeparator);

    auto *rows = new QHBoxLayout;
    rows->addWidget(new QLabel(tr("Import from row:"), this));
    rows->addWidget(cboRowStart);
    rows->addSpacing(12);
    rows->addWidget(new QLabel(tr("to row:"), this));
    rows->addWidget(cboRowEnd);
    rows->addStretch();
    rows->addWidget(lblEncoding);
    rows->addWidget(cboEncoding);
    rows->addSpacing(12);
    rows->addWidget(new QLabel(tr("Separated by:"), this));
    rows->addWidget(cboSeparator);

    auto *mapping = new QHBoxLayout;
    mapping->setSpacing(0);
    mapping->addWidget(tvHeader, 1);
    mapping->addWidget(m_headerScrollBarGap);

    auto *tables = new QVBoxLayout;
    tables->setSpacing(0);
    tables->addLayout(mapping);
    tables->addWidget(tvPreviewData, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnImport);

    lblClassFile = new FolderNote(QStringLiteral("lblClassFile"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblClassFile);
    layout->addLayout(rows);
    // Only the tables take up extra height when the window grows; the row boxes, status line and
    // buttons keep their size.
    layout->addLayout(tables, 1);
    layout->addWidget(lblErrorText);
    layout->addLayout(buttons);
    resize(980, 620);
}

int ImportPreviewController::exec()
{
    // A file that failed to load never shows the dialog: the alert is raised and 0 is returned at
    // once.
    if (m_errorType != TovImportPreviewData::Loaded) {
        alertLoadFailure();
        setResult(0);
        return 0;
    }
    return QDialog::exec();
}

void ImportPreviewController::alertLoadFailure()
{
    // The alert is placed over the parent window, because this dialog is not shown in this case.
    QWidget *over = parentWidget();
    if (m_errorType == TovImportPreviewData::NoRows)
        PollixAlert::show(over, kPollixArs, tr("The file holds no rows to import."), {tr("OK")}, m_path);
    else
        PollixAlert::show(over, kPollixArs, tr("The file cannot be imported."), {tr("OK")},
                          m_loadError.isEmpty() ? m_path : m_loadError);
}

void ImportPreviewController::setClassToImportInto(const QList<StudentEntity> &students, int maxStudents,
                                                   const QString &unreadable)
{
    lblClassFile->sayClassFile(unreadable);
    // Students not known are not none: nothing is foreseen or imported against them.
    m_classUnreadable = !unreadable.isEmpty();
    // Import stays disabled for as long as the class's students are unknown.
    btnImport->setEnabled(unreadable.isEmpty());
    if (unreadable.isEmpty())
        m_state.setClassToImportInto(students, maxStudents);
    refreshStatus();
}

void ImportPreviewController::refillRowBoxes()
{
    const TovImportPreviewData &data = m_state.previewData();
    QStringList numbers;
    // The boxes list every row of the file, numbered from 1; for 40 rows they hold "1" to "40",
    // and a start row of 2 is shown at index 1.
    numbers.reserve(data.numOfRows());
    for (int i = 1; i <= data.numOfRows(); ++i)
        numbers << QString::number(i);
    for (QComboBox *box : {cboRowStart, cboRowEnd}) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(numbers);
        // A file with no rows leaves both boxes disabled and empty; their text is then set to "1"
        // below, so they never show a blank.
        box->setEnabled(!numbers.isEmpty());
    }
    const QSignalBlocker quietStart(cboRowStart);
    const QSignalBlocker quietEnd(cboRowEnd);
    cboRowStart->setCurrentIndex(numbers.isEmpty() ? -1 : data.startRow() - 1);
    cboRowEnd->setCurrentIndex(numbers.isEmpty() ? -1 : data.endRow() - 1);
    if (numbers.isEmpty()) {
        cboRowStart->setEditText(QStringLiteral("1"));
        cboRowEnd->setEditText(QStringLiteral("1"));
    }
}

void ImportPreviewController::refreshStatus()
{
    // Rows are judged against the class's students; with those unknown no row is ready.
    lblErrorText->setText(m_classUnreadable ? tr("Nothing can be imported while the class file cannot be read.")
                                            : m_state.statusText());
    // The row-number marks are handed to the preview model on every refresh; the model repaints
    // only when the list actually changed.
    previewDataArrayController->setRowRefusals(m_state.rowRefusals());
    QPalette palette = lblErrorText->palette();
    // The line turns red for an error or an unreadable class file, and otherwise keeps the
    // dialog's own text colour.
    palette.setColor(QPalette::WindowText, m_state.bHasError() || m_classUnreadable
                                               ? QColor(0xc0, 0x00, 0x00)
                                               : this->palette().color(QPalette::WindowText));
    lblErrorText->setPalette(palette);
}

void ImportPreviewController::rowsChanged()
{
    // A change in the chosen rows counts as unsaved work, just as a cell edit does.
    m_edited = true;
    previewDataArrayController->reload();
    // A reset gives the data's columns their default widths; the mapping row keeps the teacher's.
    for (int column = 0; column < headerArrayController->columnCount(); ++column)
        tvPreviewData->setColumnWidth(column, tvHeader->columnWidth(column));
    // A reset can drop the selection, so the Remove button is enabled again from what is still
    // selected.
    btnRemove->setEnabled(!selectedPreviewRows().isEmpty());
    refreshStatus();
}

void ImportPreviewController::chooseStartRow(const QString &text)
{
    const TovImportPreviewData &data = m_state.previewData();
    bool ok = false;
    int row = text.trimmed().toInt(&ok);
    if (!ok || row < 1)
        row = 1;
    // setStartRow may refuse the row; only an accepted change reloads the tables.
    if (data.numOfRows() > 0 && row != data.startRow() && m_state.setStartRow(row))
        rowsChanged();
    // A refused value gives way to the row in force.
    const QSignalBlocker quiet(cboRowStart);
    // data is a reference into m_state, so these lines show the start row now in force, whether or
    // not the request was taken.
    cboRowStart->setCurrentIndex(data.numOfRows() > 0 ? data.startRow() - 1 : -1);
    cboRowStart->setEditText(QString::number(std::max(1, data.startRow())));
}

void ImportPreviewController::chooseEndRow(const QString &text)
{
    const TovImportPreviewData &data = m_state.previewData();
    bool ok = false;
    const int row = text.trimmed().toInt(&ok);
    // Unlike the start box, text that is not a number here changes nothing, and the box simply
    // shows the end row again.
    if (ok && data.numOfRows() > 0 && row != data.endRow() && m_state.setEndRow(row))
        rowsChanged();
    const QSignalBlocker quiet(cboRowEnd);
    cboRowEnd->setCurrentIndex(data.numOfRows() > 0 ? data.endRow() - 1 : -1);
    cboRowEnd->setEditText(QString::number(std::max(1, data.endRow())));
}

QList<int> ImportPreviewController::selectedPreviewRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : tvPreviewData->selectionModel()->selectedRows())
        rows << index.row();
    // The rows are sorted because the selection model returns them in the order they were
    // selected.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ImportPreviewController::doAdd()
{
    const QList<int> selected = selectedPreviewRows();
    // The highest selected row, or -1 when nothing is selected, is passed to addRow, which returns
    // the new row's index.
    const int row = m_state.addRow(selected.isEmpty() ? -1 : selected.last());
    rowsChanged();
    // Adding a row changes the row count, so the row boxes are filled again from the state.
    refillRowBoxes();
    const QModelIndex first = previewDataArrayController->index(row, 1);
    tvPreviewData->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tvPreviewData->setCurrentIndex(first);
    tvPreviewData->scrollTo(first);
    // Editing starts on column 1, the first data column, because column 0 holds the row numbers.
    tvPreviewData->edit(first);
}

void ImportPreviewController::doRemove()
{
    const QList<int> selected = selectedPreviewRows();
    if (selected.isEmpty())
        return;
    m_state.removeRows(selected);
    // The selection is cleared before the reset, so no selection is left on indexes that no longer
    // exist.
    tvPreviewData->clearSelection();
    rowsChanged();
    refillRowBoxes();
}

void ImportPreviewController::doImport()
{
    // The checks run in order: the class-file note first, then the preview's own errors, then the
    // import callback.
    if (lblClassFile->saysSomething()) {
        PollixAlert::show(this, kPollixArs, lblClassFile->text(), {tr("OK")});
        return;
    }
    // Also a required item that no column feeds blocks the import, not only a wrong cell.
    if (m_state.bHasError()) {
        PollixAlert::show(this, kPollixArs, m_state.statusText(), {tr("OK")});
        return;
    }
    // Without an import callback the dialog ends with 1 straight away; a callback that returns
    // false keeps the preview open with its edits.
    if (m_import && !m_import())
        return;
    done(1);
}

void ImportPreviewController::doCancel()
{
    // The hold was built with m_edited as its test and the quit question as its prompt, and it is
    // given the leaving with result 0.
    m_hold->leave(0);
}

bool ImportPreviewController::eventFilter(QObject *watched, QEvent *event)
{
    // The cell's message shows as soon as the pointer rests on it, not after the usual delay.
    if (watched == tvPreviewData->viewport() && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        const QModelIndex index = tvPreviewData->indexAt(move->position().toPoint());
        // The model gives a cell's error as its tip, or the cell's own text when it has no error.
        const QString tip = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(move->globalPosition().toPoint(), tip, tvPreviewData->viewport(),
                               tvPreviewData->visualRect(index));
    }
    // The event is always passed on, so the view still receives every mouse move it watches.
    return QDialog::eventFilter(watched, event);
}
