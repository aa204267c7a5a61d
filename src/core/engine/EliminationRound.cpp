/*
 * Tracks which logged-in keypads are out of an elimination round, using the shared QuizData list
 * of eliminated device numbers. begin records how many keypads join question q and who was already
 * out. decide puts out each keypad still in whose answer differs from the right one. It posts one
 * notification for each keypad that was still in.
 */
#include "EliminationRound.h"

#include "core/engine/QuizData.h"
#include "core/engine/QuizParticipantData.h"
#include "core/engine/QuizQuestions.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"

void EliminationRound::begin(int q)
{
    auto *qd = QuizData::shareManager();
    const QList<int> out = qd->arrayEliminationStudentsDeviceNo();
    // The joiners are the logged-in count less those already out: 30 logged in with 4 out gives
    // 26.
    qd->setEliminationModeJoinStudents(QuizParticipantData::shareManager()->getSumOfLoginStudents() - int(out.size()), q);
    qd->setArrayAlreadyEliminationDeviceNo(out, q);
}

bool EliminationRound::isEliminated(int d)
{
    return QuizData::shareManager()->arrayEliminationStudentsDeviceNo().contains(d);
}

void EliminationRound::decide(int q, QObject *sender)
{
    auto *qd = QuizData::shareManager();
    const QString right = QuizQuestions::shareManager()->answer(q);
    QList<int> out = qd->arrayEliminationStudentsDeviceNo();
    for (int d : QuizParticipantData::shareManager()->loginDeviceNos()) {
        // A keypad that was out before this question only refreshes the sum and gets no
        // notification.
        if (out.contains(d)) {
            qd->setArrayAlreadyEliminationSum(int(out.size()), q);
            continue;
        }
        const QString answer = qd->getStudentAnswer(q, d);
        // The comparison is exact, so an unanswered question counts as wrong unless the right
        // answer is itself empty. The notification sends 1 for wrong and 0 for right.
        const bool wrong = answer != right;
        if (wrong) {
            out.append(d);
            // The shared list is written after each new elimination, so isEliminated sees it at
            // once.
            qd->setArrayEliminationStudentsDeviceNo(out);
        }
        qd->setArrayAlreadyEliminationSum(int(out.size()), q);
        NotificationCenter::defaultCenter()->postNotification(
            Notify::StudentElimination,
            {{Notify::Key::DeviceNo, d}, {Notify::Key::Type, wrong ? 1 : 0}, {Notify::Key::Ans, answer}}, sender);
    }
}
