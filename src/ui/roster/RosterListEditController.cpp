/*
 * A shared base for the list editors that keeps one current record index across the Delete and
 * Modify combo boxes. exec() runs awakeFromNib, which reloads the list, clamps the index and
 * announces any change. Choosing in either combo sets the index and flags the other tab. The
 * flagged tab reselects the record only when it is shown. Deleting reloads the list, clamps the
 * index, refreshes the Delete tab and announces the new index.
 */
#include "RosterListEditController.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/EditHold.h"
#include "ui/controls/PollixAlert.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

RosterListEditController::RosterListEditController(const QString &objectName, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    appDelegate = Orvenda_AppDelegate::getAppDelegate();

    // Every button starts disabled; only Close is switched on here, the rest wait until there is
    // something to add, update or delete.
    auto makeButton = [this](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(false);
    };
    makeButton(btnAdd, "btnAdd", tr("Add"));
    makeButton(btnDelete, "btnDelete", tr("Delete"));
    makeButton(btnUpdate, "btnUpdate", tr("Update"));
    makeButton(btnCancel, "btnCancel", tr("Close"));
    btnCancel->setEnabled(true);
    // The combo boxes stay disabled until manageControl finds records in them.
    for (QComboBox **combo : {&comboDelete, &comboModify}) {
        *combo = new QComboBox(this);
        (*combo)->setMinimumWidth(220);
        (*combo)->setEnabled(false);
    }
    comboDelete->setObjectName(QStringLiteral("comboDelete"));
    comboModify->setObjectName(QStringLiteral("comboModify"));
    tabView = new QTabWidget(this);
    tabView->setObjectName(QStringLiteral("tabView"));

    connect(btnAdd, &QPushButton::clicked, this, [this] { doAdd(); });
    connect(btnDelete, &QPushButton::clicked, this, &RosterListEditController::doDelete);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { doUpdate(); });
    connect(btnCancel, &QPushButton::clicked, this, &RosterListEditController::doCancel);
    // A name typed for adding or renaming and not yet added is an edit every way out asks about.
    m_hold = new EditHold(this, [this] { return btnAdd->isEnabled() || btnUpdate->isEnabled(); }, [this] {
        return EditHold::askLeave(this, QStringLiteral("Pollix ARS"), tr("Are you sure to quit without saving?"),
                                  {tr("Yes"), tr("No")});
    });
    connect(tabView, &QTabWidget::currentChanged, this, &RosterListEditController::tabViewDidSelect);
    // QComboBox::activated fires only on a user's choice, so the programmatic clear and selection
    // in reload and selectCurrentIn never reach comboBoxSelectionDidChange.
    for (QComboBox *combo : {comboDelete, comboModify})
        connect(combo, &QComboBox::activated, this, [this, combo](int i) { comboBoxSelectionDidChange(combo, i); });
}

// The page order fixes the tab numbers tabViewDidSelect tests: 0 Add, 1 Delete, 2 Modify.
void RosterListEditController::buildWindow(QWidget *addPage, QWidget *deletePage, QWidget *modifyPage)
{
    tabView->addTab(addPage, tr("Add"));
    tabView->addTab(deletePage, tr("Delete"));
    tabView->addTab(modifyPage, tr("Modify"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabView);
    layout->addLayout(bottom);
}

QWidget *RosterListEditController::formPage(const QList<std::pair<QString, QWidget *>> &rows, QPushButton *button)
{
    auto *w = new QWidget(this);
    auto *form = new QFormLayout;
    for (const auto &[label, control] : rows)
        form->addRow(label, control);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button);
    auto *layout = new QVBoxLayout(w);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    return w;
}

void RosterListEditController::setPosition(double x, double y)
{
    pointLeftTop = QPointF(x, y);
    m_hasPosition = true;
}

int RosterListEditController::exec()
{
    awakeFromNib();
    return QDialog::exec();
}

void RosterListEditController::awakeFromNib()
{
    if (m_hasPosition)
        move(pointLeftTop.toPoint());
    // The list is read before readStore so it can be compared with the list read again after it; a
    // record another program removed makes them differ and posts the notification.
    const QStringList shownBefore = loadList();
    readStore();
    reload();
    // m_index survives from an earlier opening; past the new end it becomes -1. For example, index
    // 4 with 3 names gives -1.
    if (m_index >= m_names.size())
        m_index = -1;
    // The windows that list the records follow what the file holds now.
    if (m_names != shownBefore)
        postChange(changeNotification(), m_index);
    if (!m_names.isEmpty() && m_index >= 0)
        windowDeleteNeedReload = windowModifyNeedReload = true;
    manageControl();
    // currentChanged does not fire for the tab already current, so the refresh for it is run by
    // hand.
    tabViewDidSelect(tabView->currentIndex());
    focusFirstField();
}

void RosterListEditController::focusFirstField()
{
    // Close comes first in the window's focus chain (the buttons are made before the pages): left
    // to itself the window would open with the keys on Close, where a space closes it.
    QWidget *page = tabView->currentWidget();
    // The walk stops when the chain comes back to the page, or gives nothing when no page is
    // shown, so the loop ends even if no field qualifies.
    for (QWidget *w = page ? page->nextInFocusChain() : nullptr; w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus();
            return;
        }
    }
}

void RosterListEditController::reload()
{
    m_names = loadList();
    for (QComboBox *combo : {comboDelete, comboModify}) {
        // Signals are blocked while the items are replaced. Both boxes are left with no selection,
        // which selectCurrentIn puts back later.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(m_names);
        combo->setCurrentIndex(-1);
    }
}

void RosterListEditController::manageControl()
{
    comboDelete->setEnabled(comboDelete->count() > 0);
    const bool modifiable = comboModify->count() > 0;
    comboModify->setEnabled(modifiable);
    setModifyControlsEnabled(modifiable);
}

void RosterListEditController::selectCurrentIn(QComboBox *combo)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(m_index >= 0 && m_index < combo->count() ? m_index : -1);
}

void RosterListEditController::tabViewDidSelect(int tab)
{
    // The Add tab has nothing to reselect, and a flag is cleared only once its tab has been
    // refreshed.
    if (tab == 1 && windowDeleteNeedReload) {
        refreshDeleteTab();
        windowDeleteNeedReload = false;
    } else if (tab == 2 && windowModifyNeedReload) {
        refreshModifyTab();
        windowModifyNeedReload = false;
    }
}

void RosterListEditController::refreshDeleteTab()
{
    selectCurrentIn(comboDelete);
    btnDelete->setEnabled(m_index >= 0);
}

void RosterListEditController::comboBoxSelectionDidChange(QComboBox *combo, int index)
{
    // Choosing the record that is already current posts nothing.
    if (index < 0 || index == m_index || index >= m_names.size())
        return;
    m_index = index;
    // The combo just used already shows the record; only the other tab's box is stale.
    if (combo == comboDelete)
        windowModifyNeedReload = true;
    else
        windowDeleteNeedReload = true;
    recordChosenIn(combo);
    postChange(changeNotification(), m_index);
}

void RosterListEditController::recordChosenIn(QComboBox *combo)
{
    // Only the Delete tab reacts here; the Modify tab's reaction belongs to refreshModifyTab and
    // any override.
    if (combo == comboDelete)
        btnDelete->setEnabled(true);
}

void RosterListEditController::doDelete()
{
    if (m_index < 0 || m_index >= m_names.size())
        return;
    // Only the first button, Yes, goes on; any other answer leaves the record.
    const int answer = PollixAlert::show(this, QStringLiteral("Pollix"), deleteQuestion(), {tr("Yes"), tr("No")}, {},
                                         PollixAlert::Default::LeavesAsIs);
    if (answer != PollixAlert::AlertFirstButtonReturn)
        return;
    // The name is taken before the delete, since afterwards the index no longer refers to this
    // record.
    const QString name = storedName(m_index);
    QString why;
    // The record goes first: gradebook settings are dropped only for a record that is gone.
    if (!deleteRecord(m_index, &why))
        alert(deleteFailedText(), why);
    else if (!GradebookNameRecords::deleteAllOf(gradebookOwner(), name, &why))
        alert(tr("The gradebook settings of %1 could not be deleted.").arg(name), why);
    // The list as the store now holds it, whatever happened.
    reload();
    windowModifyNeedReload = true;
    // Example: deleting the last of three records at index 2 leaves two names, so the index
    // becomes 1; deleting the only record makes it -1, and refreshDeleteTab then disables Delete.
    if (m_index >= m_names.size())
        m_index = int(m_names.size()) - 1;
    refreshDeleteTab();
    postChange(changeNotification(), m_index);
    manageControl();
}

void RosterListEditController::doCancel()
{
    // The close goes through the hold, so a typed, unadded name is asked about first.
    m_hold->leave(0);
}

void RosterListEditController::closeEvent(QCloseEvent *event)
{
    // The close box ends the dialog with 0, as Close does.
    setResult(0);
    QDialog::closeEvent(event);
}

void RosterListEditController::postChange(const QString &name, int index)
{
    // The current index travels under Notify::Key::Index with this dialog as sender; -1 means no
    // record is current.
    NotificationCenter::defaultCenter()->postNotification(name, {{Notify::Key::Index, index}}, this);
}

void RosterListEditController::alert(const QString &text, const QString &informativeText)
{
    PollixAlert::show(this, QStringLiteral("Pollix ARS"), text, {tr("OK")}, informativeText);
}
