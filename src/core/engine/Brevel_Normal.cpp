/*
 * Single-question quiz on Brevel receivers, with the whole class logged in. modeStart opens the
 * question and marks it asked by the rule given to the constructor. Each answer frame is decoded
 * into text and stored for the sending keypad. brevelAnswer reads the text either as a choice,
 * converting TrueFalse questions, or normalised for a quiz or a rush.
 */
#include "Brevel_Normal.h"

#include "core/base/ActivityCodes.h"
#include "core/base/CommonFunc.h"
#include "core/engine/KeypadCommands.h"
#include "core/engine/QuizData.h"
#include "core/engine/QuizQuestions.h"
#include "platform/base/Log.h"


Brevel_Normal::Brevel_Normal(int activity, AskedRule rule, bool emptyLoginListFirst, QObject *parent)
    : QuizMode(parent), m_askedRule(rule)
{
    qpdObject->loginWholeClass(emptyLoginListFirst);
    m_quizMode = activity;
}

void Brevel_Normal::modeStart(int n)
{
    QuizMode::modeStart(n);
    m_nQuestionNo = n;
    m_nAnsweredNum = 0;
    qdObject->beginQuestion(n);
    applyAskedRule(m_askedRule, n);
}

bool Brevel_Normal::isNavigationKey() const
{
    // Data byte 2 of 0 or 1 marks a navigation key, which carries no answer and is dropped without
    // a log line.
    return m_frameToHandle.at(2) == 0 || m_frameToHandle.at(2) == 1;
}

QString Brevel_Normal::brevelAnswer(Reading reading) const
{
    const QString text = KeypadCommands::brevelAnswerText(m_frameToHandle.bytes());
    if (text.isNull()) {
        if (!isNavigationKey())
            PollixLog(QStringLiteral("Brevel answer frame without a readable answer: ignored."));
        return QString();
    }
    if (reading == Reading::AsChoice)
        return qqObject->questionType(m_nQuestionNo) == QuestionType::TrueFalse ? stringToTureFalseString(text) : text;
    return normaliseAnswer(text, reading == Reading::AsRush);
}

void Brevel_Normal::RX_StudentNormalAnswer()
{
    const QString answer = brevelAnswer(Reading::AsQuiz);
    if (!answer.isNull())
        storeAnswer(m_frameToHandle.deviceID(), answer);
}
