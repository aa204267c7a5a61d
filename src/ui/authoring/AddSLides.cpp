/*
 * Shows a tree of question templates for the current device and adds the one the teacher picks.
 * Add type 0 runs modeless and stays open for more adds, while other types run modal. For types 0
 * and 1 a pick copies a slide through the copyAndPasteSlide hook, and only a copy that succeeded
 * counts. Each add raises the slide count, marks the deck changed and posts a notification chosen
 * by the add type. Closing a type 0 picker posts AddOver instead of ending a modal session.
 */
#include "AddSLides.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/authoring/QuestionInfoRules.h"
#include "core/authoring/TemplateData.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/DialogHooks.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data role that holds a leaf's template index, or -1 for a group row.
constexpr int kIndexRole = Qt::UserRole;

QTreeWidgetItem *itemFor(const TemplateData::Node &node)
{
    auto *item = new QTreeWidgetItem(QStringList{node.data.name()});
    // Group rows get -1, which updateAddButton and add treat as no template. Children are built
    // recursively, in the tree's own order.
    item->setData(0, kIndexRole, node.data.isLeaf() ? node.data.index() : -1);
    for (const TemplateData::Node &child : node.children)
        item->addChild(itemFor(child));
    return item;
}
} // namespace

AddSLides::Hooks &AddSLides::hooks()
{
    static Hooks h;
    return h;
}

AddSLides::AddSLides(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddSlides"));
    setWindowTitle(tr("Add Template"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    outlineView = new QTreeWidget(this);
    outlineView->setObjectName(QStringLiteral("outlineView"));
    outlineView->setHeaderHidden(true);
    outlineView->setColumnCount(1);
    outlineView->setMinimumSize(300, 380);
    connect(outlineView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ovClick(item); });
    connect(outlineView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { ovDoubleClick(item); });
    connect(outlineView, &QTreeWidget::currentItemChanged, this, [this] { updateAddButton(); });

    btnAdd = new QPushButton(tr("Add"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setDefault(true);
    connect(btnAdd, &QPushButton::clicked, this, &AddSLides::doAdd);
    auto *btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    m_hint = new QLabel(tr("Double-click a template to add it."), this);
    m_hint->setObjectName(QStringLiteral("hint"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_hint, 1);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnAdd);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(outlineView, 1);
    layout->addLayout(buttons);
}

void AddSLides::setAddType(int type)
{
    nAddType = type;
}

void AddSLides::awakeFromNib()
{
    outlineView->clear();
    m_clicked = nullptr;
    m_nSelectedRow = -1;
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    // Without an application delegate, the template tree is built for device type -1.
    const int deviceType = app ? app->currentDeviceType() : -1;
    QTreeWidgetItem *top = itemFor(TemplateData::templateTree(nAddType, deviceType));
    outlineView->addTopLevelItem(top);
    top->setExpanded(true);
    for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->text(0) == QLatin1String("Selection"))
            top->child(i)->setExpanded(true);
    // Only add type 1 reads the deck's slide count here; for other types m_nQueSum keeps its
    // value.
    if (nAddType == 1 && hooks().slideCount)
        m_nQueSum = hooks().slideCount();
    updateAddButton();
}

void AddSLides::updateAddButton()
{
    const QTreeWidgetItem *item = outlineView->currentItem();
    const bool slides = nAddType == 0 || nAddType == 1;
    // A group row ("All Templates", "Selection") is no template: Add would do nothing.
    const bool template_ = item && item->data(0, kIndexRole).toInt() >= 0;
    // The deck counts as full once m_nQueSum reaches kMaxPages.
    const bool full = nAddType == 1 && m_nQueSum > QuestionInfoRules::kMaxPages - 1;
    // Without a presentation there is nothing to copy slides into.
    btnAdd->setEnabled(template_ && !full && !(slides && !hooks().copyAndPasteSlide));
}

int AddSLides::runForAddType()
{
    // The tree is built on the first run only; later runs keep its rows and the last selection.
    if (outlineView->topLevelItemCount() == 0)
        awakeFromNib();
    if (nAddType == 0) {
        // Modeless: returns 0 at once, and the picker reports its adds and its closing by
        // notification.
        show();
        return 0;
    }
    // Blocks until the dialog closes. Every close ends in done(0), so the result is 0 whether or
    // not a template was added, and the notifications tell what was added.
    return DialogHooks::runModal(this);
}

void AddSLides::ovClick(QTreeWidgetItem *item)
{
    m_clicked = item;
    if (item && outlineView->currentItem() != item)
        outlineView->setCurrentItem(item);
    // First the row within its parent. It is replaced below by the count of visible rows before
    // the item in tree order, so the top row is 0 and its first child is 1.
    m_nSelectedRow = item ? outlineView->indexFromItem(item).row() : -1;
    // The row among all rows shown, as the outline counts them.
    if (item) {
        int row = 0;
        for (QTreeWidgetItemIterator it(outlineView); *it && *it != item; ++it)
            if (!(*it)->isHidden())
                ++row;
        m_nSelectedRow = row;
    }
}

void AddSLides::ovDoubleClick(QTreeWidgetItem *item)
{
    ovClick(item);
    add();
}

void AddSLides::doAdd()
{
    // The row the teacher sees chosen, whether reached by a click or by the arrow keys.
    ovClick(outlineView->currentItem());
    add();
}

void AddSLides::add()
{
    // Nothing happens before a row was clicked or chosen, on a full type 1 deck, or on a group
    // row.
    if (m_nSelectedRow < 0 || !m_clicked)
        return;
    if (nAddType == 1 && m_nQueSum > QuestionInfoRules::kMaxPages - 1)
        return;
    const int index = m_clicked->data(0, kIndexRole).toInt();
    if (index < 0)
        return;
    const bool slides = nAddType == 0 || nAddType == 1;
    // A missing hook or a failed copy stops the add before any count or notification.
    if (slides && !(hooks().copyAndPasteSlide && hooks().copyAndPasteSlide(index)))
        return;
    ++m_nQueSum;
    m_bIsPPTChanged = true;
    updateAddButton();
    auto *center = NotificationCenter::defaultCenter();
    // m_bIsPPTChanged was set just above, so PptState is always 1 here.
    const QVariantMap info{{Notify::Key::PptState, m_bIsPPTChanged ? 1 : 0}, {Notify::Key::SelectIndex, index}};
    switch (nAddType) {
    case 0:
        // No slide of the deck is on screen here: the count is the teacher's sign that it grew.
        if (hooks().slideCount) {
            const int n = hooks().slideCount();
            m_hint->setText(n == 1 ? tr("Added. The deck holds 1 slide.") : tr("Added. The deck holds %1 slides.").arg(n));
        }
        center->postNotification(Notify::PPTTabCtrlAddTemplateOver, info);
        break;
    case 1:
        center->postNotification(Notify::PPTEditAddTemplateOver, info);
        close();
        break;
    case 2:
        center->postNotification(Notify::PXAddTemplateOver, info);
        close();
        break;
    default:
        // Other add types post only the index and leave the picker open.
        center->postNotification(Notify::PXAddTemplate, {{Notify::Key::SelectIndex, index}});
        break;
    }
}

bool AddSLides::windowShouldClose()
{
    // A modeless picker has no modal result to end, so it tells its owner by notification instead.
    if (nAddType == 0)
        NotificationCenter::defaultCenter()->postNotification(Notify::AddOver);
    else
        done(0);
    return true;
}

void AddSLides::reject()
{
    // Escape goes through close, so it takes the same path as the close box and ends in
    // windowShouldClose.
    close();
}

void AddSLides::closeEvent(QCloseEvent *event)
{
    windowShouldClose();
    event->accept();
}
