/*
 * Turns the end of a run into one stored session record and writes it through the quiz XML
 * database. save picks the record by activity: nothing for quick grouping, and a roll-call record
 * for attendance and hand raise. Every other run gets a record of each asked question with each
 * logged-in student's scored response. proposedName suggests a name that no saved session holds
 * yet. saveHeldWork wraps a write so that its failure becomes the alert's wording.
 */
#include "EndOfRunSave.h"

#include "core/base/AppDelegateBase.h"
#include "core/base/CommonFunc.h"
#include "core/base/PermissionRefusal.h"
#include "core/base/TakenFolderWords.h"
#include "core/engine/ActivityRules.h"
#include "core/engine/AnswerScoring.h"
#include "core/engine/GroupPoints.h"
#include "core/engine/QuizData.h"
#include "core/engine/QuizParticipantData.h"
#include "core/engine/QuizQuestions.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovFastQuizXmlDatabase.h"
#include "core/store/TovQuizXmlDatabase.h"
#include "platform/base/Log.h"
#include "platform/disk/RecordFile.h"
#include "platform/disk/TakenFolders.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

namespace {
// Escapes the text for XML first and then caps its length, so the 230-character limit counts the
// escaped form.
QString prepared(const QString &text)
{
    return EndOfRunSave::getMaxLengString(GlobalFunctions::toXmlString(text));
}

void applyTimes(QuizEntity &quiz, const QStringList &times)
{
    // Fewer than two entries leave the record's times unset; a third entry, the counted seconds,
    // is optional.
    if (times.size() <= 1)
        return;
    quiz.setStartTime(times.at(0));
    quiz.setEndTime(times.at(1));
    if (times.size() > 2)
        quiz.setTimeElapsed(times.at(2).toInt());
}

// k numbers the question within the session (its place in the asked order); n is its number among
// the loaded questions.
QuestionEntity questionRecord(int k, int n, int type)
{
    auto *qqs = QuizQuestions::shareManager();
    const int points = qqs->point(n);
    QuestionEntity q;
    q.setQuNo(k);
    q.setMark(points);
    q.setDesMark(points);
    q.setTime(qqs->quizTime(n));
    q.setLevel(QString::number(qqs->nDiffcult(n)));
    const QString rightAnswer = trimString(qqs->answer(n));
    // A right answer that is empty after trimString is stored as "No Answer".
    q.setRightAns(rightAnswer.isEmpty() ? QStringLiteral("No Answer") : rightAnswer);
    q.setQuType(AppDelegateBase::getQueTypeByNo(type));
    q.setQuMode(AppDelegateBase::getActModeByNo(qqs->actionMode(n)));
    q.setTitle(prepared(qqs->questionTitle(n)));
    q.setOptionNum(qqs->optionNum(n));
    QList<QuestionOptionEntity> options;
    for (int id = 0; id < qqs->optionNum(n); ++id) {
        QuestionOptionEntity option;
        option.setOptionID(id);
        option.setPoint(0);
        // Every option gets an entry, but only ids 0 to 9 get their text.
        if (id <= 9)
            option.setText(prepared(qqs->option(id, n)));
        options << option;
    }
    q.setAllOptions(options);
    // The standard field may pack code and title as code "_&#" title. Otherwise the separate title
    // decides: with no title both are cleared, else the whole field becomes the code.
    const QStringList parts = qqs->standard(n).split(QStringLiteral("_&#"));
    StandardEntity standard;
    if (parts.size() >= 2) {
        standard.setCode(parts.at(0));
        standard.setTitle(parts.at(1));
    } else if (qqs->standardTitle(n).isEmpty()) {
        standard.setCode(QStringLiteral(""));
        standard.setTitle(QStringLiteral(""));
    } else {
        standard.setCode(qqs->standard(n));
        standard.setTitle(qqs->standardTitle(n));
    }
    q.setStandard(standard);
    return q;
}
} // namespace

QString EndOfRunSave::proposedName(const Run &run)
{
    const int activity = run.curActivityMode;
    if (keepsNothing(activity))
        return QStringLiteral("Quick Grouping");
    // Activities 6, 8, 9, 10, 11 and 14 always get the dated name, even with a file. Other
    // activities use the file's base name, so "quiz.v2.xml" proposes "quiz.v2".
    const bool fileNamesIt = !(activity == 6 || activity == 8 || activity == 9 || activity == 10 || activity == 11
                               || activity == 14);
    if (const QString base = QFileInfo(run.strFileName).completeBaseName(); fileNamesIt && !base.isEmpty())
        return base;
    // The run's first time entry is read as an ISO date-time; a missing or unreadable one falls
    // back to now, so the name always carries a date.
    QDateTime started = QDateTime::fromString(run.arrQuizTime.value(0), Qt::ISODate);
    if (!started.isValid())
        started = QDateTime::currentDateTime();
    const QString name =
        (ActivityRules::name(activity) + QLatin1Char(' ') + started.toString(QStringLiteral("yyyy-MM-dd HH:mm"))).trimmed();
    // Two roll calls of one lesson are told apart in the Report window's list by name.
    QSet<QString> taken;
    TovFastQuizXmlDatabase *index = TovFastQuizXmlDatabase::sharedFastQuiz();
    index->listAgain();
    for (const TovSessionXmlParsedResult &saved : index->allSessionXmlParsedResults())
        taken.insert(saved.Name());
    QString unique = name;
    // The first free suffix wins: with "Attendance X" and "Attendance X (2)" taken, the result is
    // "Attendance X (3)". A " (1)" suffix is never produced.
    for (int n = 2; taken.contains(unique); ++n)
        unique = name + QStringLiteral(" (%1)").arg(n);
    return unique;
}

bool EndOfRunSave::saveHeldWork(const QString &work, const QString &again, const std::function<bool(QString *why)> &write,
                               Refusal *refusal)
{
    QString why, refused;
    {
        const TakenFolderWords::UnsavedWork unsaved(work, again);
        if (write(&why))
            return true;
        // Without an app delegate no folder is examined, and the refusal falls back to write's own
        // reason.
        if (const AppDelegateBase *app = AppDelegateBase::getAppDelegate()) {
            const QString folder = app->strQuizXmlDataFilePath();
            refused = TakenFolders::refusalOnTheWayTo(folder + QStringLiteral("/session.xml"));
            // A disk or share mounted right at the sessions' folder (or above it) that stopped
            // answering fails the save at its first look, the search for a free name: that is the
            // whole reason too, with the way out that keeps the work, not advice on writing.
            if (QString lookWhy; refused.isEmpty() && RecordFile::kindAt(folder, &lookWhy) == RecordFile::Kind::Failed)
                refused = TakenFolderWords::unansweredRefusal(folder, lookWhy);
        }
    }
    // refusal may be null, in which case only the false result reports the failure.
    if (refusal)
        *refusal = refused.isEmpty()
                       ? Refusal{QStringLiteral("The session could not be saved. Check that the data folder can be written, "
                                                "then try again."),
                                 PermissionRefusal::withAdvice(why)}
                       : Refusal{QStringLiteral("The session could not be saved."), refused};
    return false;
}

QString EndOfRunSave::testTitle(int activity, bool freeStyle, const QString &fileName)
{
    // Either flag marks free style, which stores no title.
    return freeStyle || ActivityRules::isFreeStyle(activity) ? QString() : fileName;
}

QString EndOfRunSave::getMaxLengString(const QString &text)
{
    // A 240-character text becomes its first 227 characters plus "...", 230 in all; a text of
    // exactly 230 stays whole.
    return text.size() > 230 ? text.left(227) + QStringLiteral("...") : text;
}

void EndOfRunSave::removeQuizRecord()
{
    // Only the answers and the questions are cleared; the participant data is not touched here.
    QuizData::shareManager()->removeActivityRecord();
    QuizQuestions::shareManager()->removeAllQuestionsInfo();
}

QuizEntity EndOfRunSave::NormalSave(const QString &name, Run &run)
{
    auto *qpd = QuizParticipantData::shareManager();
    auto *qd = QuizData::shareManager();
    auto *qqs = QuizQuestions::shareManager();
    const AppDelegateBase *app = AppDelegateBase::getAppDelegate();

    QuizEntity quiz;
    quiz.setName(name);
    // The title is taken before run is rewritten below, so testTitle still sees the free-style
    // activity and the original file name.
    quiz.setTitle(testTitle(run.curActivityMode, run.bIsFreeStyle, run.strFileName));
    if (run.bIsFreeStyle || ActivityRules::isFreeStyle(run.curActivityMode)) {
        run.curActivityMode = ActivityRules::savedActivity(run.curActivityMode);
        run.strFileName.clear();
    }
    // The code is read after the rewrite, so a free-style run is stored under its base activity's
    // code.
    const QString sessionCode = ActivityRules::storedCode(run.curActivityMode);
    quiz.setActionType(sessionCode);
    quiz.setClassName(qpd->className());
    quiz.setSubject(qpd->subjectName());
    quiz.setTeacherName(qpd->teacherName());
    // Stores the app delegate's current device type when there is one, else the run's, as a
    // number.
    quiz.setMachineName(QString::number(app ? app->currentDeviceType() : run.curDeviceType));
    quiz.setSessionType(ActivityRules::sessionType(run.curActivityMode));
    quiz.setDate(GetDateTimeNow());
    // A group session records the highest group number; any other session records 1.
    quiz.setGroup(run.nIsGroup != 0 ? qpd->maxGroupNo() : 1);
    applyTimes(quiz, run.arrQuizTime);

    const QList<StudentInClassPtr> logins = qpd->arrayLoginStudents();
    QList<QuestionEntity> questions;
    QList<ResponseDataEntity> responses;
    int totalMark = 0;
    const QList<int> asked = qd->arrayAlreadyTestQuestionNo();
    for (int k = 1; k <= asked.size(); ++k) {
        const int n = asked.at(k - 1);
        int type = qqs->questionType(n);
        // Type 10 is handled as type 2 both in the question record and in the upper-casing below.
        if (type == 10)
            type = 2;
        const int points = qqs->point(n);
        const QuestionEntity q = questionRecord(k, n, type);
        const QString rightAnswer = trimString(qqs->answer(n));
        totalMark += points;
        questions << q;
        // Scored as the session file will be read again: by its activity code and the
        // question's stored mode.
        const AnswerScoring::WrongAnswer rule = AnswerScoring::storedWrongAnswerRule(sessionCode, q.quMode());

        // Answer slots follow the logged-in students position by position; never read past
        // either list.
        const int answerSlots = std::min(qd->getSumOfAnswerStudents(n), int(logins.size()));
        // With 25 answers counted but 20 logins, only the first 20 students are written. With 18
        // answers, students 19 and 20 get no response entry.
        for (int j = 1; j <= answerSlots; ++j) {
            const StudentInClassPtr &s = logins.at(j - 1);
            if (!s)
                continue;
            QString a = qd->getStudentAnswer(n, s->deviceNo());
            // Answers to types 0 and 1 are upper-cased before they are stored and scored.
            if (type == 0 || type == 1)
                a = a.toUpper();
            // An unanswered slot is stored and scored as "__" rather than as empty text.
            if (a.isEmpty())
                a = QStringLiteral("__");
            ResponseDataEntity r;
            r.setStudentID(s->studentID());
            r.setQuestionID(QString::number(k));
            r.setResponse(trimString(GlobalFunctions::toXmlString(a)));
            r.setTime(qd->getStudentAnswerTime(n, s->deviceNo()));
            r.setStudentPoint(QString::number(AnswerScoring::points(a, rightAnswer, points, rule)));
            responses << r;
        }
    }
    quiz.setAllQuestions(questions);
    quiz.setQuestionNum(int(questions.size()));
    quiz.setAllStudentsAns(responses);
    quiz.setTotalMark(QString::number(totalMark));
    quiz.setAllStudents(run.arrStuLoginContentTime);
    // Group sessions also record each group's extra points, keyed from 1 to maxGroupNo.
    if (run.nIsGroup != 0) {
        QMap<int, int> extra;
        for (int g = 1; g <= qpd->maxGroupNo(); ++g)
            extra.insert(g, GroupPoints::runAppendPoints(g));
        quiz.setGroupAppendPoints(extra);
    }
    return quiz;
}

QuizEntity EndOfRunSave::RollCallSave(const QString &name, const Run &run)
{
    auto *qpd = QuizParticipantData::shareManager();
    auto *qd = QuizData::shareManager();

    QuizEntity quiz;
    quiz.setName(name);
    quiz.setTitle(QStringLiteral(""));
    quiz.setActionType(ActivityRules::storedCode(run.curActivityMode));
    quiz.setClassName(qpd->className());
    quiz.setSubject(qpd->subjectName());
    quiz.setTeacherName(qpd->teacherName());
    quiz.setQuestionNum(int(qd->arrayAlreadyTestQuestionNo().size()));
    // Unlike NormalSave, the machine is stored as the name mapped from the run's device type, not
    // as a number.
    quiz.setMachineName(AppDelegateBase::getMachineTypeByNo(run.curDeviceType));
    quiz.setSessionType(QStringLiteral("Exam"));
    quiz.setGroup(1);
    quiz.setDate(GetDateTimeNow());
    applyTimes(quiz, run.arrQuizTime);
    quiz.setAllStudents(run.arrStuLoginContentTime);

    RollCallEntity rollCall;
    rollCall.setRollCallTime(run.arrQuizTime.value(0));
    // Absent IDs are joined with bars at both ends, such as "|S1|S7|". With nobody absent the
    // field is "|".
    QString absent = QStringLiteral("|");
    for (const StudentInClassPtr &s : qpd->arrayClassStudents()) {
        // A class student counts as absent when its keypad has no answer to question 1, the only
        // question read here.
        if (s && qd->getStudentAnswer(1, s->deviceNo()).isEmpty())
            absent += s->studentID() + QLatin1Char('|');
    }
    rollCall.setAbsenceStu(absent);
    quiz.setAllRollCall({rollCall});
    return quiz;
}

// run is taken by value, so NormalSave's free-style rewrite never reaches the caller's data.
bool EndOfRunSave::save(const QString &name, Run run, QString *writtenPath, QString *errorText)
{
    if (writtenPath)
        writtenPath->clear();
    // Quick grouping returns true with an empty path and writes nothing.
    if (keepsNothing(run.curActivityMode))
        return true;
    QuizEntity quiz = keepsRollCall(run.curActivityMode) ? RollCallSave(name, run) : NormalSave(name, run);
    QString path;
    // On failure errorText is filled by write, and writtenPath stays cleared.
    if (!write(quiz, &path, errorText))
        return false;
    PollixLog(QStringLiteral("Session saved: %1").arg(path));
    if (writtenPath)
        *writtenPath = path;
    return true;
}

bool EndOfRunSave::write(QuizEntity &quiz, QString *writtenPath, QString *errorText)
{
    // Each call builds a new TovQuizXmlDatabase for this one write, keyed by the record's name.
    return TovQuizXmlDatabase().addQuizWithName(quiz.name(), quiz, writtenPath, errorText);
}
