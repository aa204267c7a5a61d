/*
 * Reads the scores of each ticked session row into a table parallel to the rows, using up to four
 * threads, and then answers per-student percent and ratio queries from it. read builds the table,
 * and every other method indexes its sessions and rows by the same position. A session that could
 * not be read keeps a reason in why and rates every student 0.
 */
#include "TickedSessionScores.h"

#include "core/store/DataManager.h"
#include "core/store/GlobalFunctions.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {
// A row with a file path reads that file. Otherwise its activity ID names a quiz, whose students
// and totals are copied into SessionPoints. Either lookup may write a reason into why, and with no
// points the session stays unreadable.
TickedSessionScores::Session scoresOf(const SessionSelect &row)
{
    TickedSessionScores::Session scores;
    std::optional<SessionPoints> points;
    if (!row.filePath().isEmpty()) {
        points = DataManager::getStudentPointsAtPath(row.filePath(), &scores.why);
    } else if (const std::optional<QuizEntity> quiz = DataManager::getQuizWhereActNoIs(row.actID(), &scores.why)) {
        // A row that names no file: the session of its ID.
        SessionPoints p;
        p.setTotalMark(quiz->totalMark());
        for (const StudentEntity &s : quiz->allStudents()) {
            p.studentIDs() << s.id();
            p.firstNames() << s.firstName();
            p.lastNames() << s.lastName();
        }
        p.setPoints(DataManager::getTotalPointsOfStudentsInQuiz(*quiz));
        points = p;
    }
    if (!points)
        return scores;
    scores.readable = true;
    // A flag of 1 marks a run activity, which rates every student; students absent from its points
    // count as 0.
    scores.runActivity = row.flag() == 1;
    scores.totalMark = GlobalFunctions::intValue(points->totalMark());
    scores.points = *points;
    return scores;
}
} // namespace

TickedSessionScores TickedSessionScores::read(const QList<SessionSelect> &ticked, const Progress &progress)
{
    TickedSessionScores table;
    table.m_rows = ticked;
    table.m_sessions.resize(size_t(ticked.size()));
    // next hands each index to exactly one thread. done counts finished sessions, so progress may
    // be called from several threads at once, with counts arriving out of order.
    std::atomic<size_t> next{0};
    std::atomic<int> done{0};
    const auto work = [&] {
        for (size_t i = next++; i < table.m_sessions.size(); i = next++) {
            // Each thread writes a different element of a vector sized before the threads start,
            // and nothing resizes it meanwhile.
            table.m_sessions[i] = scoresOf(ticked.at(qsizetype(i)));
            if (progress)
                progress(++done, int(ticked.size()));
        }
    };
    // hardware_concurrency may return 0, and the clamp keeps the result within 1 to 4. With 8
    // cores, this gives 3 extra threads plus the caller.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    // No thread is started beyond the number of sessions: 2 rows start only 1 extra thread.
    for (unsigned k = 1; k < workers && k < table.m_sessions.size(); ++k)
        threads.emplace_back(work);
    // The calling thread works too, and the joins keep the table from being returned while threads
    // still write it.
    work();
    for (std::thread &t : threads)
        t.join();
    return table;
}

QStringList TickedSessionScores::unreadable() const
{
    QStringList out;
    for (qsizetype i = 0; i < size(); ++i) {
        if (at(i).readable)
            continue;
        const QString &name = row(i).session();
        out << (at(i).why.isEmpty() ? name : QStringLiteral("%1: %2").arg(name, at(i).why));
    }
    return out;
}

bool TickedSessionScores::ratesStudent(qsizetype i, const QString &studentID) const
{
    const Session &s = at(i);
    // totalMark > 0 keeps percent and ratio from dividing by zero.
    return s.readable && s.totalMark > 0 && (s.runActivity || s.points.points().contains(studentID));
}

namespace {
double wholePoints(const TickedSessionScores::Session &s, const QString &studentID)
{
    // A missing student counts as 0, and points are truncated toward zero, so 7.9 becomes 7.
    return std::trunc(double(s.points.points().value(studentID, 0.0f)));
}
} // namespace

float TickedSessionScores::percent(qsizetype i, const QString &studentID) const
{
    if (!ratesStudent(i, studentID))
        return 0.0f;
    // For example, 7.9 points of 20 gives 7 * 100 / 20 = 35.
    return float(wholePoints(at(i), studentID) * 100.0 / double(at(i).totalMark));
}

float TickedSessionScores::ratio(qsizetype i, const QString &studentID) const
{
    if (!ratesStudent(i, studentID))
        return 0.0f;
    return float(wholePoints(at(i), studentID)) / float(at(i).totalMark);
}

float TickedSessionScores::averagePercent(qsizetype i) const
{
    const int total = at(i).totalMark;
    // Uses the row's stored average, which is not truncated, and does not ask whether the session
    // was readable. A total of 0 gives 0.
    return total == 0 ? 0.0f : float(double(row(i).avg()) * 100.0 / double(total));
}
