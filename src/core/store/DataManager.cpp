/*
 * Reads the session XML files of two folders (full sessions flagged 1, points-only sessions
 * flagged 2) and CourseGrade.xml, and turns them into the records, counts and picker rows that
 * reports use. Sessions are either parsed whole into a QuizEntity by quizFromRoot, or read
 * straight from the parsed XML where only students and points are needed. PointsTally applies one
 * points rule to both paths: answer sums when the session has questions, each student's TotalMark
 * when it has none. The gradebook listing first has TovFastQuizXmlDatabase list its sessions
 * again, then rereads only the files whose headers pass its filters.
 */
#include "DataManager.h"

#include "GlobalFunctions.h"
#include "TovFastQuizXmlDatabase.h"
#include "TovQuizXmlDatabase.h"
#include "TovSessionXmlParsedResult.h"
#include "core/base/AppDelegateBase.h"
#include "core/base/CommonFunc.h"
#include "platform/base/Log.h"
#include "platform/disk/RegularFile.h"
#include "platform/base/Singleton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>

#include <unordered_map>

namespace {
using GF = GlobalFunctions;

// A folder the session readers walk, with the flag that the row and listing code below use to tell
// the two kinds of session apart.
struct SessionFolder
{
    QString path;
    int flag; // 1 session folder, 2 points-only folder
};

// The full-session folder comes first and the points-only folder second, so any caller walking
// both sees full sessions first; with no application delegate the list is empty and every walk
// finds nothing.
QList<SessionFolder> sessionFolders()
{
    const AppDelegateBase *app = AppDelegateBase::getAppDelegate();
    if (!app)
        return {};
    return {{app->strQuizXmlDataFilePath(), 1}, {app->strCourseGradeFilePath(), 2}};
}

// Only names are returned, to be joined with pathOf; nullopt for a flag no folder carries, which
// includes the case of no application delegate.
std::optional<QStringList> listFolder(int flag)
{
    for (const SessionFolder &folder : sessionFolders())
        if (folder.flag == flag)
            return GF::fileListAtPath(folder.path, QStringLiteral("xml"));
    return std::nullopt;
}

QString pathOf(const SessionFolder &folder, const QString &name)
{
    return GF::filePathForListedName(folder.path, name, QStringLiteral("xml"));
}

// A student's points in a session: the sum of the points of the student's answers; in a session
// without questions (a points-only one) the student's total mark, the first line of an ID counting.
class PointsTally
{
public:
    // hasQuestions decides which of the two feeds below counts; calls to the other feed are
    // ignored.
    explicit PointsTally(bool hasQuestions) : m_hasQuestions(hasQuestions) {}

    // Only the first TotalMark seen for an ID is kept: two Student entries with ID "7" and marks
    // "5" then "8" give 5.
    void student(const QString &id, const QString &totalMark)
    {
        if (!m_hasQuestions && !m_points.contains(id))
            m_points.insert(id, GF::floatValue(totalMark));
    }
    // The sum of the points of all of one student's answers.
    void answers(const QString &id, qint64 sum)
    {
        // insert replaces any earlier value, so callers pass each ID once with its sum already
        // complete; a student with no answers gets no entry here.
        if (m_hasQuestions)
            m_points.insert(id, float(sum));
    }
    const QHash<QString, float> &result() const { return m_points; }

private:
    bool m_hasQuestions;
    QHash<QString, float> m_points;
};

// The reason is logged every time; errorText receives "path: reason" only on failure and is left
// alone on success.
bool loadSession(const QString &path, pugi::xml_document &doc, QString *errorText = nullptr)
{
    QString why;
    if (GF::loadXmlFile(path, doc, &why))
        return true;
    PollixLog(QStringLiteral("Failed to load Xml file because of %1").arg(why));
    if (errorText)
        *errorText = QStringLiteral("%1: %2").arg(path, why);
    return false;
}

// A session file read for its students and points alone (the session picker's counts): the
// file is parsed in place, without copying it and without the work that only texts need (line
// ends, comments, declarations), and the numbers are read straight from the parsed bytes, which
// keeps listing a thousand sessions of a period well under a second. bytes holds the text the
// document points into.
bool loadSessionToCount(const QString &path, QByteArray &bytes, pugi::xml_document &doc, QString &why)
{
    // bytes is handed back to the caller because load_buffer_inplace leaves the document pointing
    // into that buffer, so it must outlive doc.
    if (std::optional<QByteArray> read = RegularFile::readAll(path, &why)) {
        bytes = std::move(*read);
        // Only CDATA and escapes are parsed, with the encoding fixed to UTF-8, so text is read as
        // raw UTF-8 with no line-end conversion.
        const pugi::xml_parse_result result =
            doc.load_buffer_inplace(bytes.data(), size_t(bytes.size()), pugi::parse_cdata | pugi::parse_escapes,
                                     pugi::encoding_utf8);
        // result.offset is the byte position in bytes where parsing stopped.
        if (!result)
            why = QStringLiteral("%1 at offset %2").arg(QString::fromUtf8(result.description())).arg(result.offset);
        else if (!doc.document_element())
            why = QStringLiteral("no root element");
    }
    // why must come in empty: success is judged only by its being empty, so a reason passed in
    // makes a good read report failure.
    if (why.isEmpty())
        return true;
    PollixLog(QStringLiteral("Failed to load Xml file because of %1").arg(why));
    return false;
}

// Unrounded: a report that sets it beside other figures rounds it once, for display.
float averageOf(float sum, int count)
{
    // For example, a sum of 17 over 4 students gives 4.25; a count of 0 gives 0 rather than a
    // division by zero.
    return count > 0 ? sum / float(count) : 0.0f;
}

QDate dayOf(const QString &stamp)
{
    // Only the part before the first 'T' of a stored time stamp is read, as a stored day; an empty
    // or unreadable stamp gives an invalid QDate, which callers treat as having no day.
    const QDateTime d = GF::dateFromStoredDay(stamp.section(QLatin1Char('T'), 0, 0));
    return d.isValid() ? d.date() : QDate();
}

struct ActivityName
{
    int code;
    const char *name;
};

// Name lookup order of getActModeNoByName (the first hit wins).
constexpr ActivityName kActivities[] = {
    {4, "Rush Quiz"},   {2, "Paper Quiz"}, {1, "Normal Quiz"},    {3, "Homework"}, {5, "Elimination"},
    {6, "Multiple Mode"}, {13, "Attendance"}, {14, "Quick Grouping"}, {15, "Vote"},
};

// Names are translated in the "DataManager" context, so getActModeNoByName matches the name in the
// displayed language, not the English text of the table.
QString activityName(const char *name)
{
    return QCoreApplication::translate("DataManager", name);
}

// Answers carry the question ID as its decimal number, so the answers to question 3 carry "3".
QString questionIdOf(int number)
{
    return QString::number(number);
}

// Used by the attendance methods to count a student who answered as present when no login time
// says otherwise.
bool hasAnswer(const QuizEntity &quiz, const QString &studentID)
{
    for (const ResponseDataEntity &a : quiz.allStudentsAns())
        if (a.studentID() == studentID)
            return true;
    return false;
}

// The parts of a picker row both folders fill alike.
SessionSelect rowFromHeader(const TovSessionXmlParsedResult &header, const QString &path, int flag)
{
    SessionSelect row;
    row.setFlag(flag);
    row.setActID(header.ID());
    row.setSession(header.Name());
    row.setTeacherName(header.TeacherName());
    // Only the day part before 'T' is shown in the row.
    row.setDate(header.DateCreated().section(QLatin1Char('T'), 0, 0));
    row.setClassName(header.ClassName());
    row.setSubjectName(header.Subject());
    row.setType(header.Type());
    row.setPoints(GF::intValue(header.TotalMark()));
    row.setFilePath(path);
    return row;
}

// The file name stands in as the session name so the picker still shows the file, with its reason,
// instead of leaving it out.
SessionSelect unreadableRow(const QString &path, int flag, const QString &why)
{
    SessionSelect row;
    row.setFlag(flag);
    row.setSession(QFileInfo(path).fileName());
    row.setFilePath(path);
    row.setUnreadable(why);
    return row;
}
} // namespace

// Every caller shares one instance.
DataManager *DataManager::sharedDataManagement()
{
    return Singleton<DataManager>::instance();
}

// Names in the full-session folder; nullopt without an application delegate.
std::optional<QStringList> DataManager::getAllFileNames()
{
    return listFolder(1);
}

// Names in the points-only folder; nullopt without an application delegate.
std::optional<QStringList> DataManager::getCourseGradeFile()
{
    return listFolder(2);
}

// result becomes engaged once any folder is listed, so an engaged but default QuizEntity means no
// file carried actNo; files that fail to load are skipped, and the last matching file in walk
// order (points-only folder last) wins.
std::optional<QuizEntity> DataManager::getQuizWhereActNoIs(const QString &actNo, QString *errorText)
{
    std::optional<QuizEntity> result;
    for (const SessionFolder &folder : sessionFolders()) {
        QString why;
        const std::optional<QStringList> names = GF::fileListAtPath(folder.path, QStringLiteral("xml"), &why);
        // A folder that cannot be read may hold the session: no answer rather than "none".
        if (!names && !why.isEmpty()) {
            GF::failWith(errorText, why);
            return std::nullopt;
        }
        if (!names)
            continue;
        if (!result)
            result.emplace();
        for (const QString &name : *names) {
            const QString path = pathOf(folder, name);
            // Only files whose ID matches are parsed in full.
            if (GF::getIDOfXmlQuizFile(path) != actNo)
                continue;
            pugi::xml_document doc;
            if (!loadSession(path, doc))
                continue;
            // A later file with the same ID replaces the whole record, never a part of it.
            *result = DataManager::quizFromRoot(doc.document_element());
            // The record takes the ID it was looked up by.
            result->setActNo(actNo);
        }
    }
    return result;
}

// The root's kind picks the reader; a points-only session takes its date from the stored day, a
// full one from the whole time stamp, and an unreadable date leaves the quiz's date unset.
QuizEntity DataManager::quizFromRoot(pugi::xml_node root)
{
    QuizEntity quiz;
    const QString created = GF::getValueByTagName(QStringLiteral("DateCreated"), root);
    QDateTime date;
    if (TovQuizXmlDatabase::isPointsOnlyRoot(root)) {
        TovQuizXmlDatabase::readPointsOnlySession(root, quiz);
        // Points-only sessions have no start time of their own to show.
        quiz.setStartTime(QStringLiteral(""));
        date = GF::dateFromStoredDay(created.section(QLatin1Char('T'), 0, 0));
    } else {
        TovQuizXmlDatabase::readFullSession(root, quiz);
        date = GF::dateFromStoredTimeStamp(created);
    }
    if (date.isValid())
        quiz.setDate(date);
    // The stored activity code is replaced by its translated name, so "4" becomes the translated
    // "Rush Quiz"; an unknown code becomes an empty string.
    quiz.setActionType(DataManager::getActModeNameByActModeNo(GF::intValue(quiz.actionType())));
    return quiz;
}

// errorText gets "path: reason" when the file cannot be parsed.
std::optional<QuizEntity> DataManager::getQuizAtPath(const QString &path, QString *errorText)
{
    pugi::xml_document doc;
    if (!loadSession(path, doc, errorText))
        return std::nullopt;
    return quizFromRoot(doc.document_element());
}

// Students, names and points are read straight from the XML without building a QuizEntity;
// points-only roots keep IDs under SID and names under FirstName or Name.
std::optional<SessionPoints> DataManager::getStudentPointsAtPath(const QString &path, QString *errorText)
{
    pugi::xml_document doc;
    if (!loadSession(path, doc, errorText))
        return std::nullopt;
    const pugi::xml_node root = doc.document_element();
    SessionPoints out;
    out.setTotalMark(GF::fromUtf8(root.child_value("TotalMark")));
    const bool pointsOnly = TovQuizXmlDatabase::isPointsOnlyRoot(root);
    // Whether any Questions element holds a Question, not whether the root is points-only, decides
    // which feed of the tally counts.
    bool hasQuestions = false;
    for (pugi::xml_node questions : root.children("Questions"))
        hasQuestions = hasQuestions || questions.child("Question");
    PointsTally tally(hasQuestions);
    for (pugi::xml_node students : root.children("Students")) {
        for (pugi::xml_node node : students.children("Student")) {
            const QString id = GF::fromUtf8(node.child_value(pointsOnly ? "SID" : "ID"));
            // IDs are kept in document order, duplicates included, and lined up with the two name
            // lists.
            out.studentIDs() << id;
            if (pointsOnly || !node.child("FName")) {
                // Points-only entries use FirstName when it is present and Name otherwise; full
                // entries without FName fall back to Name and LastName.
                out.firstNames() << GF::fromUtf8(node.child(pointsOnly && node.child("FirstName") ? "FirstName" : "Name").child_value());
                out.lastNames() << GF::fromUtf8(node.child_value("LastName"));
            } else {
                out.firstNames() << GF::fromUtf8(node.child_value("FName"));
                out.lastNames() << GF::fromUtf8(node.child_value("LName"));
            }
            tally.student(id, GF::fromUtf8(node.child_value("TotalMark")));
        }
    }
    // Summed on the parsed text: a period's sessions hold millions of answers.
    std::unordered_map<std::string_view, qint64> sums;
    // The tag is spelled "StuentAnswers", as it is stored in the files.
    for (pugi::xml_node answers : root.children("StuentAnswers"))
        for (pugi::xml_node node : answers.children("SAnswer"))
            sums[node.child_value("SID")] += GF::intValueOfUtf8(node.child_value("Point"));
    // Iteration order does not matter, since each ID is given to the tally once.
    for (const auto &[id, sum] : sums)
        tally.answers(QString::fromUtf8(id.data(), qsizetype(id.size())), sum);
    out.setPoints(tally.result());
    return out;
}

// Returns the text of every child of the root with this tag, across all sessions in both folders,
// in walk order; folders and files that cannot be read are passed over without a word.
QStringList DataManager::getElementByTag(const QString &tag)
{
    QStringList out;
    const std::string name = GF::utf8(tag);
    for (const SessionFolder &folder : sessionFolders()) {
        const std::optional<QStringList> names = GF::fileListAtPath(folder.path, QStringLiteral("xml"));
        for (const QString &file : names.value_or(QStringList())) {
            pugi::xml_document doc;
            if (!loadSession(pathOf(folder, file), doc))
                continue;
            for (pugi::xml_node node : doc.document_element().children(name.c_str()))
                out << GF::fromUtf8(node.child_value());
        }
    }
    return out;
}

QString DataManager::getActModeNameByActModeNo(int actMode)
{
    // The first entry with this code wins; an unknown code gives an empty string.
    for (const ActivityName &a : kActivities)
        if (a.code == actMode)
            return activityName(a.name);
    return QString();
}

int DataManager::getActModeNoByName(const QString &name)
{
    // Matches either the translated name or the code as decimal text, so "4" gives 4; -1 when
    // nothing matches.
    for (const ActivityName &a : kActivities)
        if (name == activityName(a.name) || name == QString::number(a.code))
            return a.code;
    return -1;
}

int DataManager::getQuTypeNoByName(const QString &name)
{
    // The table is indexed by type number; a name matches either the code from getQueTypeByNo or
    // the English text, and the result is that code read as an int.
    static const char *const names[] = {"Single Answer", "Multiple Answer", "Cloze Test", "Short Answer", nullptr,
                                        "True or False"};
    for (int type = 0; type <= 5; ++type) {
        if (!names[type])
            continue; // a teaching plan page is no question
        const QString code = AppDelegateBase::getQueTypeByNo(type);
        if (name == code || name == QLatin1String(names[type]))
            return code.toInt();
    }
    return -1;
}

int DataManager::getMachineName(const QString &model)
{
    // Types are tried in the order 1, 0, 2, 3, 4 and the first match wins; -1 when none matches.
    for (int type : {1, 0, 2, 3, 4})
        if (model == AppDelegateBase::getMachineTypeByNo(type))
            return type;
    return -1;
}

int DataManager::getAppendMarkByGroupNo(int groupNo, const QuizEntity &quiz)
{
    return quiz.groupAppendPoints().value(groupNo);
}

// ---- Counts ----

const QuestionEntity *DataManager::getQuestionByQuNo(int quNo, const QuizEntity &quiz)
{
    // Returns the first question with this number, or nullptr when there is none.
    for (const QuestionEntity &q : quiz.allQuestions())
        if (q.quNo() == quNo)
            return &q;
    return nullptr;
}

QList<QuestionOptionEntity> DataManager::getAllOptionsOfOneQuestion(const QuestionEntity &question)
{
    return question.allOptions();
}

// For questions of type "5" the reply is turned into its stored form before being compared.
QString DataManager::storedReplyOf(const QuestionEntity &question, const QString &ans)
{
    // The option letter F of a many-option question must not turn into "False".
    return question.quType() == QLatin1String("5") && ans != QLatin1String("F") ? stringToTureFalseString(ans) : ans;
}

// Counts every student's answers to this question whose stored response equals the converted
// reply.
int DataManager::getSpecifiedAnsOfOneQuestion(const QuestionEntity &question, const QString &ans, const QuizEntity &quiz)
{
    const QString reply = storedReplyOf(question, ans);
    const QString qid = questionIdOf(question.quNo());
    int count = 0;
    for (const ResponseDataEntity &a : quiz.allStudentsAns())
        if (a.questionID() == qid && a.response() == reply)
            ++count;
    return count;
}

// Counts only this student's answers, and compares ans as given, without storedReplyOf.
int DataManager::getCountOfSpecifiedAnsInOneQuestion(const QuestionEntity &question, const QString &ans,
                                                     const QString &studentID, const QuizEntity &quiz)
{
    const QString qid = questionIdOf(question.quNo());
    int count = 0;
    for (const ResponseDataEntity &a : quiz.allStudentsAns())
        if (a.questionID() == qid && a.studentID() == studentID && a.response() == ans)
            ++count;
    return count;
}

QList<StudentEntity> DataManager::getAttendStudentInfoInOneQuiz(const QuizEntity &quiz)
{
    QList<StudentEntity> out;
    for (const StudentEntity &s : quiz.allStudents()) {
        // A null login time counts the student as present only when they answered; otherwise a
        // non-empty login time is what counts.
        const bool present = s.loginTime().isNull() ? hasAnswer(quiz, s.id()) : !s.loginTime().isEmpty();
        if (present)
            out << s;
    }
    return out;
}

QList<StudentEntity> DataManager::getAbsentStudentInfoInOneQuiz(const QuizEntity &quiz)
{
    QList<StudentEntity> out;
    // A student whose login time is empty but not null, and who did answer, lands in neither list.
    for (const StudentEntity &s : quiz.allStudents())
        if (s.loginTime().isEmpty() && !hasAnswer(quiz, s.id()))
            out << s;
    return out;
}

// The question at position k is matched with answers whose ID is k+1; only the first of the
// student's answers to a question counts, for both correctness and points, and totalPoint may be
// null.
int DataManager::getCorrectCountOfOneQuiz(const QuizEntity &quiz, const QString &studentID, int *totalPoint)
{
    int points = 0;
    int correct = 0;
    QList<const ResponseDataEntity *> mine;
    for (const ResponseDataEntity &a : quiz.allStudentsAns())
        if (a.studentID() == studentID)
            mine << &a;
    for (qsizetype k = 0; k < quiz.allQuestions().size(); ++k) {
        const QString qid = questionIdOf(int(k + 1));
        for (const ResponseDataEntity *a : mine) {
            if (a->questionID() != qid)
                continue;
            if (a->response() == quiz.allQuestions().at(k).rightAns())
                ++correct;
            points += GF::intValue(a->studentPoint());
            break; // only the first answer to a question counts
        }
    }
    if (totalPoint)
        *totalPoint = points;
    return correct;
}

float DataManager::getTotalPointInQuizWhichStuIDIs(const QString &studentID, const QuizEntity &quiz)
{
    // 0 for a student the tally has no entry for.
    return getTotalPointsOfStudentsInQuiz(quiz).value(studentID, 0.0f);
}

QHash<QString, float> DataManager::getTotalPointsOfStudentsInQuiz(const QuizEntity &quiz)
{
    // Same rule as getStudentPointsAtPath: answer sums when the quiz has any question, TotalMark
    // otherwise.
    PointsTally tally(!quiz.allQuestions().isEmpty());
    for (const StudentEntity &s : quiz.allStudents())
        tally.student(s.id(), s.totalMark());
    QHash<QString, qint64> sums;
    for (const ResponseDataEntity &a : quiz.allStudentsAns())
        sums[a.studentID()] += GF::intValue(a.studentPoint());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        tally.answers(it.key(), it.value());
    return tally.result();
}

// ---- Gradebook ----

std::optional<QList<SessionSelect>> DataManager::getAllQuizsWhereClassName(const QString &className,
                                                                            const QString &subjectName,
                                                                            const QString &teacherName,
                                                                            const QString &dateFrom,
                                                                            const QString &dateTo, QString *error,
                                                                            const std::function<void(int, int)> &progress)
{
    // Unreadable bounds make every session fall outside the period.
    const QDate from = dayOf(dateFrom);
    const QDate to = dayOf(dateTo);
    // Cleared first, so after a return a non-empty error always means failure.
    if (error)
        error->clear();
    TovFastQuizXmlDatabase *index = TovFastQuizXmlDatabase::sharedFastQuiz();
    // Sessions are listed again before their headers are read, with progress passed straight
    // through.
    index->listAgain(progress);
    // Part of the sessions would weigh as all of them in a course grade.
    if (!index->listingError().isEmpty()) {
        if (error)
            *error = index->listingError();
        return std::nullopt;
    }
    QList<SessionSelect> rows;
    // Full sessions first, whatever order the writers appended them in.
    for (const int flag : {1, 2}) {
        for (const TovSessionXmlParsedResult &header : index->allSessionXmlParsedResults()) {
            // Damaged headers are added in their flag's pass with no class, subject, teacher or
            // period filter, marked as having no known owner.
            if (header.flag() == flag && !header.damage().isEmpty()) {
                // Whose session it is cannot be told: it is given with its reason, so that no
                // course grade leaves it out unsaid.
                SessionSelect row = unreadableRow(header.filePath(), flag, header.damage());
                row.setOwnerUnknown(true);
                rows.append(row);
                continue;
            }
            // The remaining sessions must match class, subject and teacher exactly.
            if (header.flag() != flag || !header.damage().isEmpty() || header.ClassName() != className ||
                header.Subject() != subjectName || header.TeacherName() != teacherName)
                continue;
            QDate day;
            if (flag == 1) {
                // Hand raise, survey, attendance and vote give no points.
                const int mode = GF::intValue(header.Mode());
                if (mode == 9 || mode == 10 || mode == 13 || mode == 15)
                    continue;
                // A full session's day is its start day, falling back to the day it was created.
                day = dayOf(header.StartTime());
                if (!day.isValid())
                    day = dayOf(header.DateCreated());
            } else {
                day = dayOf(header.DateCreated());
            }
            // A session without a day belongs to no period; an unreadable bound admits nothing.
            if (!day.isValid() || !from.isValid() || !to.isValid() || day < from || day > to)
                continue;
            const QString &path = header.filePath();
            QByteArray bytes;
            pugi::xml_document doc;
            // The file is read again just for counting; a failure here adds an unreadable row
            // whose owner is known from its header.
            if (QString why; !loadSessionToCount(path, bytes, doc, why)) {
                rows.append(unreadableRow(path, flag, why));
                continue;
            }
            const pugi::xml_node root = doc.document_element();
            SessionSelect row = rowFromHeader(header, path, flag);
            int students = 0;
            float sum = 0.0f;
            // Every Student entry counts; a points-only session adds each TotalMark as an integer,
            // while a full one adds every answer's Point as a float, so 3 students with points 4,
            // 5 and 6 give an average of 5.
            for (pugi::xml_node list : root.children("Students")) {
                for (pugi::xml_node student : list.children("Student")) {
                    ++students;
                    if (flag == 2)
                        sum += float(GF::intValueOfUtf8(student.child_value("TotalMark")));
                }
            }
            if (flag == 1)
                for (pugi::xml_node list : root.children("StuentAnswers"))
                    for (pugi::xml_node answer : list.children("SAnswer"))
                        sum += GF::floatValueOfUtf8(answer.child_value("Point"));
            row.setTotalStudents(students);
            row.setAvg(averageOf(sum, students));
            rows.append(row);
        }
    }
    return rows;
}

std::optional<QList<CourseGradeEntity>> DataManager::getAllCourseGradeWherePeriod(const QString &period,
                                                                                  const QString &teacher,
                                                                                  const QString &className,
                                                                                  QString *error)
{
    // All records come from CourseGrade.xml in the data folder; a failure reports the native path
    // and the reason.
    pugi::xml_document doc;
    const QString path = GF::pathInDataFolder(QStringLiteral("CourseGrade.xml"));
    QString why;
    if (!GF::loadXmlFile(path, doc, &why)) {
        GF::failWith(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
        return std::nullopt;
    }
    // "--Select--" admits any period, and "All" admits any class or any teacher.
    const QString anyPeriod = QStringLiteral("--Select--");
    const QString all = QStringLiteral("All");
    const auto text = [](pugi::xml_node node, const char *tag) { return GF::fromUtf8(node.child_value(tag)); };
    QList<CourseGradeEntity> out;
    for (pugi::xml_node grade : doc.document_element().children("CourseGrade")) {
        const pugi::xml_node periodNode = grade.child("Period");
        PeriodEntity p;
        p.setNo(0);
        p.setDateFrom(text(periodNode, "PeriodFrom"));
        p.setDateTo(text(periodNode, "PeriodTo"));
        // The title is read and compared only when a period is asked for.
        if (period != anyPeriod) {
            p.setTitle(text(periodNode, "PeriodTitle"));
            if (p.unique_title() != period)
                continue;
        }
        // A record without a ClassName or TeacherName element is left out unless "All" was asked
        // for.
        if (className != all && (!grade.child("ClassName") || text(grade, "ClassName") != className))
            continue;
        if (teacher != all && (!grade.child("TeacherName") || text(grade, "TeacherName") != teacher))
            continue;
        // A course-grade report covers one period: the first kept record's.
        if (!out.isEmpty() && (p.dateFrom() != out.first().period().dateFrom() ||
                               p.dateTo() != out.first().period().dateTo()))
            continue;
        CourseGradeEntity record;
        record.setNo(0);
        record.setPeriod(p);
        record.setSubjectName(text(grade, "SubjectName"));
        record.setClassName(text(grade, "ClassName"));
        record.setTeacherName(text(grade, "TeacherName"));
        // Each Details element replaces the list set by the one before, so only the last one is
        // kept.
        for (pugi::xml_node details : grade.children("Details")) {
            QList<CourseGradeDetail> list;
            for (pugi::xml_node d : details.children("Detail")) {
                CourseGradeDetail detail;
                detail.setStudentID(text(d, "StudentID"));
                detail.setStudentName(text(d, "StudentName"));
                detail.setLetterGrade(text(d, "LetterGrade"));
                detail.setMark(GF::floatValue(text(d, "Point")));
                list << detail;
            }
            record.setAllGradeDetails(list);
        }
        out << record;
    }
    return out;
}
