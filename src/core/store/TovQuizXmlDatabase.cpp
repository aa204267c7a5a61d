/*
 * Writes, rewrites, reads, checks and deletes session files, each a single XML document.
 * sessionDocument builds a whole document from a QuizEntity. addQuizWithName first fills in
 * defaults, then picks a free path, saves, and only after that adds the fast-index entry;
 * upDataQuizForReport saves over an existing path and then updates or rereads that entry. Reading
 * tells the two file shapes apart by the element that follows "TotalMark", then fills a QuizEntity
 * through readFullSession or readPointsOnlySession. genUUID can be replaced by a generator for
 * tests, guarded by a mutex.
 */
#include "TovQuizXmlDatabase.h"

#include "DataRemovals.h"
#include "DataSaves.h"
#include "GlobalFunctions.h"
#include "TovFastQuizXmlDatabase.h"
#include "core/base/AppDelegateBase.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/FileVersions.h"
#include "platform/base/Log.h"
#include "platform/disk/RegularFile.h"

#include <QFile>
#include <QSet>
#include <QUuid>

#include <mutex>

namespace {
// Guards g_uuidGenerator, which tests can set from another thread while genUUID reads it.
std::mutex g_uuidMutex;
std::function<QString()> g_uuidGenerator;

using GF = GlobalFunctions;

// getValueByTagName for the program's own tags, without turning the tag into a QString and back:
// a session holds thousands of these.
QString text(pugi::xml_node node, const char *tag)
{
    const pugi::xml_node child = node.child(tag);
    // A missing child gives a null QString, which callers treat like an empty value.
    return child ? GF::fromUtf8(child.text().get()) : QString();
}

int number(pugi::xml_node node, const char *tag)
{
    return GF::intValue(text(node, tag));
}

void add(pugi::xml_node parent, const char *tag, const QString &value)
{
    GF::appendTextChild(parent, tag, value);
}

void add(pugi::xml_node parent, const char *tag, int value)
{
    GF::appendTextChild(parent, tag, QString::number(value));
}

bool isAttendance(const QuizEntity &quiz)
{
    // A session counts as attendance when its action type equals the mode the app delegate gives
    // for number 8; that choice decides which blocks sessionDocument writes.
    return quiz.actionType() == AppDelegateBase::getActModeByNo(8);
}

QString blankWhenEmpty(const QString &s)
{
    // Empty text is stored as a single space, so the element always has content.
    return s.isEmpty() ? QStringLiteral(" ") : s;
}

QString sessionFolder()
{
    const AppDelegateBase *app = AppDelegateBase::getAppDelegate();
    // Without an app delegate this is empty, and addQuizWithName then fails with "no data folder".
    return app ? app->strQuizXmlDataFilePath() : QString();
}

// How the two writers differ: a first write adds a "Misc" to each student and takes login times
// as given; a rewrite gives students who answered the session's start time as login time.
enum class Write { First, Rewrite };

void appendQuestions(pugi::xml_node root, const QuizEntity &quiz)
{
    pugi::xml_node questions = root.append_child("Questions");
    for (const QuestionEntity &q : quiz.allQuestions()) {
        pugi::xml_node node = questions.append_child("Question");
        // Every write gives each question a new random ID, so a rewrite never keeps the old
        // question IDs.
        add(node, "ID", TovQuizXmlDatabase::genUUID());
        add(node, "No", q.quNo());
        add(node, "Timer", q.time());
        add(node, "Point", q.mark());
        add(node, "Type", q.quType());
        add(node, "Mode", q.quMode());
        add(node, "CAnswer", q.rightAns());
        // A question without a standard writes empty SCode and SName. On reading, both come back
        // as a standard with empty code and title.
        add(node, "SCode", q.standard() ? q.standard()->code() : QString());
        add(node, "SName", q.standard() ? q.standard()->title() : QString());
        add(node, "Level", q.level());
        add(node, "FOption", q.desMark());
        add(node, "Text", q.title());
        pugi::xml_node options = node.append_child("Options");
        int position = 0;
        for (const QuestionOptionEntity &o : q.allOptions()) {
            pugi::xml_node option = options.append_child("Option");
            // Option IDs are the positions 0, 1, 2, … in write order; readFullSession puts them
            // back with setOptionID.
            add(option, "ID", position++);
            add(option, "Text", o.text());
            add(option, "Point", o.point());
        }
    }
}

// Appends the answers; gives the IDs of the students who gave a real answer.
QSet<QString> appendAnswers(pugi::xml_node root, const QuizEntity &quiz)
{
    QSet<QString> answered;
    pugi::xml_node answers = root.append_child("StuentAnswers");
    for (const ResponseDataEntity &a : quiz.allStudentsAns()) {
        pugi::xml_node node = answers.append_child("SAnswer");
        add(node, "SID", a.studentID());
        add(node, "QNo", a.questionID());
        add(node, "Reply", a.response());
        add(node, "RTime", a.time());
        add(node, "Point", a.studentPoint());
        // Replies of "", " " and "__" do not count as answers, so these students get no login time
        // filled in on a rewrite.
        if (a.response() != QLatin1String("") && a.response() != QLatin1String(" ") &&
            a.response() != QLatin1String("__"))
            answered.insert(a.studentID());
    }
    return answered;
}

void appendStudents(pugi::xml_node root, const QuizEntity &quiz, Write kind, const QSet<QString> &answered)
{
    pugi::xml_node students = root.append_child("Students");
    for (const StudentEntity &s : quiz.allStudents()) {
        pugi::xml_node node = students.append_child("Student");
        add(node, "ID", s.id());
        add(node, "FName", s.firstName());
        add(node, "LName", s.lastName());
        add(node, "DNo", s.deviceNo());
        add(node, "GNo", s.groupNo());
        QString loginTime = s.loginTime();
        // A student with no login time who answered in a rewritten session gets the session's
        // StartTime. A first write keeps the empty value.
        if (kind == Write::Rewrite && loginTime.isEmpty() && answered.contains(s.id()))
            loginTime = quiz.startTime();
        add(node, "LTime", loginTime);
        if (kind == Write::First)
            add(node, "Misc", QString());
    }
}

// The groups' extra points come last, and only where a group was given any: every reader takes
// the elements it knows by name, so a Pollix that does not know this one reads the session as
// before, and a session without extra points is written as it always was.
void appendGroups(pugi::xml_node root, const QuizEntity &quiz)
{
    // QMap gives the groups in ascending group number, so the elements come out sorted by GNo.
    const QMap<int, int> points = quiz.groupAppendPoints();
    if (points.isEmpty())
        return;
    pugi::xml_node groups = root.append_child("AppendPoints");
    for (auto it = points.cbegin(); it != points.cend(); ++it) {
        pugi::xml_node node = groups.append_child("AppendPoint");
        add(node, "GNo", it.key());
        add(node, "Point", it.value());
    }
}

// The whole document; the record already holds whatever defaults the writer applies.
pugi::xml_document sessionDocument(const QuizEntity &quiz, const QString &id, const QString &dateCreated, Write kind)
{
    pugi::xml_document doc;
    pugi::xml_node root = GF::createRoot(doc, TovQuizXmlDatabase::kRootName, true);
    add(root, "ID", id);
    add(root, "Version", TovQuizXmlDatabase::versionString());
    add(root, "DateCreated", dateCreated);
    add(root, "Name", quiz.name());
    add(root, "Title", blankWhenEmpty(quiz.title()));
    add(root, "Mode", quiz.actionType());
    add(root, "Model", quiz.machineName());
    // Every written file says 60, whatever pass grade the record holds, and readHeader reads 60
    // back.
    add(root, "PassGrade", QStringLiteral("60"));
    add(root, "ClassName", quiz.className());
    add(root, "Subject", quiz.subject());
    add(root, "TeacherName", quiz.teacherName());
    add(root, "Groups", quiz.group());
    add(root, "Type", quiz.sessionType());
    add(root, "StartTime", quiz.startTime());
    add(root, "EndTime", quiz.endTime());
    add(root, "TimeElapsed", quiz.timeElapsed());
    add(root, "TotalMark", quiz.totalMark());
    const bool attendance = isAttendance(quiz);
    QSet<QString> answered;
    // Attendance sessions have no questions or answers, so answered stays empty and no login time
    // is filled in.
    if (!attendance) {
        appendQuestions(root, quiz);
        answered = appendAnswers(root, quiz);
    }
    appendStudents(root, quiz, kind, answered);
    if (attendance) {
        pugi::xml_node rollcalls = root.append_child("Rollcalls");
        // Attendance always gets a "Rollcalls" element. Only the first roll call is written, and
        // an empty list leaves the element empty.
        if (!quiz.allRollCall().isEmpty()) {
            pugi::xml_node node = rollcalls.append_child("Rollcall");
            add(node, "RTime", quiz.allRollCall().first().rollCallTime());
            add(node, "Absence", quiz.allRollCall().first().AbsenceStu());
        }
    }
    appendGroups(root, quiz);
    return doc;
}

QDateTime createdDay(const QString &stored)
{
    // Keeps the text before the first 'T' ("aTb" gives "a"); text with no 'T' is passed whole.
    return GF::dateFromStoredDay(stored.section(QLatin1Char('T'), 0, 0));
}

// The day of a stored DateCreated as a date value; text that is no date stays text, so a rewrite
// puts it back as it was.
QVariant createdDate(pugi::xml_node root)
{
    const QString stored = text(root, "DateCreated");
    const QDateTime day = createdDay(stored);
    // If the day can't be parsed, the stored text is kept as it was, so upDataQuizForReport writes
    // it back unchanged through dateText.
    return day.isValid() ? QVariant(day) : QVariant(stored);
}
// The header fields both shapes share.
void readHeader(pugi::xml_node root, QuizEntity &quiz)
{
    quiz.setActNo(text(root, "ID"));
    quiz.setDate(createdDate(root));
    quiz.setName(text(root, "Name"));
    quiz.setTitle(text(root, "Title"));
    quiz.setActionType(text(root, "Mode"));
    quiz.setMachineName(text(root, "Model"));
    // PassGrade and Groups are read as numbers; the other header fields stay text.
    quiz.setPassGrade(number(root, "PassGrade"));
    quiz.setClassName(text(root, "ClassName"));
    quiz.setSubject(text(root, "Subject"));
    quiz.setTeacherName(text(root, "TeacherName"));
    quiz.setGroup(number(root, "Groups"));
    quiz.setSessionType(text(root, "Type"));
    quiz.setStartTime(text(root, "StartTime"));
    quiz.setTotalMark(text(root, "TotalMark"));
}
} // namespace

QString TovQuizXmlDatabase::genUUID()
{
    {
        std::lock_guard lock(g_uuidMutex);
        // The lock stays held while the test generator runs. With no generator set, a fresh QUuid
        // is formatted without braces.
        if (g_uuidGenerator)
            return g_uuidGenerator();
    }
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TovQuizXmlDatabase::setUuidGeneratorForTesting(std::function<QString()> generator)
{
    std::lock_guard lock(g_uuidMutex);
    g_uuidGenerator = std::move(generator);
}

QString TovQuizXmlDatabase::versionString()
{
    return QStringLiteral(POLLIX_VERSION);
}

bool TovQuizXmlDatabase::addQuizWithName(const QString &name, QuizEntity &quiz, QString *writtenPath, QString *errorText)
{
    const QString now = GF::currentTimeDesp();
    // A session without a creation time could never be found by date; it was made now.
    if (quiz.date().toString().isEmpty() && quiz.date().userType() != QMetaType::QDateTime)
        quiz.setDate(now);
    if (quiz.title().isEmpty())
        quiz.setTitle(QStringLiteral(" "));
    if (quiz.totalMark().isEmpty())
        quiz.setTotalMark(QStringLiteral(" "));
    if (quiz.startTime().isEmpty())
        quiz.setStartTime(now);
    if (quiz.endTime().isEmpty())
        quiz.setEndTime(now);
    if (isAttendance(quiz) && !quiz.allRollCall().isEmpty() && quiz.allRollCall().first().rollCallTime().isEmpty())
        quiz.allRollCall().first().setRollCallTime(now);

    const QString folder = sessionFolder();
    if (folder.isEmpty())
        return GF::failWith(errorText, QStringLiteral("no data folder"));
    const QString dateText = quiz.date().userType() == QMetaType::QDateTime ? quiz.dateText() : quiz.date().toString();
    // An empty name becomes " ", so the base is " " followed by the date text, passed through
    // safeFileName.
    const QString base = GF::safeFileName((name.isEmpty() ? QStringLiteral(" ") : name) + dateText);
    const QString path = GF::freeFilePath(folder, base, QStringLiteral(".xml"), errorText);
    if (path.isEmpty())
        return false;
    const QString id = genUUID();
    // A first write: a new ID, with the date text used both in the file name and in DateCreated.
    if (!GF::saveXmlDocument(path, sessionDocument(quiz, id, dateText, Write::First), errorText))
        return false;
    // The index gets the entry only after the file is on disk, so a failed save leaves no entry.
    TovFastQuizXmlDatabase::sharedFastQuiz()->addQuizWithPath(path, id, 1, quiz);
    if (writtenPath)
        *writtenPath = path;
    return true;
}

bool TovQuizXmlDatabase::upDataQuizForReport(const QString &path, const QuizEntity &quiz, QString *errorText)
{
    const QString dateCreated = quiz.dateText();
    QString why;
    // A rewrite keeps the record's actNo as the file ID and its dateText as DateCreated.
    if (!GF::saveXmlDocument(path, sessionDocument(quiz, quiz.actNo(), dateCreated, Write::Rewrite), &why)) {
        // The list follows the disk: another program's version is what the file holds.
        if (FileVersions::isChangedText(why))
            TovFastQuizXmlDatabase::sharedFastQuiz()->readAgainWithPath(path);
        return GF::failWith(errorText, why);
    }
    QuizEntity written = quiz;
    // The index copy gets the same " " title the file received, so the entry matches what was
    // written.
    written.setTitle(blankWhenEmpty(quiz.title()));
    TovFastQuizXmlDatabase::sharedFastQuiz()->updateQuizWithPath(path, dateCreated, written);
    return true;
}

bool TovQuizXmlDatabase::deleteQuizWithName(const QString &path, QString *errorText)
{
    // The file goes first; the removal notice and the index entry follow only if it is gone.
    if (!GF::removeFileAtPath(path, errorText))
        return false;
    DataRemovals::removed(path);
    TovFastQuizXmlDatabase::sharedFastQuiz()->deleteQuizWithPath(path);
    return true;
}

bool TovQuizXmlDatabase::isPointsOnlyRoot(pugi::xml_node root)
{
    const pugi::xml_node totalMark = root.child("TotalMark");
    // A full file puts the questions, answers or students after TotalMark, never StartTime, so
    // that sibling marks the points-only shape.
    return totalMark && std::string_view(totalMark.next_sibling().name()) == "StartTime";
}

std::optional<QuizEntity> TovQuizXmlDatabase::getQuizInfoAll(const QString &path, QString *errorText) const
{
    pugi::xml_document doc;
    // A load failure is logged and gives no session; the reason is whatever loadXmlFile wrote to
    // errorText.
    if (!GF::loadXmlFile(path, doc, errorText)) {
        PollixLog(QStringLiteral("no xmlDoc TovQuizXmlDatabase"));
        return std::nullopt;
    }
    return sessionIn(doc);
}

QuizEntity TovQuizXmlDatabase::sessionIn(const pugi::xml_document &doc)
{
    QuizEntity quiz;
    const pugi::xml_node root = doc.document_element();
    if (isPointsOnlyRoot(root))
        readPointsOnlySession(root, quiz);
    else
        readFullSession(root, quiz);
    return quiz;
}

void TovQuizXmlDatabase::readFullSession(pugi::xml_node root, QuizEntity &quiz)
{
    readHeader(root, quiz);
    // Read so that a rewrite of a loaded session keeps them.
    quiz.setEndTime(text(root, "EndTime"));
    quiz.setTimeElapsed(number(root, "TimeElapsed"));

    // Every "Questions" element is read, and all their questions go into one list.
    for (pugi::xml_node questions : root.children("Questions")) {
        for (pugi::xml_node node : questions.children("Question")) {
            QuestionEntity q;
            q.setQuNo(number(node, "No"));
            q.setTime(number(node, "Timer"));
            q.setMark(number(node, "Point"));
            q.setQuType(text(node, "Type"));
            q.setQuMode(text(node, "Mode"));
            q.setRightAns(text(node, "CAnswer"));
            StandardEntity standard;
            standard.setCode(text(node, "SCode"));
            standard.setTitle(text(node, "SName"));
            q.setStandard(standard);
            q.setLevel(text(node, "Level"));
            // Without FOption the question keeps its default desMark and doesn't read a zero.
            if (node.child("FOption"))
                q.setDesMark(number(node, "FOption"));
            q.setTitle(text(node, "Text"));
            for (pugi::xml_node option : node.child("Options").children("Option")) {
                QuestionOptionEntity o;
                o.setOptionID(number(option, "ID"));
                o.setText(text(option, "Text"));
                o.setPoint(number(option, "Point"));
                q.allOptions().append(o);
            }
            quiz.allQuestions().append(q);
        }
    }
    for (pugi::xml_node answers : root.children("StuentAnswers")) {
        for (pugi::xml_node node : answers.children("SAnswer")) {
            ResponseDataEntity a;
            a.setStudentID(text(node, "SID"));
            a.setQuestionID(text(node, "QNo"));
            a.setResponse(text(node, "Reply"));
            a.setTime(number(node, "RTime"));
            a.setStudentPoint(text(node, "Point"));
            quiz.allStudentsAns().append(a);
        }
    }
    for (pugi::xml_node students : root.children("Students")) {
        for (pugi::xml_node node : students.children("Student")) {
            StudentEntity s;
            s.setId(text(node, "ID"));
            s.setDeviceNo(number(node, "DNo"));
            s.setGroupNo(number(node, "GNo"));
            // Without FName, the student's "Name" becomes the first name and the last name stays
            // empty.
            if (node.child("FName")) {
                s.setFirstName(text(node, "FName"));
                s.setLastName(text(node, "LName"));
            } else {
                s.setFirstName(text(node, "Name"));
            }
            // Without LTime the login time keeps its default, so a rewrite can fill it from the
            // start time.
            if (node.child("LTime"))
                s.setLoginTime(text(node, "LTime"));
            quiz.allStudents().append(s);
        }
    }
    for (pugi::xml_node rollcalls : root.children("Rollcalls")) {
        for (pugi::xml_node node : rollcalls.children("Rollcall")) {
            RollCallEntity r;
            r.setRollCallTime(text(node, "RTime"));
            r.setAbsenceStu(text(node, "Absence"));
            quiz.allRollCall().append(r);
        }
    }
    for (pugi::xml_node groups : root.children("AppendPoints")) {
        for (pugi::xml_node node : groups.children("AppendPoint")) {
            GroupEntity g;
            g.setGroupNo(number(node, "GNo"));
            // The point is read as a number, then stored as its decimal text.
            g.setAppendMark(QString::number(number(node, "Point")));
            quiz.allGroups().append(g);
        }
    }
}

void TovQuizXmlDatabase::readPointsOnlySession(pugi::xml_node root, QuizEntity &quiz)
{
    readHeader(root, quiz);
    // Marks the record as points-only, which makes readsBackAs also compare each student's total
    // mark.
    quiz.setIsCoureGrade(true);
    for (pugi::xml_node students : root.children("Students")) {
        for (pugi::xml_node node : students.children("Student")) {
            StudentEntity s;
            // In this shape the student ID is in "SID", not "ID".
            s.setId(text(node, "SID"));
            s.setFirstName(node.child("FirstName") ? text(node, "FirstName") : text(node, "Name"));
            // The points-only writer stores last names as "LastName"; keep them.
            if (node.child("LastName"))
                s.setLastName(text(node, "LastName"));
            s.setTotalMark(text(node, "TotalMark"));
            quiz.allStudents().append(s);
        }
    }
}

bool TovQuizXmlDatabase::getQuizInfoIsCorseGrade(const QString &path) const
{
    pugi::xml_document doc;
    // An unreadable file counts as not points-only.
    return GF::loadXmlFile(path, doc) && isPointsOnlyRoot(doc.document_element());
}

QString TovQuizXmlDatabase::getQuizMessage(const QString &path) const
{
    pugi::xml_document doc;
    if (!GF::loadXmlFile(path, doc)) {
        PollixLog(QStringLiteral("no xmlDoc TovQuizXmlDatabase"));
        return QString();
    }
    const pugi::xml_node root = doc.document_element();
    const auto questions = root.children("Questions");
    // Counts "Questions" elements, not questions: "Quiz" with one such element gives "Quiz1", and
    // an attendance file gives "Quiz0".
    return text(root, "Title") + QString::number(std::distance(questions.begin(), questions.end()));
}

bool TovQuizXmlDatabase::readsBackAs(const QString &path, const QuizEntity &record, QString *errorText) const
{
    // The read's own error text is dropped; a failure is reported with the path alone.
    const std::optional<QuizEntity> read = getQuizInfoAll(path);
    if (!read)
        return GF::failWith(errorText, QStringLiteral("%1 cannot be read back").arg(path));
    const auto differs = [&](const char *what) {
        return GF::failWith(errorText, QStringLiteral("%1 reads back with other %2").arg(path, QLatin1String(what)));
    };
    // Checks run in order, and the first difference names its part: header, questions, students,
    // extra points, then answers.
    if (read->name() != record.name() || read->totalMark() != record.totalMark())
        return differs("header");
    if (read->allQuestions().size() != record.allQuestions().size())
        return differs("questions");
    for (qsizetype i = 0; i < read->allQuestions().size(); ++i) {
        const QuestionEntity &r = read->allQuestions().at(i), &w = record.allQuestions().at(i);
        if (r.quNo() != w.quNo() || r.mark() != w.mark() || r.rightAns() != w.rightAns())
            return differs("questions");
    }
    if (read->allStudents().size() != record.allStudents().size())
        return differs("students");
    for (qsizetype i = 0; i < read->allStudents().size(); ++i) {
        const StudentEntity &r = read->allStudents().at(i), &w = record.allStudents().at(i);
        // Per-student totals are compared only when the file read back is points-only.
        if (r.id() != w.id() || (read->isCoureGrade() && r.totalMark() != w.totalMark()))
            return differs("students");
    }
    if (read->groupAppendPoints() != record.groupAppendPoints())
        return differs("extra points of groups");
    if (read->allStudentsAns().size() != record.allStudentsAns().size())
        return differs("answers");
    for (qsizetype i = 0; i < read->allStudentsAns().size(); ++i) {
        const ResponseDataEntity &r = read->allStudentsAns().at(i), &w = record.allStudentsAns().at(i);
        if (r.studentID() != w.studentID() || r.questionID() != w.questionID() || r.response() != w.response()
            || r.studentPoint() != w.studentPoint())
            return differs("answers");
    }
    return true;
}

bool TovQuizXmlDatabase::copyFileFrom(const QString &source, const QString &target, QString *errorText) const
{
    QString why;
    const std::optional<QByteArray> bytes = RegularFile::readAll(source, &why);
    // When the source can't be read, nothing is reported to DataSaves and the target stays
    // untouched.
    if (!bytes)
        return GF::failWith(errorText, why);
    // DataSaves gets the target and bytes before the atomic write, which happens whatever the
    // write's outcome.
    DataSaves::saving(target, *bytes);
    return AtomicFile::write(target, *bytes, errorText);
}
