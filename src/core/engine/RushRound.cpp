/*
 * Runs one buzz-in round. open clears the winner and accepts buzzes. take records the first keypad
 * that belongs to a logged-in student with an ID and writes the round's answer marks for every
 * logged-in device. winner looks up that student, showBox and closeBox manage a window naming the
 * winner, and post sends a StudentRush notification.
 */
#include "RushRound.h"

#include "core/base/CommonFunc.h"
#include "core/engine/QuizData.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"

namespace {
// Given to every device that did not win the buzz.
const QString kNoRushRight = QStringLiteral("__");
// Given to the winner until it sends a real answer.
const QString kRushNotAnswered = QStringLiteral("__N");
} // namespace

RushRound::~RushRound()
{
    closeBox();
}

void RushRound::open()
{
    m_nRushDeviceNo = -1;
    m_open = true;
}

void RushRound::close(bool forgetWinner)
{
    m_open = false;
    if (forgetWinner)
        m_nRushDeviceNo = -1;
    closeBox();
}

// Only the first accepted buzz wins. Later buzzes return false until open or close(true) clears
// the winner.
bool RushRound::take(int q, int d)
{
    if (!m_open || hasWinner())
        return false;
    auto *qpd = QuizParticipantData::shareManager();
    const StudentInClassPtr student = qpd->loginStudentWithDeviceNo(d);
    if (!student || student->studentID().isEmpty()) {
        PollixLogf("rush buzz from keypad %d, which no logged-in student carries: ignored.", d);
        return false;
    }
    m_nRushDeviceNo = d;
    auto *qd = QuizData::shareManager();
    for (int device : qpd->loginDeviceNos())
        qd->setStudentAnswer(q, device, device == d ? kRushNotAnswered : kNoRushRight);
    return true;
}

void RushRound::markNobody(int q)
{
    auto *qd = QuizData::shareManager();
    for (int d : QuizParticipantData::shareManager()->loginDeviceNos())
        qd->setStudentAnswer(q, d, kNoRushRight);
}

StudentInClassPtr RushRound::winner() const
{
    return hasWinner() ? QuizParticipantData::shareManager()->loginStudentWithDeviceNo(m_nRushDeviceNo) : nullptr;
}

// Any earlier window is closed first, so at most one is shown. If creation fails, m_risc stays
// empty and nothing is shown.
void RushRound::showBox()
{
    const StudentInClassPtr student = winner();
    if (!student)
        return;
    closeBox();
    m_risc = RushInfoShow::create();
    if (!m_risc)
        return;
    m_risc->setStrStudentID(student->studentID());
    m_risc->setStrStudentName(!student->studentFullName().isEmpty()
                                  ? student->studentFullName()
                                  : mergeFirstLastString(student->studentFirstName(), student->studentLastName()));
    m_risc->showWindow();
}

void RushRound::closeBox()
{
    if (!m_risc)
        return;
    m_risc->closeWindow();
    m_risc.reset();
}

void RushRound::post(int deviceNo, int type, const QString &answer, std::optional<int> answerType)
{
    QVariantMap info{{Notify::Key::DeviceNo, deviceNo}, {Notify::Key::Type, type}, {Notify::Key::Ans, answer}};
    // The answer type is added only when one is given.
    if (answerType)
        info.insert(Notify::Key::AnswerType, *answerType);
    NotificationCenter::defaultCenter()->postNotification(Notify::StudentRush, info);
}
