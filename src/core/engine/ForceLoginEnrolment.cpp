#include "ForceLoginEnrolment.h"

#include "core/base/CommonFunc.h"
#include "core/roster/RosterEdits.h"
#include "core/roster/RosterRecords.h"
#include "core/store/StoreTransaction.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "platform/base/Log.h"

#include <QSet>

namespace {

QString key(const QString &id)
{
    return id.toCaseFolded();
}

StudentEntity recordOf(const StudentInClass &s, QSet<int> &takenDeviceNos)
{
    StudentEntity e;
    e.setId(s.studentID());
    e.setFirstName(s.studentFirstName());
    e.setLastName(s.studentLastName().isNull() ? QStringLiteral("") : s.studentLastName());
    e.setName(mergeFirstLastString(s.studentFirstName(), s.studentLastName()));
    e.setGender(1);
    // The keypad the student logged in with: the class's next run knows it by that number. Keypads
    // that log in by student ID give none (0): such a student takes the class's next free number,
    // as one typed in the class's windows does, so that no two share a number needlessly.
    e.setDeviceNo(s.deviceNo() >= 1 ? s.deviceNo() : RosterEdits::deviceNoForNewStudent(takenDeviceNos).number);
    takenDeviceNos.insert(e.deviceNo());
    return e;
}

} // namespace

ForceLoginEnrolment::Outcome ForceLoginEnrolment::enrol(const QList<StudentInClassPtr> &students, int classNo, int limit)
{
    Outcome out;
    TovClassXmlDatabase *classes = TovClassXmlDatabase::sharedClassUI();
    QString unreadable;
    const QList<StudentEntity> stored = RosterRecords::classStudents(classNo, &unreadable);
    if (!unreadable.isEmpty()) {
        // Its members are not known: none can be told from a newcomer, nor the room left counted.
        out.failed = true;
        out.errorText = unreadable;
        return out;
    }
    QSet<QString> members;
    QSet<int> takenDeviceNos;
    for (const StudentEntity &e : stored) {
        members.insert(key(e.id()));
        takenDeviceNos.insert(e.deviceNo());
    }
    int size = classes->studentCountInClass(classNo);

    QList<StudentEntity> records;
    for (const StudentInClassPtr &s : students) {
        if (!s)
            continue;
        if (members.contains(key(s->studentID()))) {
            out.added << s;
            continue;
        }
        if (size >= limit) {
            out.classFull = true;
            continue;
        }
        records << recordOf(*s, takenDeviceNos);
        members.insert(key(s->studentID()));
        out.added << s;
        ++size;
    }
    if (records.isEmpty())
        return out;

    const auto failWith = [&out](const QString &why) {
        out.added.clear();
        out.failed = true;
        out.errorText = why;
        return out;
    };
    // The class and the roster take the students together, or neither does.
    StoreTransaction transaction;
    QString why;
    if (!classes->addSomeStudents(records, classNo, &why))
        return failWith(why);

    TovStudentRoster *roster = TovStudentRoster::sharedUI();
    const std::optional<QList<StudentEntity>> onRoster = roster->getAllStudents();
    bool rosterWritten = false;
    if (onRoster) {
        QSet<QString> known;
        for (const StudentEntity &e : *onRoster)
            known.insert(key(e.id()));
        QList<StudentEntity> newcomers;
        for (const StudentEntity &e : records)
            if (!known.contains(key(e.id())))
                newcomers << e;
        rosterWritten = newcomers.isEmpty() || roster->addSomeStudentsToRoster(newcomers, &why);
    } else {
        why = QStringLiteral("The student roster could not be read.");
    }
    if (rosterWritten && transaction.commit(&why))
        return out;
    return failWith(why);
}

QList<StudentInClassPtr> ForceLoginEnrolment::classList(int classNo, const QList<StudentInClassPtr> &current)
{
    QString unreadable;
    const QList<StudentEntity> stored = RosterRecords::classStudents(classNo, &unreadable);
    if (!unreadable.isEmpty()) {
        // A file that cannot be read holds students not known, not none: the run keeps those it has.
        PollixLog(QStringLiteral("The run keeps its class list: %1").arg(unreadable));
        return current;
    }
    QList<StudentInClassPtr> out;
    for (const StudentEntity &e : stored) {
        StudentInClassPtr s;
        for (const StudentInClassPtr &c : current) {
            if (c && key(c->studentID()) == key(e.id())) {
                s = c;
                break;
            }
        }
        if (!s) {
            s = std::make_shared<StudentInClass>();
            s->setStudentID(e.id());
            s->setStudentFirstName(e.firstName());
            s->setStudentLastName(e.lastName());
            s->setStudentFullName(mergeFirstLastString(e.firstName(), e.lastName()));
            s->setDeviceNo(e.deviceNo());
        }
        s->setStudentNo(e.no());
        s->setGroupNo(e.groupNo());
        out << s;
    }
    return out;
}
