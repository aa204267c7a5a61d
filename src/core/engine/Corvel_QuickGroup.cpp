/*
 * Takes a quick-grouping key from a student keypad and records it as that student's answer to the
 * current question, along with its time. It then posts a notification that carries the keypad
 * number and the key.
 */
#include "Corvel_QuickGroup.h"

#include "core/engine/QuizData.h"
#include "core/engine/QuizQuestions.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"

void Corvel_QuickGroup::handleStudentCommandArvel()
{
    const ReceivedFrame &f = m_frameToHandle;
    if (f.type() != 0 || !f.isStudentCommand())
        return;
    const int d = f.deviceID();
    const int q = m_nQuestionNo;
    // A button number below 1 means no student holds this keypad. A question number above the
    // record count has no record to write into.
    if (QuestionRepondData::deviceNoToBtnNo(d) < 1 || q > qdObject->recordCount()) {
        PollixLogf("group key from keypad %d with no student or no question: ignored.", d);
        return;
    }
    if (!answerInTime(d, q))
        return;
    const QString key(QChar(f.key()));
    qdObject->setStudentAnswer(q, d, key);
    // Kept as the question's time less the run timer, not as the timer itself.
    qdObject->setStudentAnswerTime(q, d, qqObject->quizTime(q) - m_quizStateScreenTimer);
    NotificationCenter::defaultCenter()->postNotification(Notify::StudentQuickGrouping,
                                                          {{Notify::Key::DeviceNo, d}, {Notify::Key::Answer, key}});
}
