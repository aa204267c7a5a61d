/*
 * Shows three read-only version fields: the system's, the application's, and the connected
 * receiver's. The receiver field starts as "No Host". It is filled in only when the receiver
 * answers the read request that askVersion sends for the current device type. Answers come in
 * through handleMachMessage and handleDataReceive, which take the frame the app delegate holds.
 * They pass it to the Arvel handler for types 0–1 or the Corvel/Dravel handler for types 2–4. A
 * DeviceChanged notification swaps the device, clears the field and asks again. The observer is
 * removed in the destructor.
 */
#include "VersionInfoCtrl.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/keypad/KeypadMouse.h"
#include "core/keypad/TeacherKeyMap.h"
#include "core/keypad/TovDevice.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "platform/base/SystemVersion.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every field is created read-only, so the dialog only displays values and never takes them back.
QLineEdit *makeField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    field->setMinimumWidth(240);
    return field;
}

} // namespace

VersionInfoCtrl::VersionInfoCtrl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VersionInfo"));
    setWindowTitle(tr("Version"));
    textOperationSystem = makeField(this, "textOperationSystem");
    textHostVersion = makeField(this, "textHostVersion");
    textSoftwareVersion = makeField(this, "textSoftwareVersion");
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto *form = new QFormLayout;
    form->addRow(tr("Operating system:"), textOperationSystem);
    form->addRow(tr("Receiver:"), textHostVersion);
    form->addRow(tr("Software:"), textSoftwareVersion);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &VersionInfoCtrl::doOK);

    NotificationCenter::defaultCenter()->addObserver(this, Notify::DeviceChanged,
                                                     [this](const Notification &) { handleDeviceChanged(); });
    // With no app delegate, device stays null, and the send methods below then send nothing.
    if (Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate())
        device = app->currentDevice();
    awakeFromNib();
}

VersionInfoCtrl::~VersionInfoCtrl()
{
    NotificationCenter::defaultCenter()->removeObserver(this);
}

void VersionInfoCtrl::awakeFromNib()
{
    textOperationSystem->setText(getOSVersion());
    textSoftwareVersion->setText(getSoftVersion());
    textHostVersion->setText(QStringLiteral("No Host"));
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    // A missing app delegate gives type -1, which matches neither range in askVersion, so no
    // request goes out.
    askVersion(app ? app->currentDeviceType() : -1);
}

void VersionInfoCtrl::askVersion(int deviceType)
{
    // Types 0 and 1 share the short request, and types 2 to 4 share the longer one. Any other
    // value sends nothing and leaves "No Host" in place.
    if (deviceType == 0 || deviceType == 1)
        sendReadVersionArvel();
    else if (deviceType >= 2 && deviceType <= 4)
        sendReadVersionCorvel();
}

void VersionInfoCtrl::doOK()
{
    done(0);
}

QString VersionInfoCtrl::getOSVersion()
{
    // As far as the system gives it: "12.0.0" on a system of 12.11 was a version it never said.
    return SystemVersion::systemText();
}

QString VersionInfoCtrl::getSoftVersion()
{
    const QString v = QCoreApplication::applicationVersion();
    // An empty application version falls back to the build-time POLLIX_VERSION text.
    return v.isEmpty() ? QStringLiteral(POLLIX_VERSION) : v;
}

void VersionInfoCtrl::sendReadVersionArvel()
{
    if (device)
        device->sendData(QByteArray::fromHex("570057"));
}

void VersionInfoCtrl::sendReadVersionCorvel()
{
    if (device)
        device->sendData(QByteArray::fromHex("F1000000F1"));
}

void VersionInfoCtrl::handleMachMessage()
{
    handleDataReceive();
}

void VersionInfoCtrl::handleDataReceive()
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    if (!app)
        return;
    const DataOfFrame frame = app->frameToHandle();
    const int type = app->currentDeviceType();
    // A null frame skips the handlers but still reaches the signal below.
    if (!frame.isNull()) {
        if (type == 0 || type == 1)
            handleDataReceiveArvel(frame);
        else if (type >= 2 && type <= 4)
            handleDataReceiveCorvel_Dravel(frame);
    }
    // Called on every path once the app delegate exists, whether or not the frame was used.
    app->signalConditionOfDataHandled();
}

void VersionInfoCtrl::handleDataReceiveArvel(const DataOfFrame &frame)
{
    const uint8_t *b = frame.data();
    PollixFrameLogf("data receive in VersionInfo : %02x\t%02x\t%02x\n", b[0], b[1], b[2]);
    if (frame.type() != 0 || b[0] != 0x57)
        return;
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    const QString model = app && app->currentDeviceType() == 1 ? QStringLiteral("TovArvel Host V")
                                                                : QStringLiteral("TovEnvel Host V");
    // Bytes 1 and 2 become the version, with the minor part padded to two digits. A type-1
    // receiver answering 1 and 5 shows "TovArvel Host V1.05".
    textHostVersion->setText(QString::asprintf("%s%d.%02d", qPrintable(model), b[1], b[2]));
}

void VersionInfoCtrl::handleDataReceiveCorvel_Dravel(const DataOfFrame &frame)
{
    if (frame.type() != 1)
        return;
    if (frame.cmd() == 0xF1) {
        QString model;
        // The model name comes from this window's own device, not from the frame.
        switch (device ? device->type() : -1) {
        case 2: model = QStringLiteral("TovCorvel Host V"); break;
        case 3: model = QStringLiteral("TovDravel Host V"); break;
        case 4: model = QStringLiteral("TovBrevel Host V"); break;
        default: return; // an answer with no receiver of ours to name
        }
        // The major number is the second address byte and the minor number is the first data byte,
        // so 2 and 7 read as "V2.07".
        textHostVersion->setText(QString::asprintf("%s%d.%02d", qPrintable(model), frame.addr()[1], frame.data()[0]));
    } else if (TeacherKeyMap::keyOf(frame) == TeacherKeyMap::Key::Mouse) {
        // Frames other than the version answer that map to the Mouse key are handed on to
        // KeypadMouse, so they are not dropped while this window listens.
        KeypadMouse::pass(frame);
    }
}

void VersionInfoCtrl::handleDeviceChanged()
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    device = app ? app->currentDevice() : nullptr;
    textHostVersion->setText(QStringLiteral("No Host"));
    // With no device left, the field stays "No Host" until the next change.
    if (device)
        askVersion(device->type());
}
