/*
 * A modal dialog that asks the teacher for a name for the finished run and saves the run through
 * EndOfRunSave. A caller hands it a Request, then either runForRun shows it and returns the saved
 * path, or saveUnasked saves under a given or proposed name without showing it. While it is shown,
 * the app delegate delivers keypad frames to it: handleMachMessage routes each one by device type
 * to runTeacherKey, which maps teacher keys to onOK and onCancel. OK, a confirmed Cancel, Escape
 * and the close box all end in windowShouldClose, which sets m_closing so that later clicks, keys
 * and close events are ignored.
 */
#include "SaveToDataController.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "core/engine/ClassLogout.h"
#include "core/keypad/DataOfFrame.h"
#include "core/keypad/KeypadMouse.h"
#include "core/keypad/TeacherKeyMap.h"
#include "core/keypad/TovDevice.h"
#include "platform/base/Log.h"
#include "ui/controls/PollixAlert.h"
#include "ui/controls/ProposedText.h"
#include "ui/controls/TeacherKeyButtons.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SaveToDataController::SaveToDataController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SaveToData"));
    TeacherKeyButtons::watch(this);
    setWindowTitle(tr("Save Session"));
    // This may be null. Every use below checks it, except the two handleDataReceive methods, which
    // handleMachMessage reaches only when it is non-null.
    appDelegate = Orvenda_AppDelegate::getAppDelegate();

    txtSaveSession = new QLineEdit(this);
    txtSaveSession->setObjectName(QStringLiteral("txtSaveSession"));
    txtSaveSession->setMinimumWidth(320);
    buttonOK = new QPushButton(tr("\"F1\" OK"), this);
    buttonOK->setObjectName(QStringLiteral("buttonOK"));
    // As the default button, OK is what Return presses.
    buttonOK->setDefault(true);
    buttonCancel = new QPushButton(tr("\"F2\" Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Session name:"), this));
    row->addWidget(txtSaveSession, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(buttonOK, &QPushButton::clicked, this, &SaveToDataController::onOK);
    connect(buttonCancel, &QPushButton::clicked, this, &SaveToDataController::onCancel);
}

SaveToDataController::~SaveToDataController() = default;

void SaveToDataController::awakeFromNib()
{
    // The teacher types over the proposed name, or keeps it with Return or F1.
    ProposedText::propose(txtSaveSession, EndOfRunSave::proposedName(run()));
    // saveUnasked refuses the same modes, so a run that keeps nothing gets no name to edit.
    if (EndOfRunSave::keepsNothing(m_curActivityMode)) {
        txtSaveSession->setReadOnly(true);
        txtSaveSession->setEnabled(false);
    }
}

void SaveToDataController::takeRequest(const Request &r)
{
    // Every Request field is copied into the dialog, and run() later rebuilds an EndOfRunSave::Run
    // from these copies.
    setStrFileName(r.strFileName);
    setCurDeviceType(r.curDeviceType);
    setCurParticipationMode(r.curParticipationMode);
    setCurActivityMode(r.curActivityMode);
    setBIsFreeStyle(r.bIsFreeStyle);
    setNIsGroup(r.nIsGroup);
    setArrStuLoginContentTime(r.arrStuLoginContentTime);
    setArrQuizTime(r.arrQuizTime);
}

QString SaveToDataController::runForRun(QWidget *window, const Request &r)
{
    // The dialog lives on the stack and is gone when this returns. While exec runs, keypad frames
    // go to it. After a Cancel the result is whatever savedPath already held, because only the
    // save in onOK writes m_savedPath.
    SaveToDataController dialog(window);
    dialog.takeRequest(r);
    if (Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate())
        app->setObjectToReceiveCommData(&dialog);
    dialog.exec();
    return dialog.savedPath();
}

bool SaveToDataController::saveUnasked(QWidget *window, const Request &r, const QString &name, QString *savedPath,
                                       QString *errorText)
{
    // This returns false without writing errorText or savedPath.
    if (EndOfRunSave::keepsNothing(r.curActivityMode))
        return false;
    SaveToDataController dialog(window); // never shown
    dialog.takeRequest(r);
    // An empty name falls back to the name the shown dialog would have proposed.
    const QString chosen = name.isEmpty() ? EndOfRunSave::proposedName(dialog.run()) : name;
    QString path;
    if (!EndOfRunSave::save(chosen, dialog.run(), &path, errorText))
        return false;
    if (savedPath)
        *savedPath = path;
    // The quiz record is removed only after the save succeeds.
    EndOfRunSave::removeQuizRecord();
    return true;
}

int SaveToDataController::exec()
{
    // This must run after takeRequest, because both the proposed name and the read-only state
    // depend on the request's activity mode.
    awakeFromNib();
    return QDialog::exec();
}

int SaveToDataController::runKeypadAlert(const QString &text, const QStringList &buttons, const QString &informativeText,
                                         const QString &title, PollixAlert::Default byDefault)
{
    PollixAlert alert(title, text, buttons, informativeText, this);
    alert.setDefault(byDefault);
    // The alert takes keypad frames while it is modal. They are handed back to the dialog
    // afterwards, so F1 and F2 reach the dialog again.
    if (appDelegate)
        appDelegate->setObjectToReceiveCommData(&alert);
    const int result = alert.runModal();
    if (appDelegate)
        appDelegate->setObjectToReceiveCommData(this);
    return result;
}

void SaveToDataController::onOK()
{
    // Once closing has begun, repeated F1 frames or clicks do nothing.
    if (m_closing)
        return;
    if (txtSaveSession->text().isEmpty()) {
        runKeypadAlert(tr("The activity name should not be empty."), {QStringLiteral("\"F1\" OK")});
        return;
    }
    // In roll-call modes, keypad delivery stops for the length of the save. The failure branch
    // below hands it back before showing the alert.
    if (EndOfRunSave::keepsRollCall(m_curActivityMode) && appDelegate)
        appDelegate->setObjectToReceiveCommData(nullptr);
    // A session that did not reach the disk keeps the dialog and the run's data, so the teacher
    // can free space or fix the folder and press OK again. One that did asks nothing more: the
    // window the run goes back to shows where it went, and the teacher keypad steers on at once.
    // The run is held nowhere else (no recovery file; a save as Pollix ends goes through the same
    // folder): what a refusal advises keeps it.
    EndOfRunSave::Refusal refusal;
    // saveHeldWork runs the lambda. On failure it fills refusal with the text and advice shown
    // below, and m_savedPath keeps no new path.
    if (!EndOfRunSave::saveHeldWork(
            tr("the run's answers"), tr("press OK (or F1) again"),
            [&](QString *why) { return EndOfRunSave::save(txtSaveSession->text(), run(), &m_savedPath, why); }, &refusal)) {
        if (appDelegate)
            appDelegate->setObjectToReceiveCommData(this);
        runKeypadAlert(refusal.text, {QStringLiteral("\"F1\" OK")}, refusal.informativeText);
        return;
    }
    // windowShouldClose sets m_closing before done(1), so a close event that arrives while the
    // dialog ends is let through instead of asking again.
    removeQuizRecord();
    windowShouldClose();
    done(1);
}

EndOfRunSave::Run SaveToDataController::run() const
{
    // A null time-array pointer leaves that array of the Run empty.
    EndOfRunSave::Run r;
    r.strFileName = m_strFileName;
    r.curDeviceType = m_curDeviceType;
    r.curActivityMode = m_curActivityMode;
    r.bIsFreeStyle = m_bIsFreeStyle;
    r.nIsGroup = m_nIsGroup;
    if (m_arrStuLoginContentTime)
        r.arrStuLoginContentTime = *m_arrStuLoginContentTime;
    if (m_arrQuizTime)
        r.arrQuizTime = *m_arrQuizTime;
    return r;
}

void SaveToDataController::onCancel()
{
    if (m_closing)
        return;
    // F1 leaves without saving, as its button says; Return keeps the report to be saved.
    const int answer = runKeypadAlert(tr("Are you sure to exit without saving exam report?"),
                                      {QStringLiteral("  \"F1\" OK  "), QStringLiteral("\"F2\" Cancel")}, {},
                                      QStringLiteral("Warning"), PollixAlert::Default::LeavesAsIs);
    // Only the first button, F1, leaves. Any other answer returns to the dialog with everything
    // kept.
    if (answer != PollixAlert::AlertFirstButtonReturn)
        return;
    // m_closing is set first, so closeEvent stops intercepting before done(0) ends the dialog.
    windowShouldClose();
    removeQuizRecord();
    done(0);
}

void SaveToDataController::windowShouldClose()
{
    m_closing = true;
    if (m_arrStuLoginContentTime)
        m_arrStuLoginContentTime->clear();
    if (m_arrQuizTime)
        m_arrQuizTime->clear();
}

void SaveToDataController::reject()
{
    // Escape goes through the same confirmation as Cancel instead of closing at once.
    onCancel();
}

void SaveToDataController::closeEvent(QCloseEvent *event)
{
    // The dialog holds the whole run: the close box asks like Cancel, and only a confirmed
    // answer (or a save) lets the window go.
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // The event is ignored, so the window stays open. If the teacher confirms, onCancel closes it
    // through done(0).
    event->ignore();
    onCancel();
}

void SaveToDataController::removeQuizRecord()
{
    EndOfRunSave::removeQuizRecord();
}

QString SaveToDataController::getMaxLengString(const QString &text)
{
    return EndOfRunSave::getMaxLengString(text);
}

QuizEntity SaveToDataController::NormalSave()
{
    // r is a local copy, and EndOfRunSave::NormalSave may change its mode and file name, so both
    // are copied back into the dialog.
    EndOfRunSave::Run r = run();
    QuizEntity quiz = EndOfRunSave::NormalSave(txtSaveSession->text(), r);
    // A free-style run is saved as its base activity, and the dialog follows.
    m_curActivityMode = r.curActivityMode;
    m_strFileName = r.strFileName;
    return quiz;
}

QuizEntity SaveToDataController::RollCallSave()
{
    return EndOfRunSave::RollCallSave(txtSaveSession->text(), run());
}

void SaveToDataController::sendStudentLogoutClass()
{
    if (!appDelegate)
        return;
    // The lambda captures device by reference, so it is valid only during this send call.
    if (const auto device = appDelegate->currentDevice())
        ClassLogout::shareManager()->send([&device](const QByteArray &frame) { return device->sendData(frame); });
}

void SaveToDataController::handleMachMessage()
{
    // Types 0 and 1 go to the Arvel handler and 2 to 4 to the Corvel/Dravel handler. With any
    // other type the frame is just marked handled, so every path with a delegate signals exactly
    // once.
    const int type = appDelegate ? appDelegate->currentDeviceType() : -1;
    if (type == 0 || type == 1)
        handleDataReceiveArvel();
    else if (type >= 2 && type <= 4)
        handleDataReceiveCorvel_Dravel();
    else if (appDelegate)
        appDelegate->signalConditionOfDataHandled();
}

bool SaveToDataController::runTeacherKey(const DataOfFrame &frame)
{
    const TeacherKeyMap::Key key = TeacherKeyMap::keyOf(frame);
    switch (TeacherKeyMap::action(TeacherKeyMap::Context::Dialog, key, frame.type())) {
    case TeacherKeyMap::Action::Ok:
        PollixLog(QStringLiteral("SaveToData f1"));
        onOK();
        break;
    case TeacherKeyMap::Action::Cancel:
        PollixLog(QStringLiteral("SaveToData f2"));
        onCancel();
        break;
    case TeacherKeyMap::Action::Report:
        PollixLog(QStringLiteral("teacher report in result."));
        break;
    case TeacherKeyMap::Action::Mouse:
        KeypadMouse::pass(frame);
        break;
    default:
        break;
    }
    // The result is true for any frame that maps to a key, even when the action is none. The
    // caller then treats that frame as consumed.
    return key != TeacherKeyMap::Key::None;
}

void SaveToDataController::handleDataReceiveArvel()
{
    const DataOfFrame frame = appDelegate->frameToHandle();
    const QByteArray raw = frame.bytes();
    if (raw.size() >= 3)
        PollixFrameLogf("data receive in SaveToData : %02x\t%02x\t%02x\n", uchar(raw[0]), uchar(raw[1]), uchar(raw[2]));
    // The delegate is told the frame is handled before the key runs, so it is released even if the
    // key opens a modal alert.
    appDelegate->signalConditionOfDataHandled();
    runTeacherKey(frame);
}

void SaveToDataController::handleDataReceiveCorvel_Dravel()
{
    const DataOfFrame frame = appDelegate->frameToHandle();
    appDelegate->signalConditionOfDataHandled();
    if (frame.isNull())
        return;
    if (runTeacherKey(frame))
        return;
    // A frame that maps to no teacher key, with command 0xF5 and first data byte 0xE3, makes the
    // dialog send the class logout to the current device.
    if (frame.cmd() == 0xF5 && frame.dataAt(0) == 0xE3)
        sendStudentLogoutClass();
}
