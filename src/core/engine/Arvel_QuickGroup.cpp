/*
 * Each keypad's key is stored, with its time, as the keypad's group choice for the current
 * question. Every choice posts the device, the key and the running count of keypads that have
 * chosen.
 */
#include "Arvel_QuickGroup.h"

#include "core/engine/QuizData.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"

void Arvel_QuickGroup::handleStudentCommandArvel()
{
    const QString key = keyText();
    if (key.isEmpty())
        return;
    const int k = m_frameToHandle.deviceID();
    const int q = m_nQuestionNo;
    if (QuestionRepondData::deviceNoToBtnNo(k) < 1 || q > qdObject->recordCount()) {
        PollixLogf("group key from keypad %d with no student or no question: ignored.", k);
        return;
    }
    if (!answerInTime(k, q))
        return;
    // Counted only on a keypad's first choice; a later key replaces the choice without counting
    // again.
    if (qdObject->getStudentAnswer(q, k).isEmpty())
        ++m_nAnsweredNum;
    qdObject->setStudentAnswer(q, k, key);
    qdObject->setStudentAnswerTime(q, k, m_quizStateScreenTimer);
    NotificationCenter::defaultCenter()->postNotification(
        Notify::StudentQuickGrouping,
        {{Notify::Key::DeviceNo, k}, {Notify::Key::Answer, key}, {Notify::Key::Sum, m_nAnsweredNum}});
}
