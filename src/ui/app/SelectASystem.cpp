/*
 * Asks the teacher to name the receiver model when none was found, maps each combo entry to a
 * device type and makes the chosen type current through DeviceController once the driver check has
 * run. A choice posts DeviceChanged, which this dialog also observes: while m_bRunWindow is set,
 * any DeviceChanged, whether from a choice or from a receiver plugged in, ends it with done(1).
 * Escape or the close box sets a type only when none is in use and no receiver is present, taking
 * the entry shown as the dialog opened. chooseSystem and installDriverByType(int, QWidget *) are
 * static, so other windows run the same steps without this dialog.
 */
#include "SelectASystem.h"

#include "core/keypad/DeviceController.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "platform/serial/UsbSerialDriver.h"
#include "ui/controls/PollixAlert.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SelectASystem::SelectASystem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectASystem"));
    setWindowTitle(tr("Select a System"));
    auto *label = new QLabel(tr("No receiver was found. Please choose the system you use:"), this);
    cboDeviceType = new QComboBox(this);
    cboDeviceType->setObjectName(QStringLiteral("cboDeviceType"));
    cboDeviceType->addItems({tr("Audience Response System TovArvel"), tr("Audience Response System TovBrevel"),
                             tr("Audience Response System TovCorvel"), tr("Audience Response System TovDravel")});
    // The last entry starts selected; m_typeShown keeps its type (3) for reject.
    cboDeviceType->setCurrentIndex(cboDeviceType->count() - 1);
    m_typeShown = firstShownType();
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(cboDeviceType);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &SelectASystem::selectSystem);

    // The lambda captures this, so the destructor removes the observer before the dialog goes.
    NotificationCenter::defaultCenter()->addObserver(this, Notify::DeviceChanged,
                                                     [this](const Notification &) { handleDeviceChanged(); });
}

SelectASystem::~SelectASystem()
{
    NotificationCenter::defaultCenter()->removeObserver(this);
}

int SelectASystem::deviceTypeForIndex(int index)
{
    // Entries in combo order map to types: index 0 gives 1, index 1 gives 4, index 2 gives 2,
    // index 3 gives 3. These match the select* methods below; -1 (an empty combo) or anything past
    // 3 gives -1.
    static const int types[] = {1, 4, 2, 3};
    return (index >= 0 && index < 4) ? types[index] : -1;
}

int SelectASystem::firstShownType()
{
    return deviceTypeForIndex(3);
}

void SelectASystem::selectSystem()
{
    // With no entry selected, type is -1 and only DeviceChanged is posted.
    const int type = deviceTypeForIndex(cboDeviceType->currentIndex());
    if (type >= 0) {
        // A false return keeps the dialog open for another choice.
        if (!chooseSystem(type, this))
            return;
    } else {
        NotificationCenter::defaultCenter()->postNotification(Notify::DeviceChanged);
    }
    // The DeviceChanged posted above may already have closed the dialog through
    // handleDeviceChanged; this also ends a dialog shown without m_bRunWindow set.
    done(1);
}

bool SelectASystem::chooseSystem(int type, QWidget *parent)
{
    if (!installDriverByType(type, parent))
        return false;
    // The driver notice tells the teacher to plug the receiver in: one found while it was up
    // names the system itself, whatever was chosen before it came.
    if (DeviceController::ShareDeviceController()->getBHaveDevice()) {
        PollixLogf("system choice %d left: a receiver of model %d is plugged in", type,
                   DeviceController::ShareDeviceController()->currentDeviceType());
        return true;
    }
    DeviceController::ShareDeviceController()->setCurDeviceType(type);
    // Posted after the type is set, so observers such as TabController::deviceChanged read the new
    // model.
    NotificationCenter::defaultCenter()->postNotification(Notify::DeviceChanged);
    return true;
}

void SelectASystem::reject()
{
    // Cleared first, so the DeviceChanged posted below does not reach done(1) in
    // handleDeviceChanged, and the dialog ends as rejected.
    m_bRunWindow = false; // it ends here, whatever the change told below
    DeviceController *link = DeviceController::ShareDeviceController();
    // Only at a start (no model in use, no receiver) is a type set; otherwise the model in use
    // stays.
    if (link->currentDeviceType() < 0 && !link->getBHaveDevice()) {
        // No notice comes after Escape: the driver's is told when the teacher chooses a system.
        PollixLogf("system choice closed without a choice: model %d, as shown", m_typeShown);
        link->setCurDeviceType(m_typeShown);
        NotificationCenter::defaultCenter()->postNotification(Notify::DeviceChanged);
    }
    QDialog::reject();
}

void SelectASystem::selectArvel() { chooseSystem(1, this); }
void SelectASystem::selectBrevel() { chooseSystem(4, this); }
void SelectASystem::selectCorvel() { chooseSystem(2, this); }
void SelectASystem::selectDravel() { chooseSystem(3, this); }

bool SelectASystem::installDriverByType(int type)
{
    return installDriverByType(type, this);
}

bool SelectASystem::installDriverByType(int type, QWidget *parent)
{
    // An empty driver name means the type needs none; a driver already present skips the notice.
    const QString driver = UsbSerialDriver::driverForDeviceType(type);
    if (driver.isEmpty() || UsbSerialDriver::isDriverPresent(driver))
        return true;
    // Linux has nothing to install: the bridge's driver is a module of the kernel, and the port
    // belongs to the dialout group. The teacher is told both, and Pollix goes on with the
    // model, finding the receiver once the module is there and the receiver is plugged in.
    PollixLog(QStringLiteral("USB-serial driver %1 is not present in the running kernel").arg(driver));
    // Any driver other than cp210x is named as an FTDI bridge.
    const QString bridge = driver == QLatin1String("cp210x") ? tr("Silicon Labs") : tr("FTDI");
    const QString text = tr("The receiver of this system needs the Linux kernel's %1 USB-serial driver (%2), which "
                            "is not loaded.")
                             .arg(bridge, driver);
    const QString steps = tr("To load it, run in a terminal:\n    sudo modprobe %1\n"
                             "(If modprobe does not find it, install your distribution's extra kernel modules.)\n\n"
                             "To use the receiver without being root, your account must belong to the dialout "
                             "group. If it does not yet, run:\n    sudo usermod -aG dialout $USER\n"
                             "then log out and log in again.\n\n"
                             "Pollix goes on with this system and finds the receiver when it is plugged in.")
                              .arg(driver);
    PollixAlert alert(tr("Pollix"), text, {tr("OK")}, steps, parent);
    // The commands can be copied into a terminal.
    alert.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Looked up by the object name QMessageBox gives its informative text; if no such label is
    // found, only the main text is made selectable.
    if (auto *commands = alert.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        commands->setTextInteractionFlags(Qt::TextSelectableByMouse);
    alert.runModal();
    return true;
}

void SelectASystem::handleDeviceChanged()
{
    // Notifications are ignored unless the dialog was run as a window and is still open.
    if (!m_bRunWindow)
        return;
    // Cleared before done(1), so a second notification while closing does nothing.
    m_bRunWindow = false;
    done(1);
}
