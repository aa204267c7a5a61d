/*
 * Runs a quiz over the keypad radio. Each decoded frame is placed in m_frameToHandle, and
 * handleDataReceiveCorvel_Dravel routes it by command byte. The handlers store answers in
 * QuizData, reply to keypad requests, or pass work to the reply, login and broadcast helpers.
 * Outgoing frames are built by ActivityFrames and all go through sendFrame, which sends one frame
 * at a time under a process-wide mutex, to an installed sink or else to the current device. Timed
 * sequences run through m_paced, and question texts go out as broadcast passes that keep the
 * question number they started with. sendPCState(2) also closes answers in QuizData.
 */
#include "QuizMode.h"

#include "core/base/ActivityCodes.h"
#include "core/base/AppDelegateBase.h"
#include "core/base/CommonFunc.h"
#include "core/engine/ActivityFrames.h"
#include "core/engine/ActivityRules.h"
#include "core/engine/ClassLogout.h"
#include "core/engine/KeypadCommands.h"
#include "core/engine/QuestionText.h"
#include "core/engine/QuizData.h"
#include "core/engine/QuizQuestions.h"
#include "core/keypad/DeviceController.h"
#include "core/keypad/KeypadMouse.h"
#include "core/keypad/TovDevice.h"
#include "core/store/TovConfigXmlDatabase.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"

#include <cstdlib>
#include <ctime>

namespace {

std::mutex &sendMutex()
{
    // One mutex for all QuizMode objects, because the sink it guards is static. getNewDevice also
    // swaps the device pointer under it, so no frame goes out mid-change.
    static std::mutex m;
    return m;
}

std::function<bool(const QByteArray &)> &frameSink()
{
    // When set, every outgoing frame goes here instead of to the device.
    static std::function<bool(const QByteArray &)> sink;
    return sink;
}

std::function<bool()> &sendQueStateProvider()
{
    // When set, it decides getSendQueState in place of the stored configuration.
    static std::function<bool()> provider;
    return provider;
}

using Step = PacedSequencer::Step;
} // namespace

QuizMode::QuizMode(QObject *parent)
    : QObject(parent),
      appDelegate(AppDelegateBase::getAppDelegate()),
      qdObject(QuizData::shareManager()),
      qpdObject(QuizParticipantData::shareManager()),
      qqObject(QuizQuestions::shareManager()),
      m_broadcast(frameSender()),
      m_replies(*this, frameSender(), m_paced, [this] { sendResultOfClass(); }),
      m_login(*this, frameSender(), m_paced)
{
    // With no app delegate, the type is -1, which matches none of the device-type branches, and
    // getNewDevice leaves the device null.
    m_deviceType = appDelegate ? appDelegate->currentDeviceType() : -1;
    getNewDevice();
}

QuizMode::~QuizMode()
{
    // The running pass's atEnd callback captures this, so the pass is stopped before the object
    // goes away.
    stopSendQuestionThread();
    NotificationCenter::defaultCenter()->removeObserver(this);
}

QStringList QuizMode::arrQueContent() const
{
    return m_arrQueContent;
}

void QuizMode::setFrameSink(std::function<bool(const QByteArray &)> sink)
{
    // Taking the send lock means a frame already being sent finishes on the old sink.
    std::lock_guard lock(sendMutex());
    frameSink() = std::move(sink);
}

void QuizMode::setSendQueStateProvider(std::function<bool()> provider)
{
    sendQueStateProvider() = std::move(provider);
}

void QuizMode::setRequestQuesStusWindowFactory(std::function<std::unique_ptr<RequestQuesStusWindow>()> factory)
{
    QuestionSetRequests::setWindowFactory(std::move(factory));
}

bool QuizMode::getSendQueState() const
{
    // A provider, if set, decides; otherwise any nonzero stored state means question texts are
    // sent.
    if (sendQueStateProvider())
        return sendQueStateProvider()();
    return TovConfigXmlDatabase::sharedConfigUI()->getSendQuestionState() != 0;
}

// ---------------------------------------------------------------- question lifecycle

void QuizMode::modeStart(int n)
{
    // This time is what storeAnswer stamps on each answer that follows.
    m_quizStateScreenTimer = qqObject->quizTime(n);
}

void QuizMode::modeStop()
{
    m_isQuizStart = false;
}

void QuizMode::applyAskedRule(AskedRule rule, int q)
{
    // With asked list [1, 3]: KeepPlace(3) leaves [1, 3], MoveToEnd(1) gives [3, 1], and Append(3)
    // gives [1, 3, 3].
    switch (rule) {
    case AskedRule::KeepPlace: askedListKeepPlace(q); break;
    case AskedRule::MoveToEnd: askedListMoveToEnd(q); break;
    case AskedRule::Append: askedListAppend(q); break;
    }
}

void QuizMode::askedListKeepPlace(int q)
{
    QList<int> asked = qdObject->arrayAlreadyTestQuestionNo();
    if (!asked.contains(q))
        asked.append(q);
    qdObject->setArrayAlreadyTestQuestionNo(asked);
}

void QuizMode::askedListMoveToEnd(int q)
{
    QList<int> asked = qdObject->arrayAlreadyTestQuestionNo();
    asked.removeOne(q);
    asked.append(q);
    qdObject->setArrayAlreadyTestQuestionNo(asked);
}

void QuizMode::askedListAppend(int q)
{
    QList<int> asked = qdObject->arrayAlreadyTestQuestionNo();
    asked.append(q);
    qdObject->setArrayAlreadyTestQuestionNo(asked);
}

void QuizMode::askedListWholeSet(int n)
{
    // A whole set counts as asked in order: n 3 gives [1, 2, 3].
    QList<int> asked;
    for (int i = 1; i <= n; ++i)
        asked.append(i);
    qdObject->setArrayAlreadyTestQuestionNo(asked);
}

// ---------------------------------------------------------------- notifications

void QuizMode::PostStudentAnswerState(int deviceNo)
{
    // The count posted is the running total that storeAnswer and markPresent raise.
    NotificationCenter::defaultCenter()->postNotification(
        Notify::StudentAnswer, {{Notify::Key::DeviceNo, deviceNo}, {Notify::Key::AnsNum, m_nAnsweredNum}});
}

// ---------------------------------------------------------------- answers

QString QuizMode::normaliseAnswer(const QString &text, bool upperCase) const
{
    // The type comes from the current question m_nQuestionNo.
    return KeypadCommands::answerForType(text, qqObject->questionType(m_nQuestionNo), upperCase);
}

QString QuizMode::questionName(int q) const
{
    // If question 5 is number 4 in the set and second in the asked list, it reads "question 4
    // (question 2 in the saved session)". If it is unasked, it reads "question 4". With no usable
    // set number, the session place is used, or q itself.
    const int session = qdObject->getPageQuestionNo(q);
    const int bar = m_numbersQuestionsInSet ? qqObject->questionNoExceptTeachingPlan(q) : session;
    if (bar < 1)
        return QStringLiteral("question %1").arg(session < 1 ? q : session);
    if (session < 1 || session == bar)
        return QStringLiteral("question %1").arg(bar);
    return QStringLiteral("question %1 (question %2 in the saved session)").arg(bar).arg(session);
}

bool QuizMode::answerInTime(int d, int q) const
{
    if (qdObject->takesAnswers(q))
        return true;
    PollixLog(QStringLiteral("late answer from keypad %1: %2 is not running, the answer is not taken.").arg(d).arg(questionName(q)));
    return false;
}

bool QuizMode::storeAnswer(int d, const QString &answer)
{
    const int q = m_nQuestionNo;
    // The gates run in order: the keypad must belong to a logged-in student, the question must
    // have a record, and the answer must be in time. The count rises only on a device's first
    // answer, so a changed answer replaces the old one without counting twice.
    if (QuestionRepondData::deviceNoToBtnNo(d) < 1) {
        PollixLogf("answer from keypad %d, which no logged-in student carries: ignored.", d);
        return false;
    }
    if (q > qdObject->recordCount()) {
        // No question has started yet: there is nowhere to keep the answer, so it is not counted.
        PollixLog(QStringLiteral("answer from keypad %1 before %2 started: ignored.").arg(d).arg(questionName(q)));
        return false;
    }
    if (!answerInTime(d, q))
        return false;
    if (qdObject->getStudentAnswer(q, d).isEmpty())
        ++m_nAnsweredNum;
    qdObject->setStudentAnswer(q, d, answer);
    qdObject->setStudentAnswerTime(q, d, m_quizStateScreenTimer);
    PostStudentAnswerState(d);
    return true;
}

void QuizMode::markPresent(int d)
{
    const int q = m_nQuestionNo;
    // Same gates as storeAnswer, but the mark is "1" and no answer time is stored.
    if (QuestionRepondData::deviceNoToBtnNo(d) < 1 || q > qdObject->recordCount()) {
        PollixLogf("roll-call key from keypad %d with no student or before the roll call: ignored.", d);
        return;
    }
    if (!answerInTime(d, q))
        return;
    if (qdObject->getStudentAnswer(q, d).isEmpty())
        ++m_nAnsweredNum;
    qdObject->setStudentAnswer(q, d, QStringLiteral("1"));
    PostStudentAnswerState(d);
}

// ---------------------------------------------------------------- dispatch

void QuizMode::handleDataReceiveCorvel_Dravel()
{
    const ReceivedFrame &f = m_frameToHandle;
    // Only type 1 frames are handled here.
    if (f.type() != 1)
        return;
    PollixFrameLogf("0x%02x", f.cmd());
    switch (f.cmd()) {
    case 0xF5: RX_CommandOfF5(); break;
    case 0xF6: RX_Logout(); break;
    case 0xF7: RX_CommandOfF7(); break;
    case 0xF8: RX_CommandOfF8(); break;
    case 0xF9: m_replies.RX_CommandOfF9(m_frameToHandle); break;
    case 0xFA: RX_StudentStdExamAnswer(); break;
    case 0xFB: RX_StudentSignal(); break;
    case 0xFC: RX_MouseControl(); break;
    case 0xFE: RX_Login(); break;
    default: break; // short frames are the window's
    }
}

void QuizMode::RX_CommandOfF5()
{
    const ReceivedFrame &f = m_frameToHandle;
    // A one-byte payload is a bare event. 0xE0 sets m_nReWakeUpCount to 1, which stops the pass's
    // atEnd from sending one more wake frame; 0xE3 is the wake reply.
    if (f.dataLen() == 1) {
        if (f.at(0) == 0xE0) {
            RX_ExamStart();
            m_nReWakeUpCount = 1;
        } else if (f.at(0) == 0xE3) {
            RX_WakeUp();
        }
        return;
    }
    // Longer commands carry their sub-command at byte 2, so a two-byte payload is dropped.
    if (f.dataLen() < 3)
        return;
    const uint8_t sub = f.at(2);
    if (sub == 0x0A && f.isStudentCommand())
        m_replies.RX_StudentHaveQuestion(f.deviceID());
    else if (sub == 0x0B)
        RX_AskForQuestion();
    else if (sub == 0x0E)
        RX_GetCurrentState();
}

void QuizMode::RX_GetCurrentState()
{
    // A question announced by its state alone (no text broadcast) runs as much as a broadcast one:
    // told "stopped", the keypad that asked would stop answering it.
    sendPCState(m_isQuizStart || qdObject->takingAnswers() ? 3 : 2);
}

void QuizMode::RX_AskForQuestion()
{
    // No request is served while a pass is going out.
    if (m_broadcast.isRunning())
        return;
    const int d = m_frameToHandle.deviceID();
    // In set-on-keypads modes the device is queued after the agreement. Otherwise a started
    // question is agreed and its broadcast begins one paced step of 100 later, and a keypad asking
    // before the start is told to wait.
    if (ActivityRules::rule(m_quizMode).questionSetOnKeypads) {
        sendAgreeToSend();
        m_requests.add(d);
        return;
    }
    if (m_bStartFlag) {
        m_bAskForQuestion = true;
        sendAgreeToSend();
        m_paced.append({{100, [this] { startSendQuestionThread(); }}});
    } else {
        sendStuToWaitForStart();
    }
}

void QuizMode::RX_WakeUp()
{
    PollixFrameLog(QStringLiteral("RX_WakeUp"));
    // m_nWakUpMode selects the purpose of the wake reply: 0 calls the keypads to log in, 1 starts
    // the current question, and 2 sends the class logout.
    switch (m_nWakUpMode) {
    case 0: {
        QList<Step> steps;
        // Corvel and Dravel get 20 login-class frames, each followed by a 20 wait step. Other
        // types get only the state frame.
        if (m_deviceType == DeviceType::Corvel || m_deviceType == DeviceType::Dravel) {
            for (int i = 0; i < 20; ++i) {
                steps.append(Step{0, [this] { sendStudentLoginClass(); }});
                steps.append(Step{20, {}});
            }
        }
        // The keypads in are told the run's state as it stands when this goes out: the teacher
        // may have started a question while the class was called.
        steps.append(Step{0, [this] { sendPCState(runAnswering() ? 3 : 2); }});
        m_paced.append(steps);
        break;
    }
    case 1: {
        // A pass of an earlier question still going out gives way, or the new question would never
        // be sent; it stops before the new state goes out, so none of its frames follows that.
        if (m_broadcast.isRunning() && m_broadcast.questionNo() != m_nQuestionNo)
            stopSendQuestionThread();
        sendPCState(3);
        if (m_broadcast.isRunning())
            return; // every keypad answers the wake frame: one pass per question is enough
        if (m_deviceType == DeviceType::Brevel) {
            QList<Step> steps;
            steps.append(Step{200, {}});
            for (int i = 0; i < 10; ++i)
                steps.append(Step{10, [this] { sendQuestionType(); }});
            // The counter spans sequences: the first one to finish sets the start flag and sends a
            // wake frame, the next sends the answer permit and resets to 0, so wake and permit
            // alternate.
            steps.append(Step{0, [this] {
                              ++m_nRxWakeUpTime;
                              if (m_nRxWakeUpTime == 1) {
                                  m_bStartFlag = true;
                                  sendWakeFrame();
                              } else if (m_nRxWakeUpTime >= 2) {
                                  sendPermitStuAns();
                                  m_nRxWakeUpTime = 0;
                              }
                          }});
            m_paced.append(steps);
            return;
        }
        // Past this point only Corvel and Dravel go on; other types have had their state frame.
        if (m_deviceType != DeviceType::Corvel && m_deviceType != DeviceType::Dravel)
            return;
        m_bStartFlag = true;
        const bool pcStateOnly = ActivityRules::rule(m_quizMode).questionPcStateAlways;
        const bool freeStyle = ActivityRules::isFreeStyle(m_qFreeMode);
        const bool rushStep = m_quizMode == Activity::MultipleMode && qqObject->actionMode(m_nQuestionNo) == ActionMode::Rush;
        // Texts are broadcast only to Dravel keypads, and only when sending is on, the mode is not
        // state-only, the question is not free-style, and it is not a rush step of a multiple
        // question.
        if (!pcStateOnly && getSendQueState() && !freeStyle && !rushStep && m_deviceType == DeviceType::Dravel) {
            m_isQuizStart = true;
            m_bAskForQuestion = false;
            startSendQuestionThread();
        }
        break;
    }
    case 2:
        ClassLogout::shareManager()->send(frameSender());
        // This flag records that the logout frame has been sent for this run.
        m_classLoggedOut = true;
        break;
    default:
        break;
    }
}

void QuizMode::RX_Logout()
{
    const ReceivedFrame &f = m_frameToHandle;
    // Only a frame with 0xEF at byte 2 is a logout.
    if (f.dataLen() < 3 || f.at(2) != 0xEF)
        return;
    NotificationCenter::defaultCenter()->postNotification(Notify::StudentLogout,
                                                          {{Notify::Key::StudentDevice, f.deviceID()}});
}

void QuizMode::RX_CommandOfF7()
{
    if (m_frameToHandle.isTeacherCommand())
        RX_TeacherSetQuestion();
    else
        RX_StudentNormalAnswer();
}

void QuizMode::RX_StudentNormalAnswer()
{
    const ReceivedFrame &f = m_frameToHandle;
    if (f.dataLen() < 2) {
        PollixLog(QStringLiteral("answer frame too short: ignored."));
        return;
    }
    // The answer text starts at byte 2; a null string marks text that could not be decoded.
    const QString text = KeypadCommands::text(f.bytes().mid(2));
    if (text.isNull()) {
        PollixLog(QStringLiteral("answer is not valid UTF-8: ignored."));
        return;
    }
    storeAnswer(f.deviceID(), normaliseAnswer(text, true));
}

void QuizMode::RX_TeacherSetQuestion()
{
    // Once a question has started, a teacher keypad can no longer set one.
    if (m_bStartFlag)
        return;
    const ReceivedFrame &f = m_frameToHandle;
    const auto q = KeypadCommands::freeStyleQuestion(f.bytes(), m_deviceType);
    if (!q)
        return;
    NotificationCenter::defaultCenter()->postNotification(
        Notify::FreeStyleTeacherQuestion,
        {{Notify::Key::QueType, q->questionType}, {Notify::Key::OptSum, q->optionCount}, {Notify::Key::QueAns, q->answer}});
    sendAgreeToSend();
}

void QuizMode::RX_CommandOfF8()
{
    const ReceivedFrame &f = m_frameToHandle;
    if (f.isTeacherCommand()) {
        m_replies.RX_TeacherGetPCData(f);
        return;
    }
    if (f.dataLen() < 1)
        return;
    // A student's F8 frame carries its kind in the first payload byte.
    switch (f.at(0)) {
    case 0xF5: RX_StudentNormalAnswer(); break;
    case 0xE0: RX_StudentLostFrame(); break;
    case 0xF7: RX_StudentLogin(); break;
    default: break;
    }
}

void QuizMode::RX_StudentLostFrame()
{
    // Recorded for the broadcast's bookkeeping only; nothing is resent.
    const int d = m_frameToHandle.deviceID();
    // Each keypad is listed once. startSendQuestionThread clears the list for each pass.
    if (!m_arrLostFrame.contains(d))
        m_arrLostFrame.append(d);
}

void QuizMode::RX_MouseControl()
{
    // The keypad mouse belongs to the presentation tools; without them the request is only noted.
    const ReceivedFrame &f = m_frameToHandle;
    if (!f.isTeacherCommand() || f.dataLen() < 1)
        return;
    PollixFrameLogf("mouse control 0x%02x", f.at(0));
    KeypadMouse::pass(f.bytes());
}

void QuizMode::RX_Login()
{
    const ReceivedFrame &f = m_frameToHandle;
    if (f.isTeacherCommand()) {
        m_replies.sendQuizMsgToTeacher(f);
        return;
    }
    // A student login by the 0xFE command is handled only on Dravel, with mode 0. The F8 path uses
    // mode 1 on any device type.
    if (m_deviceType != DeviceType::Dravel)
        return;
    m_login.loginFromFrame(f, 0);
}

void QuizMode::RX_StudentLogin()
{
    m_login.loginFromFrame(m_frameToHandle, 1);
}

// ---------------------------------------------------------------- question broadcast

bool QuizMode::hasPendingSends() const
{
    return m_paced.isRunning() || m_broadcast.isRunning();
}

void QuizMode::startSendQuestionThread()
{
    // Only one pass runs at a time; a request made while one runs is dropped.
    if (m_broadcast.isRunning())
        return;
    m_arrLostFrame.clear();
    // One pass carries the question that was current when it began, also when the next one
    // starts while its frames are still going out.
    QuestionBroadcast::Pass pass;
    // With sending off, the pass carries no texts or frames, only its number and the end action.
    if (getSendQueState())
        pass = startSendQuetion(m_nQuestionNo);
    pass.questionNo = m_nQuestionNo;
    const bool repeated = ActivityRules::rule(m_quizMode).questionBroadcastRepeated;
    pass.atEnd = [this, repeated] {
        // A vote wakes the keypads once more unless they have reported the question's start.
        if (repeated && m_nReWakeUpCount <= 0) {
            sendWakeFrame();
            ++m_nReWakeUpCount;
        }
    };
    m_broadcast.start(std::move(pass));
}

void QuizMode::stopSendQuestionThread()
{
    m_broadcast.stop();
}

QuestionBroadcast::Pass QuizMode::startSendQuetion(int q)
{
    QuestionBroadcast::Pass pass;
    pass.texts = cutQuestion(q, true);
    m_nQueTotalFrame = keepQueContent(pass.texts);
    // Teaching-plan entries are not counted: question 6 with 2 teaching-plan entries up to it goes
    // out as 4. cutQuestion runs first, so an option question's frames carry the new question ID.
    const int number = q - qqObject->teachingPlanCountUpTo(q);
    const int questionID = qpdObject->randomQuestionID();
    for (int n = 1; n <= pass.texts.size(); ++n)
        pass.frames << ActivityFrames::questionFrame(pass.texts, n, number, questionID);
    // Repeated-broadcast modes send 3 extra rounds.
    pass.extraRounds = ActivityRules::rule(m_quizMode).questionBroadcastRepeated ? 3 : 0;
    return pass;
}

// ---------------------------------------------------------------- texts and maps

int QuizMode::actModeTransToStudentDeviceMode(int activity)
{
    return ActivityFrames::studentMode(activity);
}

int QuizMode::actModeTransToDeviceMode(int activity) const
{
    return ActivityFrames::teacherMode(activity, m_participationMode, m_qFreeMode);
}

bool QuizMode::IsSeparateChar(QChar c)
{
    return QuestionText::isSeparateChar(c);
}

QStringList QuizMode::DisMemberStringSour(const QString &text)
{
    return QuestionText::splitIntoLines(text);
}

QString QuizMode::SetQuestionsTitle(const QString &path)
{
    return QuestionText::titleFromPath(path);
}

int QuizMode::DismemeberQuestion()
{
    // Like a pass, this stores the texts and, for option questions, renews the question ID.
    return keepQueContent(cutQuestion(m_nQuestionNo, true));
}

int QuizMode::keepQueContent(const QStringList &texts)
{
    m_arrQueContent = texts;
    return int(texts.size());
}

QStringList QuizMode::cutQuestion(int q, bool newQuestionID) const
{
    const int type = qqObject->questionType(q);
    QStringList options;
    if (!QuestionText::isTextOnlyType(type)) {
        // The option count is clamped to 0–10: 12 gives 10 and -1 gives 0. Although the method is
        // const, it renews the shared question ID.
        const int optionCount = qBound(0, qqObject->optionNum(q), 10);
        for (int k = 0; k < optionCount; ++k)
            options << qqObject->option(k, q);
        if (newQuestionID)
            qpdObject->resetRandomQuestionID(); // text questions keep the current question ID
    }
    return QuestionText::frameTexts(qqObject->questionTitle(q), type, options);
}

// ---------------------------------------------------------------- frames out

std::function<bool(const QByteArray &)> QuizMode::frameSender()
{
    // The helpers built in the constructor keep this lambda, so it sends through this object as
    // long as they use it.
    return [this](const QByteArray &frame) { return sendFrame(frame); };
}

bool QuizMode::sendFrame(const QByteArray &frame)
{
    // An empty frame is what a builder returns when it refuses, so it is not sent.
    if (frame.isEmpty())
        return false; // refused by the builder, already logged
    // One frame at a time, whichever thread sends: the bytes of two frames never interleave.
    std::lock_guard lock(sendMutex());
    if (frameSink())
        return frameSink()(frame);
    if (!device || !device->isOpen()) {
        PollixLog(QStringLiteral("no device."));
        return false;
    }
    return device->sendData(frame);
}

void QuizMode::getNewDevice()
{
    std::lock_guard lock(sendMutex());
    // No delegate, no receiver: asking the device controller would create it and start discovery.
    device = appDelegate ? DeviceController::ShareDeviceController()->currentDevice() : nullptr;
}

ActivityFrames::KeypadAddress QuizMode::frameAddress() const
{
    return ActivityFrames::KeypadAddress::of(m_frameToHandle);
}

ActivityFrames::KeypadAddress QuizMode::teacherKeypad() const
{
    return ActivityFrames::KeypadAddress::teacher(qpdObject->randomTeacherID());
}

uint8_t QuizMode::modeByteForStudents() const
{
    // A multiple question sends its own action mode; other activities send their mapped student
    // mode.
    if (m_quizMode == Activity::MultipleMode)
        return ActivityFrames::multipleQuestionByte(qqObject->actionMode(m_nQuestionNo));
    return uint8_t(actModeTransToStudentDeviceMode(m_quizMode));
}

QString QuizMode::studentDisplayName(const StudentInClassPtr &s)
{
    if (!s)
        return QString();
    // A full name wins; otherwise first and last names are merged. A null student gives an empty
    // name.
    if (!s->studentFullName().isEmpty())
        return s->studentFullName();
    return mergeFirstLastString(s->studentFirstName(), s->studentLastName());
}

QString QuizMode::testName()
{
    return SetQuestionsTitle(QuizQuestions::shareManager()->strTestTitle());
}

void QuizMode::sendWakeFrame(bool leadingNull)
{
    QByteArray frame = ActivityFrames::wake();
    // The optional zero byte goes before the wake frame.
    if (leadingNull)
        frame.prepend('\0');
    sendFrame(frame);
    // Whatever became of the frame, the keypads stay in until a logout frame goes out. The
    // three-byte keypads answer no wake: the frame itself tells them.
    if (m_nWakUpMode == 2 && DeviceType::isLargeFamily(m_deviceType))
        ClassLogout::shareManager()->called();
}

void QuizMode::settleClassLogout()
{
    ClassLogout *logout = ClassLogout::shareManager();
    // Only the large-family keypads track an owed logout; for the others nothing is sent here.
    if (!DeviceType::isLargeFamily(m_deviceType) || !logout->owed())
        return;
    PollixLog(QStringLiteral("A class logout still owed (the last run's, or this Pollix's first) goes out before the keypads are called to log in."));
    logout->send(frameSender());
}

void QuizMode::sendStudentLoginClass()
{
    PollixFrameLog(QStringLiteral("sendStudentLoginClass"));
    sendFrame(ActivityFrames::studentLoginClass(m_deviceType, qpdObject->className(), qpdObject->teacherName(),
                                                qpdObject->getSumOfClassStudents()));
}

void QuizMode::sendAgreeToSend()
{
    sendFrame(ActivityFrames::agreeToSend(frameAddress()));
}

void QuizMode::sendStuToWaitForStart()
{
    sendFrame(ActivityFrames::stuToWaitForStart(frameAddress()));
}

void QuizMode::sendPCState(int s)
{
    ActivityFrames::AnnouncedQuestion question;
    // State 2 also clears both start flags and closes answers. State 3 describes the current
    // question. Any other value sends an empty question and changes nothing locally.
    if (s == 2) {
        m_bStartFlag = false;
        m_isQuizStart = false;
        // The keypads are told the question stopped; what they send from now on is late.
        qdObject->stopAnswers();
    } else if (s == 3) {
        const int q = m_nQuestionNo;
        question.questionNo = q;
        question.type = qqObject->questionType(q);
        question.optionCount = qqObject->optionNum(q);
        if (m_participationMode == 2 && !m_setByTeacherDeivce) {
            // A free-style question set on the screen: any answer of ten options.
            question.type = 1;
            question.optionCount = 10;
        }
        question.modeByte = modeByteForStudents();
        question.answer = qqObject->answer(q);
    }
    sendFrame(ActivityFrames::pcState(m_deviceType, qpdObject->randomQuizID(), s, question));
}

namespace {
struct RandomPair
{
    uint8_t r0;
    uint8_t r1;
};

RandomPair brevelRandomPair()
{
    // The keypads tell one question's frames apart by this pair; reseeding with the second
    // keeps it the same across the repeats sent within one second.
    std::srand(unsigned(time(nullptr)));
    const int r = std::rand();
    // Only the low two bytes of rand() are used, low byte first.
    return {uint8_t(r & 0xFF), uint8_t((r >> 8) & 0xFF)};
}
} // namespace

ActivityFrames::BrevelQuestion QuizMode::brevelQuestion(int mode) const
{
    const int q = m_nQuestionNo;
    // The number sent is the stored set number, without teaching-plan entries, while the type,
    // options and answer come from m_nQuestionNo.
    return {m_nQuestionNoExceptTeachingPlane, qqObject->questionType(q), qqObject->optionNum(q), mode,
            qqObject->answer(q)};
}

void QuizMode::sendQuestionType()
{
    const RandomPair r = brevelRandomPair();
    sendFrame(ActivityFrames::questionType(r.r0, r.r1, brevelQuestion(actModeTransToStudentDeviceMode(m_quizMode))));
}

void QuizMode::sendPermitStuAns()
{
    const RandomPair r = brevelRandomPair();
    // The permit carries a multiple question's action mode, while sendQuestionType always sends
    // the mapped student mode.
    const int mode = m_quizMode == Activity::MultipleMode ? qqObject->actionMode(m_nQuestionNo) : actModeTransToStudentDeviceMode(m_quizMode);
    sendFrame(ActivityFrames::permitStuAns(r.r0, r.r1, brevelQuestion(mode)));
}

void QuizMode::sendQuestionFrame(int n)
{
    // It reads the texts last stored by a pass or by DismemeberQuestion, which must have run for
    // the current question. An out-of-range n is only left out of the log.
    const QStringList texts = arrQueContent();
    if (n >= 1 && n <= texts.size())
        PollixFrameLog(QStringLiteral("strContent:%1").arg(texts[n - 1]));
    const int q = m_nQuestionNo;
    sendFrame(ActivityFrames::questionFrame(texts, n, q - qqObject->teachingPlanCountUpTo(q),
                                            qpdObject->randomQuestionID()));
}

void QuizMode::openReceiveArvel()
{
    sendFrame(ActivityFrames::openReceiveArvel());
}

void QuizMode::closeReceiveArvel()
{
    // Answers close before the frame is sent, so later answers are late whether or not the frame
    // goes out.
    qdObject->stopAnswers();
    sendFrame(ActivityFrames::closeReceiveArvel());
}

void QuizMode::sendReceiveState(int s)
{
    m_replies.sendReceiveState(s);
}

void QuizMode::sendResultOfClass()
{
    PollixFrameLog(QStringLiteral("sendResultOfClass"));
    const int q = m_nQuestionNo;
    ActivityFrames::ClassResult result;
    result.questionType = qqObject->questionType(q);
    result.correctAnswer = qqObject->answer(q);
    // Elimination counts only the students who joined this question; other modes count every
    // logged-in student.
    result.students = m_quizMode == Activity::Elimination ? qdObject->getEliminationModeJoinStudents(q) : qpdObject->getSumOfLoginStudents();
    const int t = result.questionType;
    // Types 1–3 report right answers, and types 0 and 5 report count and rate for options 1 to the
    // clamped option count, plus no-answer. Other types send only type, answer and students.
    if (t == 1 || t == 2 || t == 3) {
        result.rightAnswers = qcmObject.getNumOfAnswerCorrect(q);
    } else if (t == 0 || t == 5) {
        const int options = qBound(0, qqObject->optionNum(q), 10);
        for (int k = 1; k <= options; ++k)
            result.options.append({qcmObject.getNumOfOption(k, q), qcmObject.getRateOption(k, q)});
        result.noAnswer = {qcmObject.getNumOfNoAnswer(q), qcmObject.getRateOfNoAnswer(q)};
    }
    sendFrame(ActivityFrames::resultOfClass(teacherKeypad(), result));
}
