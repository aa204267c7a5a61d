#include "ReceiveReportController.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/base/CommonFunc.h"
#include "core/engine/EndOfRunSave.h"
#include "core/keypad/TovDevice.h"
#include "core/roster/RosterRecords.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "ui/controls/PollixAlert.h"
#include "ui/reports/SessionFormParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ReceiveReportController::ReceiveReportController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReceiveReport"));
    setWindowTitle(tr("Receive Session"));

    cmbTeacher = new QComboBox(this);
    cmbTeacher->setObjectName(QStringLiteral("cmbTeacher"));
    cmbSubject = new QComboBox(this);
    cmbSubject->setObjectName(QStringLiteral("cmbSubject"));
    receiveView = new QPlainTextEdit(this);
    receiveView->setObjectName(QStringLiteral("receiveView"));
    receiveView->setReadOnly(true);
    receiveView->setMinimumSize(420, 300);
    btnStart = new QPushButton(tr("Start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnSave = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), tr("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(tr("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Start and Stop take turns on one button: it keeps the width of the wider title.
    btnStart->setMinimumWidth(qMax(btnStart->sizeHint().width(), btnSave->sizeHint().width()) + 16);
    // Return presses Start alone (showReceiveState): a button that has the focus does not take
    // Return over, or a Return would stop a transfer or save one half received.
    for (QPushButton *b : {btnStart, btnSave, btnExit})
        b->setAutoDefault(false);

    connect(btnStart, &QPushButton::clicked, this, &ReceiveReportController::doStart);
    connect(btnSave, &QPushButton::clicked, this, &ReceiveReportController::doSave);
    connect(btnExit, &QPushButton::clicked, this, &ReceiveReportController::doExit);

    auto *form = new QFormLayout;
    form->addRow(tr("Teacher:"), cmbTeacher);
    form->addRow(tr("Subject:"), cmbSubject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnStart);
    buttons->addWidget(btnSave);
    buttons->addStretch(1);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(receiveView, 1);
    layout->addLayout(buttons);

    NotificationCenter::defaultCenter()->addObserver(this, Notify::DeviceChanged,
                                                     [this](const Notification &) { handleDeviceChanged(); });
    awakeFromNib();
}

ReceiveReportController::~ReceiveReportController()
{
    NotificationCenter::defaultCenter()->removeObserver(this);
}

void ReceiveReportController::awakeFromNib()
{
    btnSave->setEnabled(false);
    loadTeacher();
    loadSubject();
    cmbTeacher->addItems(teachers);
    cmbSubject->addItems(subjects);
    btnStart->setEnabled(!teachers.isEmpty() && !subjects.isEmpty());
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    m_receiverOut = !(app && app->currentDevice());
    showReceiveState(ReceiveReportSession::Waiting);
}

void ReceiveReportController::handleDeviceChanged()
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    m_receiverOut = !(app && app->currentDevice());
    showProgress();
}

void ReceiveReportController::showProgress()
{
    QString text = m_session.progressText(m_state);
    // The keypad sends its frames again until they are acknowledged: the receiving goes on where
    // it stopped once the receiver is back.
    if (m_receiverOut)
        text += QStringLiteral("\n\n") + tr("Receiver disconnected: nothing is received until it is plugged in again.");
    receiveView->setPlainText(text);
}

void ReceiveReportController::loadTeacher()
{
    teachers.clear();
    for (const TeacherEntity &t : TovTeacherXmlDatabase::sharedUI()->teacherList())
        teachers << mergeFirstLastString(t.firstName(), t.lastName());
}

void ReceiveReportController::loadSubject()
{
    subjects = RosterRecords::subjectNames();
}

void ReceiveReportController::showReceiveState(int state)
{
    m_state = state;
    showProgress();
    btnStart->setDefault(state == ReceiveReportSession::Waiting);
    if (state == ReceiveReportSession::Waiting) {
        btnStart->setText(tr("Start"));
        btnStart->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    } else if (state == ReceiveReportSession::Receiving) {
        btnStart->setText(tr("Stop"));
        btnStart->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    } else {
        btnSave->setEnabled(true);
    }
}

void ReceiveReportController::doStart()
{
    if (m_bBtnStateStart) {
        showReceiveState(ReceiveReportSession::Receiving);
    } else {
        // Stop turns Save off: what no session file holds yet is let go of only when the teacher says so.
        if (!mayDropUnsaved(WayOut::Stop))
            return;
        m_unsavedAfterFailure = false;
        showReceiveState(ReceiveReportSession::Waiting);
        btnSave->setEnabled(false);
    }
    m_bBtnStateStart = !m_bBtnStateStart;
}

void ReceiveReportController::handleMachMessage()
{
    handleDataReceive();
}

void ReceiveReportController::handleDataReceive()
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    if (!app)
        return;
    const DataOfFrame frame = app->frameToHandle();
    if (!m_bBtnStateStart && !frame.isNull()) {
        const ReceiveReportSession::Reply reply = m_session.handleFrame(ReceivedFrame::fromDataOfFrame(frame));
        if (!reply.handler.isEmpty())
            PollixFrameLog(reply.handler);
        if (!reply.ack.isEmpty()) {
            if (auto device = app->currentDevice())
                device->sendData(reply.ack);
        }
        if (reply.progress >= 0) {
            if (reply.progress == ReceiveReportSession::All)
                PollixLog(QStringLiteral("receive all complete."));
            showReceiveState(reply.progress);
        }
    }
    app->signalConditionOfDataHandled();
}

void ReceiveReportController::doSave()
{
    if (!btnSave->isEnabled())
        return;
    const ReceiveReportSession::Context context = saveContext();
    // The keypad keeps a session after sending it, so the same one may come again.
    const QStringList copies = m_session.savedCopies(context);
    if (!copies.isEmpty() && !askToSaveAgain(copies))
        return;
    // What was received is held nowhere else on this computer: what a refusal advises keeps it.
    EndOfRunSave::Refusal refusal;
    m_unsavedAfterFailure = !EndOfRunSave::saveHeldWork(
        tr("what this window received from the teacher keypad"), tr("press Save again"),
        [&](QString *why) { return m_session.save(context, &m_savedPath, why); }, &refusal);
    if (m_unsavedAfterFailure) {
        // What was received stays, so the teacher can try again once the disk allows.
        PollixAlert::show(this, QStringLiteral("Pollix ARS"), refusal.text, {QStringLiteral("OK")}, refusal.informativeText);
        return;
    }
    btnSave->setEnabled(false);
    m_session.clearAll();
    m_bBtnStateStart = true;
    showReceiveState(ReceiveReportSession::Waiting);
    SessionFormParts::sayWhereSaved(this, m_savedPath);
}

ReceiveReportSession::Context ReceiveReportController::saveContext() const
{
    Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate();
    ReceiveReportSession::Context context;
    context.teacherName = cmbTeacher->currentText();
    context.subject = cmbSubject->currentText();
    context.deviceType = app ? app->currentDeviceType() : -1;
    context.now = GetDateTimeNow();
    return context;
}

bool ReceiveReportController::askToSaveAgain(const QStringList &copies)
{
    const QString where = QDir::toNativeSeparators(copies.first());
    const QString saved = copies.size() == 1
                              ? tr("It is saved as %1.").arg(where)
                              : tr("It is saved %1 times, one of them as %2.").arg(copies.size()).arg(where);
    // Return, Escape and the close box leave the session unsaved, as Cancel does.
    return PollixAlert::askWithWayBack(
               this, QStringLiteral("Pollix ARS"), tr("This session from the teacher keypad is saved already."),
               {tr("Save Again"), tr("Cancel")},
               saved + QLatin1Char(' ')
                   + tr("Saved again, it becomes one more session with the same answers, and the gradebook counts "
                        "each of them."),
               PollixAlert::Default::LeavesAsIs)
           == 0;
}

void ReceiveReportController::doExit()
{
    close();
}

void ReceiveReportController::reject()
{
    close();
}

bool ReceiveReportController::mayDropUnsaved(WayOut way)
{
    // Save is live while a whole session is held; one the sessions' folder holds a copy of already
    // loses nothing when dropped, unless a save of it has just failed.
    if (!btnSave->isEnabled())
        return true;
    if (!m_unsavedAfterFailure && !m_session.savedCopies(saveContext()).isEmpty())
        return true;
    const QString keep = m_unsavedAfterFailure ? tr("Cancel keeps it here, to be saved once the disk allows.")
                                               : tr("Cancel keeps it here, to be saved with Save.");
    const bool stop = way == WayOut::Stop;
    const QString drops = stop ? tr("After Stop, what the window received can no longer be saved; only the teacher "
                                    "keypad can send it again.")
                               : tr("Closing the window drops what it received; only the teacher keypad can send it again.");
    // Escape, the close box and Return keep the window and what it received, as Cancel does.
    return PollixAlert::askWithWayBack(
               this, QStringLiteral("Pollix ARS"), tr("The session received from the teacher keypad is not saved."),
               {stop ? tr("Stop Without Saving") : tr("Close Without Saving"), tr("Cancel")},
               drops + QLatin1Char(' ') + keep, PollixAlert::Default::LeavesAsIs)
           == 0;
}

void ReceiveReportController::closeEvent(QCloseEvent *event)
{
    if (!mayDropUnsaved(WayOut::Close)) {
        event->ignore();
        return;
    }
    m_unsavedAfterFailure = false;
    m_session.clearAll();
    event->accept();
    done(0);
}
