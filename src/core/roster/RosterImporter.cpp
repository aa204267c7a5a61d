/*
 * Turns the preview's text records into student and teacher entities, then writes the accepted
 * records into the stores. A student import opens the roster and class batches and decides every
 * record's fate up front with placements: refusal, given keypad number, and who held a typed
 * number. It then feeds each record through addStudentToDatabase, closes the class batch before
 * the roster's, and commits both through one StoreTransaction. A teacher import follows the same
 * begin, add, end path on the teacher list, without a transaction. Refused records collect in the
 * lost lists with their reason and index; a store failure replaces those lists with every record
 * and sets the failure texts that notImportedHeading reports.
 */
#include "RosterImporter.h"

#include "core/store/StoreTransaction.h"

#include <QFileInfo>

#include "core/base/CommonFunc.h"
#include "core/roster/ImportItemRule.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
QString field(const QStringList &record, int index)
{
    // value() gives an empty string for a column the record lacks, so a short row reads as blank
    // fields rather than failing.
    return record.value(index).trimmed();
}

// Display copy of a student for the lost lists; the full name is rebuilt from first and last name,
// and the entity's stored name is not read.
StudentInClass shownStudent(const StudentEntity &s)
{
    StudentInClass shown;
    shown.setStudentID(s.id());
    shown.setStudentFirstName(s.firstName());
    shown.setStudentLastName(s.lastName());
    shown.setStudentFullName(mergeFirstLastString(s.firstName(), s.lastName()));
    shown.setDeviceNo(s.deviceNo());
    shown.setGroupNo(s.groupNo());
    return shown;
}
} // namespace

QList<StudentEntity> RosterImporter::studentsFromRecords(const QList<QStringList> &records)
{
    QList<StudentEntity> students;
    students.reserve(records.size());
    for (const QStringList &record : records) {
        StudentEntity s;
        s.setDeviceNo(GlobalFunctions::intValue(field(record, 0)));
        s.setId(field(record, 1));
        s.setFirstName(field(record, 2));
        s.setLastName(field(record, 3));
        s.setName(mergeFirstLastString(s.firstName(), s.lastName()));
        s.setGroupNo(GlobalFunctions::intValue(field(record, 5)));
        // A birthday text that dateFromText cannot read becomes 1 January 2000 rather than leaving
        // the student without one.
        const QDate birthday = ImportItemRule::dateFromText(field(record, 6)).value_or(QDate(2000, 1, 1));
        s.setBirthday(birthday.startOfDay());
        s.setDuty(field(record, 7));
        s.setRemark(field(record, 8));
        s.setAddress(field(record, 9));
        s.setTelephone(field(record, 10));
        s.setEMail(field(record, 11));
        s.setGender(genderFromText(field(record, 12)));
        students << s;
    }
    return students;
}

QList<TeacherEntity> RosterImporter::teachersFromRecords(const QList<QStringList> &records)
{
    QList<TeacherEntity> teachers;
    teachers.reserve(records.size());
    for (const QStringList &record : records) {
        TeacherEntity t;
        t.setFirstName(field(record, 1));
        t.setLastName(field(record, 2));
        // Stored as typed: the store never pastes a name into a query, so it needs no escaping.
        const bool noName = t.firstName().isEmpty() && t.lastName().isEmpty();
        // A record with neither name keeps an empty name, which addTeacherToDatabase then refuses
        // as having no teacher name; column 0 is never read.
        t.setName(noName ? QString() : mergeFirstLastString(t.firstName(), t.lastName()));
        t.setTitle(field(record, 3));
        t.setAddress(field(record, 4));
        t.setPhone(field(record, 5));
        t.setGender(genderFromText(field(record, 6)));
        teachers << t;
    }
    return teachers;
}

// The preview accepts the gender texts in any case, so the import reads them the same way.
int RosterImporter::genderFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("Male"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        return 1;
    return 2;
}

void RosterImporter::setClassNoToImport(int classNo, const QString &className)
{
    m_classNo = classNo;
    m_className = className;
}

void RosterImporter::progress(int index, int count)
{
    // Computed in 64 bits so 100 × (index + 1) cannot overflow; an empty list counts as done. With
    // 3 records the calls give 33, 66 and 100.
    const int percent = count > 0 ? int(qint64(100) * (index + 1) / count) : 100;
    // The callback fires only when the percent changes: with 300 records, indices 0 and 1 both
    // give 0, so only the first reports it; m_lastPercent starting at -1 makes the first call
    // always report.
    if (percent != m_lastPercent && onProgress)
        onProgress(percent);
    m_lastPercent = percent;
}

void RosterImporter::loseStudent(const StudentEntity &student, const QString &reason, int record)
{
    m_studentsLost << LostStudent{shownStudent(student), reason, record};
    if (onLost)
        onLost();
}

void RosterImporter::loseTeacher(const TeacherEntity &teacher, const QString &reason, int record)
{
    Teacher shown;
    shown.setFirstName(teacher.firstName());
    shown.setLastName(teacher.lastName());
    shown.setTeacherName(teacher.name());
    shown.setTitle(teacher.title());
    m_teachersLost << LostTeacher{shown, reason, record};
    if (onLost)
        onLost();
}

void RosterImporter::failAll(const QList<StudentEntity> &students, const QString &text, const QString &why)
{
    m_failureText = text;
    m_failureReason = why;
    PollixLog(QStringLiteral("%1 %2").arg(text, why));
    // Every record is listed as lost with the failure text as its reason, replacing any refusals
    // recorded so far, and onLost is told once for the whole list rather than per record.
    m_studentsLost.clear();
    for (int i = 0; i < students.size(); ++i)
        m_studentsLost << LostStudent{shownStudent(students.at(i)), text, i};
    if (onLost)
        onLost();
}

bool RosterImporter::importStudentsUsingPreviewResultData(const QList<StudentEntity> &students)
{
    // Every per-import state is reset, so a second import on the same importer starts from empty
    // lists and no remembered class-full alert.
    m_studentsLost.clear();
    m_failureText.clear();
    m_failureReason.clear();
    m_classSaved = false;
    maxNumInClass = false;
    m_lastPercent = -1;
    auto *roster = TovStudentRoster::sharedUI();
    auto *classes = TovClassXmlDatabase::sharedClassUI();

    QString why;
    // The roster file is made here when it is missing; the import's own writes are held until
    // the end.
    const std::optional<QList<StudentEntity>> inRoster = roster->getAllStudents(&why);
    StoreTransaction transaction;
    if (!inRoster || !roster->beginUpdateStudents(&why)) {
        failAll(students, QStringLiteral("The student roster cannot be read."), why.isEmpty() ? roster->studentRosterFilePath() : why);
        return false;
    }
    if (!classes->beginUpdateStudentsInClass(m_classNo, &why)) {
        // The roster batch is already open, so it is cancelled before giving up on the class.
        roster->cancelUpdateStudents();
        failAll(students, QStringLiteral("The class file cannot be read."), why);
        return false;
    }
    // Case-folded so that a record differing from a roster student only in letter case is not
    // added to the roster a second time.
    dicStudentRoster.clear();
    for (const StudentEntity &s : *inRoster)
        dicStudentRoster.insert(s.id().toCaseFolded());
    // Every record's outcome is decided from the class as it was read, before any record is added
    // to it.
    const QList<Placement> placed =
        placements(students, classes->getStudentListByClassNo(m_classNo), m_maxStudentNumberAllowed);
    m_givenDeviceNos.clear();
    for (int i = 0; i < students.size(); ++i) {
        QString reason;
        // The record index keeps each lost entry tied to its row in the preview.
        if (!addStudentToDatabase(students.at(i), placed.at(i), i, &reason))
            loseStudent(students.at(i), reason, i);
        progress(i, int(students.size()));
    }

    const QString classFailed = QStringLiteral("The class file cannot be saved.");
    const QString rosterFailed = QStringLiteral("The student roster cannot be saved.");
    // The class batch is closed first; if that fails, the still-open roster batch is cancelled.
    if (!classes->endUpdateStudents(&why)) {
        roster->cancelUpdateStudents();
        failAll(students, classFailed, why);
        return false;
    }
    if (!roster->endUpdateStudents(&why)) {
        failAll(students, rosterFailed, why);
        return false;
    }
    // The class and the roster land together, or neither does: a failed import leaves nothing
    // behind.
    if (!transaction.commit(&why)) {
        // The failed path is compared with the roster file's absolute path to pick the message;
        // any other path is reported as the class file.
        failAll(students, transaction.failedPath() == QFileInfo(roster->studentRosterFilePath()).absoluteFilePath()
                              ? rosterFailed
                              : classFailed,
                why);
        return false;
    }
    // Set only once both files are committed.
    m_classSaved = true;
    // True only when no record was refused.
    return m_studentsLost.isEmpty();
}

QList<RosterImporter::Placement> RosterImporter::placements(const QList<StudentEntity> &students,
                                                            const QList<StudentEntity> &inClass, int maxStudents)
{
    // One Placement per record, index for index with students.
    QList<Placement> placed(students.size());
    QSet<QString> held;
    QSet<int> taken;
    for (const StudentEntity &s : inClass) {
        held.insert(s.id().toCaseFolded());
        taken.insert(s.deviceNo());
    }
    // Computed once, before any record takes a number: whether the class's own students already
    // hold every number from 1 to kMostDeviceNo. A record later left without a free number reports
    // this, telling the class's students apart from numbers earlier records took.
    const bool classHoldsAll = !RosterEdits::deviceNoForNewStudent(taken).free;
    qsizetype count = inClass.size();
    bool full = false;
    // First who goes in, with the numbers typed for them: a number given never lands on one that
    // a later record brings.
    for (qsizetype i = 0; i < students.size(); ++i) {
        const StudentEntity &s = students.at(i);
        // IDs are one student whatever their letter case, as the stores' own lookups have it.
        const QString key = s.id().toCaseFolded();
        // Refusals are checked in this order, so a record without an ID, or one already held,
        // keeps that reason even once the class is full. Example: with maxStudents 30 and 29 in
        // the class, the first new record goes in (count 29 to 30); the next sets full, which
        // stays set for every later record.
        if (key.isEmpty())
            placed[i].refusal = reasonNoStudentID();
        else if (held.contains(key))
            placed[i].refusal = reasonAlreadyInClass();
        else if (full || count >= maxStudents)
            full = true;
        if (full && placed[i].refusal.isEmpty())
            placed[i].refusal = reasonClassFull();
        if (!placed[i].refusal.isEmpty())
            continue;
        // Only records that go in claim their ID and typed number, so a later record with the same
        // ID is refused as already in the class, while a refused record's number stays free.
        held.insert(key);
        ++count;
        if (s.deviceNo() >= 1)
            taken.insert(s.deviceNo());
    }
    // Who holds a number typed, by the check Class Setup makes of a class (deviceNoClashes): the
    // class's students in their order, then the records going in; of the holders of one number,
    // each record after the first is given another, as Renumber would give it.
    QList<StudentEntity> holders = inClass;
    // Maps each accepted record's case-folded ID back to its index, to tell records apart from
    // class students inside a clash.
    QHash<QString, qsizetype> recordOf;
    for (qsizetype i = 0; i < students.size(); ++i) {
        if (placed[i].refusal.isEmpty() && students.at(i).deviceNo() >= 1) {
            holders << students.at(i);
            recordOf.insert(students.at(i).id().toCaseFolded(), i);
        }
    }
    for (const QList<StudentEntity> &clash : RosterEdits::deviceNoClashes(holders)) {
        // The first holder keeps the number; if it is a record, no class student holds that
        // number, since class students come first in holders.
        const HeldBy heldBy = recordOf.contains(clash.first().id().toCaseFolded()) ? HeldBy::EarlierRow : HeldBy::Class;
        // Holders after the first that are class students are left alone; only records are marked
        // to be given another number.
        for (qsizetype k = 1; k < clash.size(); ++k)
            if (const auto record = recordOf.constFind(clash.at(k).id().toCaseFolded()); record != recordOf.constEnd())
                placed[*record].heldBy = heldBy;
    }
    // A record without a keypad number (a file for a receiver that logs keypads in by ID) takes
    // the class's next free one, so that the class also runs on a receiver that needs numbers;
    // so does one whose number another student holds.
    for (qsizetype i = 0; i < students.size(); ++i) {
        // Example: the class holds 1, 2 and 4, an accepted record is typed 3, and a later one has
        // no number. After the first loop taken is {1, 2, 3, 4}, so the later record is given 5.
        if (students.at(i).deviceNo() >= 1 && placed[i].heldBy == HeldBy::Nobody)
            continue;
        placed[i].given = RosterEdits::deviceNoForNewStudent(taken);
        // Replaces the flag deviceNoForNewStudent set with the one computed before records took
        // numbers, so "none free" says whether the class alone had filled every number.
        if (!placed[i].given->free)
            placed[i].given->classHoldsAll = classHoldsAll;
        // A refused record is still given the number it would get, but leaves that number in taken
        // for the records after it.
        if (placed[i].refusal.isEmpty())
            taken.insert(placed[i].given->number);
    }
    return placed;
}

bool RosterImporter::addStudentToDatabase(const StudentEntity &typed, const Placement &placement, int record,
                                          QString *reason)
{
    StudentEntity student = typed;
    // The given number is recorded for every record that has one, refused records included.
    if (placement.given) {
        student.setDeviceNo(placement.given->number);
        m_givenDeviceNos.insert(record, *placement.given);
    }
    if (student.id().isEmpty()) {
        *reason = reasonNoStudentID();
        return false;
    }
    // A student the full class does not take is stored nowhere, the roster included: the list of
    // those not imported is what stayed out. One the class holds already belongs in the roster.
    const bool full = placement.refusal == reasonClassFull();
    // A record refused as already in this class still goes into the roster when the roster lacks
    // its ID. Inserting the key stops a later record with the same ID from adding a second roster
    // student.
    if (const QString key = student.id().toCaseFolded(); !full && !dicStudentRoster.contains(key)) {
        TovStudentRoster::sharedUI()->addingStudentWithData(student);
        dicStudentRoster.insert(key);
    }
    if (!placement.refusal.isEmpty()) {
        // The teacher hears of the full class once an import.
        if (full && !maxNumInClass) {
            maxNumInClass = true;
            if (onClassFull)
                onClassFull(m_maxStudentNumberAllowed);
        }
        *reason = placement.refusal;
        return false;
    }
    // Only records with no refusal reach the class batch.
    TovClassXmlDatabase::sharedClassUI()->addingStudentWithData(student);
    return true;
}

bool RosterImporter::importTeachersUsingPreviewResultData(const QList<TeacherEntity> &teachers)
{
    m_teachersLost.clear();
    m_failureText.clear();
    m_failureReason.clear();
    m_lastPercent = -1;
    auto *store = TovTeacherXmlDatabase::sharedUI();
    auto failAllTeachers = [&](const QString &text, const QString &why) {
        m_failureText = text;
        m_failureReason = why;
        PollixLog(QStringLiteral("%1 %2").arg(text, why));
        m_teachersLost.clear();
        // onLost is switched off while every teacher is listed, so the callback fires once for the
        // whole list rather than per teacher; it is restored afterwards.
        const std::function<void()> told = std::exchange(onLost, nullptr);
        for (int i = 0; i < teachers.size(); ++i)
            loseTeacher(teachers.at(i), text, i);
        onLost = told;
        if (onLost)
            onLost();
        return false;
    };

    QString why;
    if (!store->beginUpdateTeachers(&why))
        return failAllTeachers(QStringLiteral("The teacher list cannot be read."), why);
    dicTeacherRoster.clear();
    // Stored teachers are keyed by merged first and last names, the same form teachersFromRecords
    // gives a record's name; the match is exact, so letter case counts.
    for (const TeacherEntity &t : store->teacherList())
        dicTeacherRoster.insert(mergeFirstLastString(t.firstName(), t.lastName()));

    for (int i = 0; i < teachers.size(); ++i) {
        QString reason;
        if (!addTeacherToDatabase(teachers.at(i), &reason))
            loseTeacher(teachers.at(i), reason, i);
        progress(i, int(teachers.size()));
    }
    if (!store->endUpdateTeachers(&why))
        return failAllTeachers(QStringLiteral("The teacher list cannot be saved."), why);
    return m_teachersLost.isEmpty();
}

bool RosterImporter::addTeacherToDatabase(const TeacherEntity &teacher, QString *reason)
{
    if (teacher.name().isEmpty()) {
        *reason = reasonNoTeacherName();
        return false;
    }
    if (dicTeacherRoster.contains(teacher.name())) {
        *reason = reasonTeacherExists();
        return false;
    }
    // Inserting the name also refuses a later record of the file with the same name.
    dicTeacherRoster.insert(teacher.name());
    TeacherEntity stored = teacher;
    TovTeacherXmlDatabase::sharedUI()->addingTeacherWithData(stored);
    return true;
}

QString RosterImporter::notImportedHeading() const
{
    // Example: "The class file cannot be saved." becomes "Nothing was imported: the class file
    // cannot be saved."
    if (!m_failureText.isEmpty())
        return QStringLiteral("Nothing was imported: %1%2").arg(m_failureText.left(1).toLower(), m_failureText.mid(1));
    QStringList reasons;
    for (const LostStudent &lost : m_studentsLost)
        reasons << lost.reason;
    for (const LostTeacher &lost : m_teachersLost)
        reasons << lost.reason;
    // Each reason once, in the order of the records, with how many records it kept out.
    const std::pair<QString, QString> said[] = {{reasonClassFull(), QStringLiteral("%1 as the class is full")},
                                                {reasonAlreadyInClass(), QStringLiteral("%1 already in this class")},
                                                {reasonNoStudentID(), QStringLiteral("%1 without a student ID")},
                                                {reasonTeacherExists(), QStringLiteral("%1 already in the teacher list")},
                                                {reasonNoTeacherName(), QStringLiteral("%1 without a name")}};
    QStringList parts;
    QStringList known;
    // Example: reasons full, full, already in class give "...: 2 as the class is full, 1 already
    // in this class."; a reason not in said is counted with the generic wording.
    for (const QString &reason : std::as_const(reasons)) {
        if (known.contains(reason))
            continue;
        known << reason;
        const auto it = std::find_if(std::begin(said), std::end(said), [&](const auto &s) { return s.first == reason; });
        const QString words = it != std::end(said) ? it->second : QStringLiteral("%1 for the reason listed");
        parts << words.arg(reasons.count(reason));
    }
    return QStringLiteral("Some records were not imported (listed below): %1.").arg(parts.join(QStringLiteral(", ")));
}
