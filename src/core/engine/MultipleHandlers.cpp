/*
 * Holds a normal, a rush and an elimination quiz mode and picks one per question from that
 * question's action mode. Setup for rush questions runs before modeStart, and stop closes the
 * shared rush round whichever mode ran.
 */
#include "MultipleHandlers.h"

#include "core/base/ActivityCodes.h"
#include "core/engine/QuizData.h"
#include "core/engine/QuizMode.h"
#include "core/engine/QuizQuestions.h"
#include "core/engine/RushRound.h"

MultipleHandlers::MultipleHandlers(std::unique_ptr<QuizMode> normal, std::unique_ptr<QuizMode> rushHandler,
                                   std::unique_ptr<QuizMode> eliminationHandler)
    : normalQuiz(std::move(normal)), rush(std::move(rushHandler)), elimination(std::move(eliminationHandler))
{
}

MultipleHandlers::~MultipleHandlers() = default;

void MultipleHandlers::start(int q, int deviceType, int participationMode, RushRound &rushRound)
{
    switch (QuizQuestions::shareManager()->actionMode(q)) {
    case ActionMode::Rush: m_modeObject = rush.get(); break;
    case ActionMode::Elimination: m_modeObject = elimination.get(); break;
    default: m_modeObject = normalQuiz.get(); break;
    }
    m_modeObject->setDeviceType(deviceType);
    m_modeObject->setParticipationMode(participationMode);
    // The question begins, is added to the asked list at most once and starts with no winner, and
    // the round opens before the mode starts.
    if (rushQuestion()) {
        auto *qd = QuizData::shareManager();
        qd->beginQuestion(q);
        QList<int> asked = qd->arrayAlreadyTestQuestionNo();
        if (!asked.contains(q))
            qd->setArrayAlreadyTestQuestionNo(asked << q);
        RushRound::markNobody(q);
        rushRound.open();
    }
    m_modeObject->modeStart(q);
}

void MultipleHandlers::stop(RushRound &rushRound)
{
    // The round is closed before any mode stops, even when no mode has started yet.
    rushRound.close(true);
    // m_modeObject stays null until the first start.
    if (m_modeObject)
        m_modeObject->modeStop();
}

void MultipleHandlers::setQuizStateScreenTimer(int seconds)
{
    if (m_modeObject)
        m_modeObject->setQuizStateScreenTimer(seconds);
}
