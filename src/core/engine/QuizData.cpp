/*
 * Keeps the run's answers as one record per question, with question q at index q-1. It also keeps
 * the asked-question list and the elimination lists, all behind one recursive mutex so the public
 * methods can call each other while it is held. A question starts through beginQuestion or
 * beginQuestionSet, which make fresh records and open answers; stopAnswers closes them, and
 * takesAnswers judges each arriving answer. Reads and writes go through at(), so a number without
 * a record reads as zero, empty or a default record, and a write to it changes nothing.
 */
#include "QuizData.h"

#include "core/engine/AnswerScoring.h"
#include "core/engine/FreeStyleQuestions.h"

namespace {
// Every record the store makes has had reflashLoginStudentsRecord run on it, unlike the
// default-constructed record that record() returns for a missing question.
QuestionRepondData freshRecord()
{
    QuestionRepondData r;
    r.reflashLoginStudentsRecord();
    return r;
}
} // namespace

// Callers must already hold m_mutex, since at() does not lock. With 3 records, at(3) is index 2,
// while at(0) and at(4) give nullptr.
QuestionRepondData *QuizData::at(int q)
{
    if (q < 1 || q > m_arrayRepondQuestions.size())
        return nullptr;
    return &m_arrayRepondQuestions[q - 1];
}

// Same one-based bounds as the non-const overload, for the getters.
const QuestionRepondData *QuizData::at(int q) const
{
    if (q < 1 || q > m_arrayRepondQuestions.size())
        return nullptr;
    return &m_arrayRepondQuestions[q - 1];
}

// An existing record is reset in place. A number past the end grows the list: with 2 records,
// clearQuestionRecord(5) appends fresh records 3, 4 and 5. Numbers below 1 change nothing.
void QuizData::clearQuestionRecord(int q)
{
    std::lock_guard lock(m_mutex);
    if (q < 1)
        return;
    if (q <= m_arrayRepondQuestions.size()) {
        m_arrayRepondQuestions[q - 1] = freshRecord();
        return;
    }
    while (m_arrayRepondQuestions.size() < q)
        m_arrayRepondQuestions.append(freshRecord());
}

// Replaces every record with n fresh ones; n of 0 or less leaves the list empty.
void QuizData::clearQuestionRecordForPAndH(int n)
{
    std::lock_guard lock(m_mutex);
    m_arrayRepondQuestions.clear();
    for (int i = 0; i < n; ++i)
        m_arrayRepondQuestions.append(freshRecord());
}

void QuizData::beginQuestion(int q)
{
    std::lock_guard lock(m_mutex);
    // This call takes m_mutex again while it is already held, which works only because the mutex
    // is recursive.
    clearQuestionRecord(q);
    // A number below 1 makes no record and leaves answers closed rather than opening a question
    // that cannot exist.
    m_answersOpenFor = q < 1 ? kNoQuestion : q;
}

void QuizData::beginQuestionSet(int n)
{
    std::lock_guard lock(m_mutex);
    clearQuestionRecordForPAndH(n);
    // kWholeSet opens every record at once.
    m_answersOpenFor = kWholeSet;
}

void QuizData::stopAnswers()
{
    std::lock_guard lock(m_mutex);
    m_answersOpenFor = kNoQuestion;
}

bool QuizData::takesAnswers(int q) const
{
    std::lock_guard lock(m_mutex);
    // After beginQuestionSet(3), q 2 is in time and q 4 is not, because there is no record 4.
    // After beginQuestion(2), only q 2 is in time.
    return q >= 1 && (m_answersOpenFor == q || (m_answersOpenFor == kWholeSet && q <= m_arrayRepondQuestions.size()));
}

bool QuizData::takingAnswers() const
{
    std::lock_guard lock(m_mutex);
    return m_answersOpenFor != kNoQuestion;
}

void QuizData::removeActivityRecord()
{
    std::lock_guard lock(m_mutex);
    // Closing answers together with dropping the records keeps a late answer from being judged
    // against an empty list.
    m_answersOpenFor = kNoQuestion;
    m_arrayRepondQuestions.clear();
    m_arrayAlreadyTestQuestionNo.clear();
    m_arrayEliminationStudentsDeviceNo.clear();
    m_arrayEliminationStudentsSum.clear();
}

void QuizData::removeQuestion(int q)
{
    std::lock_guard lock(m_mutex);
    if (q < 1)
        return;
    // The elimination sums shift along with the records, so index q-1 still matches in both lists.
    if (q <= m_arrayRepondQuestions.size())
        m_arrayRepondQuestions.removeAt(q - 1);
    if (q <= m_arrayEliminationStudentsSum.size())
        m_arrayEliminationStudentsSum.removeAt(q - 1);
    FreeStyleQuestions::removeQuestionNumber(m_arrayAlreadyTestQuestionNo, q);
    // The question that takes answers keeps them under its new number; one that left takes none.
    if (m_answersOpenFor == q)
        m_answersOpenFor = kNoQuestion;
    else if (m_answersOpenFor > q)
        --m_answersOpenFor;
}

int QuizData::recordCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_arrayRepondQuestions.size());
}

QuestionRepondData QuizData::record(int q) const
{
    std::lock_guard lock(m_mutex);
    const auto *r = at(q);
    // A missing question gives a default-constructed record, not one from freshRecord.
    return r ? *r : QuestionRepondData();
}

void QuizData::setStudentAnswer(int q, int d, const QString &answer)
{
    std::lock_guard lock(m_mutex);
    if (auto *r = at(q))
        r->setStudentAnswer(d, answer);
}

void QuizData::setStudentAnswerTime(int q, int d, int time)
{
    std::lock_guard lock(m_mutex);
    if (auto *r = at(q))
        r->setStudentAnswerTime(d, time);
}

void QuizData::setStudentPoint(int q, int d, int point)
{
    std::lock_guard lock(m_mutex);
    if (auto *r = at(q))
        r->setStudentPoint(d, point);
}

void QuizData::setQuestionAppend(int q, int group, int point)
{
    std::lock_guard lock(m_mutex);
    if (auto *r = at(q))
        r->setGroupPoint(group, point);
}

QString QuizData::getStudentAnswer(int q, int d) const
{
    std::lock_guard lock(m_mutex);
    const auto *r = at(q);
    return r ? r->studentAnswer(d) : QString();
}

int QuizData::getStudentAnswerTime(int q, int d) const
{
    std::lock_guard lock(m_mutex);
    const auto *r = at(q);
    return r ? r->studentAnswerTime(d) : 0;
}

int QuizData::getStudentPoint(int q, int d) const
{
    std::lock_guard lock(m_mutex);
    const auto *r = at(q);
    return r ? r->studentPoint(d) : 0;
}

int QuizData::getQuestionAppend(int q, int group) const
{
    std::lock_guard lock(m_mutex);
    const auto *r = at(q);
    return r ? r->groupPoint(group) : 0;
}

int QuizData::getSumOfAnswerStudents(int q) const
{
    std::lock_guard lock(m_mutex);
    const auto *r = at(q);
    return r ? r->getSumOfAnswerStudents() : 0;
}

int QuizData::answeredCount(int q) const
{
    std::lock_guard lock(m_mutex);
    // The answer list is copied under the lock, so the count is of one consistent moment.
    const auto *r = at(q);
    if (!r)
        return 0;
    const QList<QString> answers = r->studentsAnswer();
    return int(std::count_if(answers.begin(), answers.end(), [](const QString &a) {
        return !AnswerScoring::isNoAnswer(a) && !AnswerScoring::isMissedRush(a);
    }));
}

QList<int> QuizData::arrayAlreadyTestQuestionNo() const
{
    std::lock_guard lock(m_mutex);
    return m_arrayAlreadyTestQuestionNo;
}

void QuizData::setArrayAlreadyTestQuestionNo(const QList<int> &v)
{
    std::lock_guard lock(m_mutex);
    m_arrayAlreadyTestQuestionNo = v;
}

int QuizData::getPageQuestionNo(int n) const
{
    std::lock_guard lock(m_mutex);
    // The one-based place of question n in the asked list: with [4, 2, 7], n 7 gives 3, and a
    // question never asked gives -1.
    const qsizetype i = m_arrayAlreadyTestQuestionNo.indexOf(n);
    return i < 0 ? -1 : int(i) + 1;
}

QList<int> QuizData::arrayEliminationStudentsDeviceNo() const
{
    std::lock_guard lock(m_mutex);
    return m_arrayEliminationStudentsDeviceNo;
}

void QuizData::setArrayEliminationStudentsDeviceNo(const QList<int> &v)
{
    std::lock_guard lock(m_mutex);
    m_arrayEliminationStudentsDeviceNo = v;
}

QList<int> QuizData::arrayEliminationStudentsSum() const
{
    std::lock_guard lock(m_mutex);
    return m_arrayEliminationStudentsSum;
}

void QuizData::setEliminationModeJoinStudents(int count, int q)
{
    std::lock_guard lock(m_mutex);
    if (auto *r = at(q))
        r->setNEliminationJoinStudents(count);
}

int QuizData::getEliminationModeJoinStudents(int q) const
{
    std::lock_guard lock(m_mutex);
    const auto *r = at(q);
    return r ? r->nEliminationJoinStudents() : 0;
}

void QuizData::setArrayAlreadyEliminationDeviceNo(const QList<int> &list, int q)
{
    std::lock_guard lock(m_mutex);
    if (auto *r = at(q))
        r->setArrayAlreadyEliminationDeviceNo(list);
}

QList<int> QuizData::getArrayAlreadlyEliminationDeviceNo(int q) const
{
    std::lock_guard lock(m_mutex);
    const auto *r = at(q);
    return r ? r->arrayAlreadyEliminationDeviceNo() : QList<int>();
}

void QuizData::setArrayAlreadyEliminationSum(int count, int q)
{
    std::lock_guard lock(m_mutex);
    if (q < 1)
        return;
    // Pads with zeros up to q. With one entry, setting q 3 appends two zeros and then writes index
    // 2.
    while (m_arrayEliminationStudentsSum.size() < q)
        m_arrayEliminationStudentsSum.append(0);
    m_arrayEliminationStudentsSum[q - 1] = count;
}

int QuizData::getArrayAlreadlyEliminationSum(int q) const
{
    std::lock_guard lock(m_mutex);
    // Out of range, including q below 1, reads as 0 without growing the list.
    if (q < 1 || q > m_arrayEliminationStudentsSum.size())
        return 0;
    return m_arrayEliminationStudentsSum[q - 1];
}
