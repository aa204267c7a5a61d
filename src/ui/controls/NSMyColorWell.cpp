/*
 * A button that shows a colour swatch and edits it through one colour panel shared by every well.
 * A left click makes the clicked well the active one, deactivating any other, loads its colour
 * into the panel, shows the panel and posts a begin notification. While active, the well takes
 * each colour the panel reports, repaints and emits colorChanged. When the panel finishes, the
 * active well deactivates and posts the matching end notification.
 */
#include "NSMyColorWell.h"

#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>

namespace {
// The well the panel feeds now; QPointer, so a destroyed well reads as null.
QPointer<NSMyColorWell> s_activeWell;
} // namespace

QColorDialog *NSMyColorWell::sharedColorPanel()
{
    // Made on the first call; if the panel is ever deleted, the QPointer turns null and the next
    // call makes a new one.
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog;
        panel->setObjectName(QStringLiteral("sharedColorPanel"));
        panel->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        panel->setWindowTitle(QObject::tr("Colors"));
        // Lives as long as the application object.
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, panel.data(), &QObject::deleteLater);
    }
    return panel;
}

NSMyColorWell::NSMyColorWell(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    QColorDialog *panel = sharedColorPanel();
    // Every well listens to the same panel; the m_active checks make all but the opened well
    // ignore it.
    connect(panel, &QColorDialog::currentColorChanged, this, &NSMyColorWell::changeColorWhenActive);
    connect(panel, &QDialog::finished, this, &NSMyColorWell::colorPanelWillClose);
}

void NSMyColorWell::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void NSMyColorWell::deactivate()
{
    m_active = false;
    update();
}

void NSMyColorWell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    PollixLog(QStringLiteral("xxxxx"));
    NotificationCenter::defaultCenter()->postNotification(Notify::BigQuestionBeginDoModal, {}, this);
    // One well follows the panel at a time: the one the teacher opened it from.
    QColorDialog *panel = sharedColorPanel();
    if (s_activeWell && s_activeWell != this)
        s_activeWell->deactivate();
    s_activeWell = this;
    m_active = true;
    update();
    // Without the block, loading this well's own colour would come back through
    // changeColorWhenActive as a pick and emit colorChanged.
    panel->blockSignals(true);
    panel->setCurrentColor(m_color);
    panel->blockSignals(false);
    panel->show();
    panel->raise();
    panel->activateWindow();
    event->accept();
}

void NSMyColorWell::changeColorWhenActive(const QColor &color)
{
    // Other wells on the window (pen and fill, say) keep their colours.
    if (!m_active)
        return;
    setColor(color);
    emit colorChanged(color);
}

void NSMyColorWell::colorPanelWillClose()
{
    if (!m_active)
        return;
    deactivate();
    NotificationCenter::defaultCenter()->postNotification(Notify::BigQuestionEndDoModal, {}, this);
}

void NSMyColorWell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= m_active ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    // A well that takes no colour now shows its colour faded, like the disabled controls beside it.
    QColor shown = m_color;
    if (!isEnabled())
        shown.setAlphaF(shown.alphaF() * 0.3);
    // The button colour goes down first, so that a faded colour (alpha times 0.3, e.g. 1.0 becomes
    // 0.3) blends over it.
    p.fillRect(swatch, palette().color(QPalette::Button));
    p.fillRect(swatch, shown);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}
