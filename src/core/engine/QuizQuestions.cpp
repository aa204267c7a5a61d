/*
 * Holds the loaded question set, its title and its test ID, with each access taken under m_mutex.
 * Questions are numbered from 1, and at() maps a number to its slot or to null. Readers return an
 * empty value and writers do nothing for a number outside the set. The exception is questionType,
 * optionNum and answer, which read question 1 for numbers below 1. Questions of type 4 can be
 * counted out of numbering and totals, or removed from the set.
 */
#include "QuizQuestions.h"

#include <algorithm>

namespace {
// The question type that the teaching-plan counts and removals test for.
constexpr int kTeachingPlanType = 4;
}

QList<QuizQuestionsElement> QuizQuestions::arrayQuestions() const
{
    std::lock_guard lock(m_mutex);
    return m_arrayQuestions;
}

void QuizQuestions::setArrayQuestions(const QList<QuizQuestionsElement> &questions)
{
    std::lock_guard lock(m_mutex);
    m_arrayQuestions = questions;
}

void QuizQuestions::addQuestion(const QuizQuestionsElement &question)
{
    std::lock_guard lock(m_mutex);
    m_arrayQuestions.append(question);
}

int QuizQuestions::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_arrayQuestions.size());
}

QuizQuestionsElement QuizQuestions::element(int n) const
{
    std::lock_guard lock(m_mutex);
    const auto *e = at(n);
    return e ? *e : QuizQuestionsElement();
}

QString QuizQuestions::strTestTitle() const
{
    std::lock_guard lock(m_mutex);
    return m_strTestTitle;
}

void QuizQuestions::setStrTestTitle(const QString &v)
{
    std::lock_guard lock(m_mutex);
    m_strTestTitle = v;
}

int QuizQuestions::nTestID() const
{
    std::lock_guard lock(m_mutex);
    return m_nTestID;
}

void QuizQuestions::setNTestID(int v)
{
    std::lock_guard lock(m_mutex);
    m_nTestID = v;
}

// Callers must already hold m_mutex. Example: with 3 questions, at(3) gives slot 2, while at(0)
// and at(4) give null.
const QuizQuestionsElement *QuizQuestions::at(int n) const
{
    if (n < 1 || n > m_arrayQuestions.size())
        return nullptr;
    return &m_arrayQuestions[n - 1];
}

QuizQuestionsElement *QuizQuestions::at(int n)
{
    if (n < 1 || n > m_arrayQuestions.size())
        return nullptr;
    return &m_arrayQuestions[n - 1];
}

// Expands into one locked getter per field, returning the fallback value when n is outside the
// set.
#define POLLIX_QQ_GETTER(Type, name, expr, fallback)                                               \
    Type QuizQuestions::name(int n) const                                                          \
    {                                                                                              \
        std::lock_guard lock(m_mutex);                                                             \
        const auto *e = at(n);                                                                     \
        return e ? e->expr() : fallback;                                                           \
    }

POLLIX_QQ_GETTER(QString, questionTitle, strTitle, QString())
POLLIX_QQ_GETTER(QString, standard, strStandard, QString())
POLLIX_QQ_GETTER(QString, standardTitle, strStandardTitle, QString())
POLLIX_QQ_GETTER(int, point, nPoint, 0)
POLLIX_QQ_GETTER(int, quizTime, nQuizTime, 0)
POLLIX_QQ_GETTER(int, rushPoint, nRushPoint, 0)
POLLIX_QQ_GETTER(int, rushTime, nRushTime, 0)
POLLIX_QQ_GETTER(int, actionMode, nActionMode, 0)
POLLIX_QQ_GETTER(int, nDiffcult, nDiffcult, 0)
#undef POLLIX_QQ_GETTER

QString QuizQuestions::option(int k, int n) const
{
    std::lock_guard lock(m_mutex);
    const auto *e = at(n);
    return e ? e->strOption(k) : QString();
}

// A number below 1 reads question 1 instead of failing: questionType(0) gives question 1's type,
// and it gives 0 only when the set is empty.
int QuizQuestions::questionType(int n) const
{
    std::lock_guard lock(m_mutex);
    const auto *e = at(n < 1 ? 1 : n);
    return e ? e->nQuestionType() : 0;
}

int QuizQuestions::optionNum(int n) const
{
    std::lock_guard lock(m_mutex);
    const auto *e = at(n < 1 ? 1 : n);
    return e ? e->nOptionNum() : 0;
}

QString QuizQuestions::answer(int n) const
{
    std::lock_guard lock(m_mutex);
    const auto *e = at(n < 1 ? 1 : n);
    return e ? e->strAnswer() : QString();
}

// The setters change only a question that exists; they never grow the set.
void QuizQuestions::setQuestionType(int n, int questionType)
{
    std::lock_guard lock(m_mutex);
    if (auto *e = at(n))
        e->setNQuestionType(questionType);
}

void QuizQuestions::setActionMode(int n, int mode)
{
    std::lock_guard lock(m_mutex);
    if (auto *e = at(n))
        e->setNActionMode(mode);
}

void QuizQuestions::setOptionNum(int n, int option)
{
    std::lock_guard lock(m_mutex);
    if (auto *e = at(n))
        e->setNOptionNum(option);
}

void QuizQuestions::setAnswer(int n, const QString &answer)
{
    std::lock_guard lock(m_mutex);
    if (auto *e = at(n))
        e->setStrAnswer(answer);
}

void QuizQuestions::removeTeachingPlan()
{
    std::lock_guard lock(m_mutex);
    // The loop walks from the end, so removeAt shifts only slots already visited and no question
    // is skipped.
    for (qsizetype i = m_arrayQuestions.size() - 1; i >= 0; --i)
        if (m_arrayQuestions[i].nQuestionType() == kTeachingPlanType)
            m_arrayQuestions.removeAt(i);
}

// Type-4 questions are removed for good before counting, and later numbers shift down. The nested
// call takes m_mutex again on the same thread, so the mutex must stay recursive.
int QuizQuestions::questionSumExcludeTeachingPlan()
{
    std::lock_guard lock(m_mutex);
    removeTeachingPlan();
    return int(m_arrayQuestions.size());
}

// Counts type-4 questions among the first n. An n past the end is stopped by the size, and n ≤ 0
// gives 0.
int QuizQuestions::teachingPlanCountUpTo(int n) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (qsizetype i = 0; i < m_arrayQuestions.size() && i < n; ++i)
        if (m_arrayQuestions[i].nQuestionType() == kTeachingPlanType)
            ++count;
    return count;
}

// Example: with types [1,4,1,2], n=3 gives 3 − 1 = 2, n=2 gives 0 as a type-4 question, and n=10
// gives 4 − 1 = 3.
int QuizQuestions::questionNoExceptTeachingPlan(int n) const
{
    std::lock_guard lock(m_mutex);
    if (n < 1 || questionType(n) == kTeachingPlanType)
        return 0;
    const int upTo = std::min(n, count());
    return upTo - teachingPlanCountUpTo(upTo);
}

// Unlike questionSumExcludeTeachingPlan, this leaves the set unchanged.
int QuizQuestions::questionSumWithoutTeachingPlan() const
{
    std::lock_guard lock(m_mutex);
    return count() - teachingPlanCountUpTo(count());
}

void QuizQuestions::removeAllQuestionsInfo()
{
    std::lock_guard lock(m_mutex);
    m_arrayQuestions.clear();
}

void QuizQuestions::setPoint(int n, int point)
{
    std::lock_guard lock(m_mutex);
    if (auto *e = at(n))
        e->setNPoint(point);
}

// Grows the set with default elements up to n. For example, setElement(3, e) on an empty set adds
// two blanks and puts e in slot 2.
void QuizQuestions::setElement(int n, const QuizQuestionsElement &e)
{
    std::lock_guard lock(m_mutex);
    if (n < 1)
        return;
    while (m_arrayQuestions.size() < n)
        m_arrayQuestions.append(QuizQuestionsElement());
    m_arrayQuestions[n - 1] = e;
}

// Later questions move down by one number, so a question number kept elsewhere then points at the
// next question.
void QuizQuestions::removeQuestion(int n)
{
    std::lock_guard lock(m_mutex);
    if (n >= 1 && n <= m_arrayQuestions.size())
        m_arrayQuestions.removeAt(n - 1);
}
