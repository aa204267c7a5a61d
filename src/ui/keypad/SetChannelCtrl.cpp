/*
 * Lets the teacher read and set the radio channel of the plugged-in receiver. Building the dialog
 * fetches the current device and asks it for its channel at once. Send validates the typed number
 * and sends a set request. One single-shot timer bounds the wait for either request's answer.
 * Answers arrive through handleMachMessage and update the field or confirm the set, and a set
 * answer is followed by a check for another main receiver on the same channel. A DeviceChanged
 * notification drops any request under way and asks the new receiver afresh.
 */
#include "SetChannelCtrl.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/keypad/DeviceController.h"
#include "core/keypad/LinkTiming.h"
#include "core/keypad/SetupFrames.h"
#include "core/keypad/TovDevice.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/MyEnterFormatter.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/ProposedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Pollix ARS");

void alert(QWidget *parent, const QString &text)
{
    PollixAlert::show(parent, kTitle, text);
}

} // namespace

QString SetChannelCtrl::receiverDidNotAnswerText()
{
    return QStringLiteral("The receiver did not answer. Please check that it is plugged in and try again.");
}

QString SetChannelCtrl::noReceiverText(bool otherModel)
{
    // otherModel is true when a receiver is present but its model takes no channel. Both texts end
    // by saying the typed channel stays, which holds because doSend returns without touching the
    // field.
    const QString what = otherModel ? QStringLiteral("The receiver plugged in has no radio channel to set.")
                                    : QStringLiteral("The receiver is not plugged in.");
    return what + QStringLiteral(" Plug in the Corvel or Dravel receiver and press Send again: the channel typed "
                                 "here is kept.");
}

SetChannelCtrl::SetChannelCtrl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetChannel"));
    setWindowTitle(tr("Channel Setup"));
    channelNo = new QLineEdit(this);
    channelNo->setObjectName(QStringLiteral("channelNo"));
    channelNo->setAlignment(Qt::AlignRight);
    // Sized for four digits plus margin, though the field takes two characters.
    channelNo->setFixedWidth(channelNo->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    channelConfine = new QLabel(this);
    channelConfine->setObjectName(QStringLiteral("channelConfine"));
    // Room for the range, so the field does not move when it is shown.
    channelConfine->setMinimumWidth(channelConfine->fontMetrics().horizontalAdvance(QStringLiteral("(0-39)")) + 4);
    btnSend = new QPushButton(tr("Send"), this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setDefault(true);
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Channel:"), this));
    row->addWidget(channelNo);
    row->addWidget(channelConfine);
    row->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    buttons->addWidget(btnSend);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    connect(btnSend, &QPushButton::clicked, this, &SetChannelCtrl::doSend);
    connect(btnClose, &QPushButton::clicked, this, &SetChannelCtrl::doClose);
    connect(channelNo, &QLineEdit::textChanged, this, &SetChannelCtrl::controlTextDidChange);

    // One timer serves both get and set requests; each send restarts it, so only the latest
    // request's deadline can raise the alert.
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        PollixLog(QStringLiteral("set channel: no answer from the receiver"));
        alert(this, receiverDidNotAnswerText());
    });

    // The observer is removed in the destructor, so the lambda holding this never fires on a
    // destroyed dialog.
    NotificationCenter::defaultCenter()->addObserver(this, Notify::DeviceChanged,
                                                     [this](const Notification &) { handleDeviceChanged(); });
    if (Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate())
        device = app->currentDevice();
    awakeFromNib();
}

SetChannelCtrl::~SetChannelCtrl()
{
    NotificationCenter::defaultCenter()->removeObserver(this);
}

void SetChannelCtrl::awakeFromNib()
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    const int type = app ? app->currentDeviceType() : -1;
    MyEnterFormatter *formatter = limitTextField(channelNo, 2);
    formatter->setNumberFormater();
    // Only a channel model shows the range and gets kMaxLargeChannel as the formatter's ceiling.
    if (isChannelModel(type)) {
        channelConfine->setText(QStringLiteral("0-39"));
        formatter->setMaxNum(SetupFrames::kMaxLargeChannel);
    }
    // The field shows the receiver's channel (once it answers), for the teacher to type over.
    ProposedText::propose(channelNo, QStringLiteral("0"));
    // With no device, sendExpectingAnswer returns false quietly and no timer starts, so opening
    // the dialog without a receiver raises no alert.
    sendGetChannelNo();
}

void SetChannelCtrl::controlTextDidChange()
{
    // Send stays disabled while the field is empty; the ceiling written by doSend re-enables it.
    btnSend->setEnabled(!channelNo->text().isEmpty());
}

void SetChannelCtrl::doSend()
{
    const int v = TextFormatter::leadingInteger(channelNo->text());
    // A null device gives the "not plugged in" text; a device of another model gives the "no radio
    // channel" text.
    if (!device || !isChannelModel(device->type())) {
        PollixAlert::show(this, kTitle, QStringLiteral("No Host"), {QStringLiteral("OK")}, noReceiverText(device != nullptr));
        return;
    }
    // A value over the ceiling is not sent. The field is replaced by the ceiling and the teacher
    // must press Send again.
    if (v > SetupFrames::kMaxLargeChannel) {
        alert(this, QStringLiteral("The channel number should be an integer between 0 and 39"));
        channelNo->setText(QString::number(SetupFrames::kMaxLargeChannel));
        return;
    }
    sendSetChannelNo(v);
}

void SetChannelCtrl::doClose()
{
    close();
}

void SetChannelCtrl::done(int result)
{
    // Closing by any means ends the session with 0 and forgets a request under way.
    m_answerTimer.stop();
    QDialog::done(result);
}

bool SetChannelCtrl::sendExpectingAnswer(const QByteArray &frame)
{
    if (!device || frame.isEmpty())
        return false;
    // A failed write alerts at once and starts no timer, so the teacher gets one alert rather than
    // a second one on timeout.
    if (!device->sendData(frame)) {
        alert(this, receiverDidNotAnswerText());
        return false;
    }
    // The wait is read from LinkTiming::current() on each request, not fixed at construction.
    m_answerTimer.start(LinkTiming::current().setupAnswerMs);
    return true;
}

void SetChannelCtrl::sendGetChannelNo()
{
    sendExpectingAnswer(SetupFrames::getChannel());
}

void SetChannelCtrl::sendSetChannelNo(int channel)
{
    // m_channelSent records only a request that actually went out. After an answer or a device
    // change it is -1, so a set answer arriving then never counts as success.
    if (sendExpectingAnswer(SetupFrames::setChannel(channel)))
        m_channelSent = channel;
}

void SetChannelCtrl::handleMachMessage()
{
    handleDataReceive();
}

void SetChannelCtrl::handleDataReceive()
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    if (!app)
        return;
    // The frame is taken, not peeked. It is tested first as a set answer, then as a get answer,
    // and a negative result from either means the frame is not of that kind.
    const DataOfFrame frame = app->takeFrameToHandle();
    if (const int set = SetupFrames::channelSetAnswer(frame); set >= 0) {
        m_answerTimer.stop();
        // Success is the channel asked for: the field may have been edited since Send.
        if (set == m_channelSent) {
            alert(this, QStringLiteral("Channel setup successful."));
        } else {
            PollixLogf("set channel: the receiver answered channel %d, not %d", set, m_channelSent);
            // For example, Send with 12 answered by channel 7 gives no success alert: the mismatch
            // is logged and the field shows 7.
            ProposedText::propose(channelNo, QString::number(set));
        }
        m_channelSent = -1;
        // Runs after every set answer, matched or not. The callback holds a QPointer, so a dialog
        // closed before the check ends shows nothing.
        checkChannels();
    } else if (const int current = SetupFrames::channelAnswer(frame); current >= 0) {
        m_answerTimer.stop();
        // A channel the teacher typed since the receiver was asked stays: its answer came late.
        if (!channelNo->isModified())
            ProposedText::propose(channelNo, QString::number(current));
    }
}

void SetChannelCtrl::checkChannels()
{
    QPointer<SetChannelCtrl> self(this);
    DeviceController::ShareDeviceController()->checkChannelsOfCurrent([self](bool conflict) {
        if (self && conflict) {
            alert(self, QStringLiteral("Two main receivers have the same channel, please change the channel number "
                                       "for any one of them."));
        }
    });
}

void SetChannelCtrl::handleDeviceChanged()
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    device = app ? app->currentDevice() : nullptr;
    // Stopping the timer and clearing m_channelSent means a late answer from the old receiver
    // cannot be taken as success.
    m_answerTimer.stop();
    m_channelSent = -1;
    if (!device) {
        // Pulled out: a channel the teacher typed stays in view while there is no receiver to
        // ask; an untyped field shows 0 rather than the channel of a receiver gone.
        if (!channelNo->isModified())
            ProposedText::propose(channelNo, QStringLiteral("0"));
        return;
    }
    // The receiver plugged in is asked afresh; its channel shows only in a field the teacher has
    // not typed in, so that a channel typed while it was away is the one Send sets.
    if (isChannelModel(device->type()))
        sendGetChannelNo();
}
