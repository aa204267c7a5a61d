/*
 * Keeps the student roster as an XML file that every call opens afresh through open(), which
 * yields a StudentRosterXmlHelper whose students element the readers walk and the writers edit
 * before saving. Reads turn each Student element into a StudentEntity numbered from 1 in file
 * order, and single-record writes open, edit and save within one call. A batch instead holds one
 * helper in m_sr from beginUpdateStudents until endUpdateStudents saves it or cancelUpdateStudents
 * drops it, so additions in between only touch memory. After a successful save that drops or
 * renames an ID, DataRemovals is told the old ID.
 */
#include "TovStudentRoster.h"

#include "DataRemovals.h"
#include "GlobalFunctions.h"
#include "StudentRosterXmlHelper.h"
#include "core/base/CommonFunc.h"
#include "platform/base/Log.h"
#include "platform/base/Singleton.h"

namespace {
// Fallback message, used alone when no reason is known and as the prefix when one is.
const QString kReadError = QStringLiteral("Error occurs while reading student roster file");

// The roster's read error, with why the file could not be read ("it is a folder", ...), as the
// other stores log theirs.
void logReadError(const QString &why)
{
    // With why = "it is a folder" this logs kReadError followed by ": it is a folder"; an empty
    // why logs kReadError alone.
    PollixLog(why.isEmpty() ? kReadError : QStringLiteral("%1: %2").arg(kReadError, why));
}

// The roster's element access says which element it missed.
QString getValueByTagName(const char *tag, pugi::xml_node parent)
{
    // Only logs the missing tag; the value itself still comes from GlobalFunctions, whatever it
    // gives for an absent element.
    if (!parent.child(tag))
        PollixLog(QStringLiteral("%1 not found").arg(QString::fromLatin1(tag)));
    return GlobalFunctions::getValueByTagName(QString::fromLatin1(tag), parent);
}

void setValue(const QString &value, const char *tag, pugi::xml_node parent)
{
    // Same log as the reader; the write itself is left to GlobalFunctions::setValue, which takes
    // the tag as a QString.
    if (!parent.child(tag))
        PollixLog(QStringLiteral("%1 not found").arg(QString::fromLatin1(tag)));
    GlobalFunctions::setValue(value, QString::fromLatin1(tag), parent);
}

QString birthdayText(const StudentEntity &s)
{
    // Shared by appendStudent and updateStudentByID, so both write the birthday in the day-text
    // form that studentFrom parses back with dateFromDayText.
    return GlobalFunctions::dayText(s.birthday());
}

pugi::xml_node appendStudent(pugi::xml_node students, const StudentEntity &s)
{
    // The child order here fixes the layout of a newly added record; device, group and gender are
    // stored as decimal text and read back through intValue in studentFrom. The node is returned
    // so callers can take its text as written.
    pugi::xml_node node = students.append_child("Student");
    GlobalFunctions::appendTextChild(node, "ID", s.id());
    GlobalFunctions::appendTextChild(node, "Name", s.firstName());
    GlobalFunctions::appendTextChild(node, "LastName", s.lastName());
    GlobalFunctions::appendTextChild(node, "DeviceNo", QString::number(s.deviceNo()));
    GlobalFunctions::appendTextChild(node, "GroupNo", QString::number(s.groupNo()));
    GlobalFunctions::appendTextChild(node, "Birthday", birthdayText(s));
    GlobalFunctions::appendTextChild(node, "Duty", s.duty());
    GlobalFunctions::appendTextChild(node, "Remark", s.remark());
    GlobalFunctions::appendTextChild(node, "EMail", s.eMail());
    GlobalFunctions::appendTextChild(node, "Address", s.address());
    GlobalFunctions::appendTextChild(node, "Telephone", s.telephone());
    GlobalFunctions::appendTextChild(node, "Gender", QString::number(s.gender()));
    return node;
}

StudentEntity studentFrom(pugi::xml_node n, int no)
{
    // The number is not stored in the file: it is the caller's 1-based position of n among the
    // Student elements. The display name is merged from first and last name rather than read, and
    // every missing element is logged by the local getValueByTagName.
    StudentEntity s;
    s.setId(getValueByTagName("ID", n));
    s.setNo(no);
    s.setFirstName(getValueByTagName("Name", n));
    s.setLastName(getValueByTagName("LastName", n));
    s.setName(mergeFirstLastString(s.firstName(), s.lastName()));
    s.setBirthday(GlobalFunctions::dateFromDayText(getValueByTagName("Birthday", n)));
    s.setDuty(getValueByTagName("Duty", n));
    s.setRemark(getValueByTagName("Remark", n));
    s.setEMail(getValueByTagName("EMail", n));
    s.setAddress(getValueByTagName("Address", n));
    s.setTelephone(getValueByTagName("Telephone", n));
    s.setGender(GlobalFunctions::intValue(getValueByTagName("Gender", n)));
    s.setDeviceNo(GlobalFunctions::intValue(getValueByTagName("DeviceNo", n)));
    s.setGroupNo(GlobalFunctions::intValue(getValueByTagName("GroupNo", n)));
    return s;
}

pugi::xml_node firstStudentWithId(pugi::xml_node students, const QString &id)
{
    // The first (index 0) Student child whose ID matches ignoring case, so duplicate IDs resolve
    // to the earliest; a null node when none matches. It uses the GlobalFunctions reader directly,
    // so a record lacking an ID is passed over without a log.
    return GlobalFunctions::nthChildWhere(students, "Student", 0, [&](pugi::xml_node n) {
        return GlobalFunctions::getValueByTagName(QStringLiteral("ID"), n).compare(id, Qt::CaseInsensitive) == 0;
    });
}
} // namespace

TovStudentRoster *TovStudentRoster::sharedUI()
{
    return Singleton<TovStudentRoster>::instance();
}

// The path is fixed here; if pathInDataFolder gives an empty one, every later open() fails with
// "no data folder".
TovStudentRoster::TovStudentRoster()
    : m_studentRosterFilePath(GlobalFunctions::pathInDataFolder(QString::fromLatin1(kFileName)))
{
    PollixLog(QStringLiteral("The student roster is kept in %1").arg(m_studentRosterFilePath));
}

TovStudentRoster::~TovStudentRoster() = default;

std::unique_ptr<StudentRosterXmlHelper> TovStudentRoster::open(QString *errorText) const
{
    // An empty path means no data folder, and the helper is then not asked to open anything.
    if (m_studentRosterFilePath.isEmpty()) {
        GlobalFunctions::failWith(errorText, QStringLiteral("no data folder"));
        return nullptr;
    }
    return StudentRosterXmlHelper::initWithXmlPath(m_studentRosterFilePath, errorText);
}

std::optional<QList<StudentEntity>> TovStudentRoster::getAllStudents(QString *errorText) const
{
    QString why;
    // The reason is collected locally so it can be logged even when the caller passes no
    // errorText.
    std::unique_ptr<StudentRosterXmlHelper> file = open(&why);
    if (!file) {
        logReadError(why);
        GlobalFunctions::failWith(errorText, why);
        return std::nullopt;
    }
    QList<StudentEntity> list;
    // Numbering starts at 1 for the first Student element; a file with no students gives an empty
    // list, not none.
    int no = 0;
    for (pugi::xml_node n : file->studentsElem().children("Student"))
        list.append(studentFrom(n, ++no));
    return list;
}

std::optional<StudentEntity> TovStudentRoster::studentByID(const QString &studentID, QByteArray *asRead) const
{
    const std::unique_ptr<StudentRosterXmlHelper> file = open();
    if (!file)
        return std::nullopt;
    // Counts every Student element, matching or not, so the number returned equals the one
    // getAllStudents gives the same record.
    int no = 0;
    for (pugi::xml_node n : file->studentsElem().children("Student")) {
        ++no;
        if (GlobalFunctions::getValueByTagName(QStringLiteral("ID"), n).compare(studentID, Qt::CaseInsensitive) != 0)
            continue;
        // The record's text is taken as found, so a caller can later pass it back to
        // updateStudentByID as asRead.
        if (asRead)
            *asRead = GlobalFunctions::elementText(n);
        return studentFrom(n, no);
    }
    return std::nullopt;
}

bool TovStudentRoster::existStudentWithID(const QString &studentID, QString *errorText) const
{
    QString why;
    std::unique_ptr<StudentRosterXmlHelper> file = open(&why);
    // errorText is always written: empty on success, otherwise the reason or a fallback when open
    // gave none, since both an unreadable file and an absent student return false.
    if (errorText)
        *errorText = file ? QString() : why.isEmpty() ? QStringLiteral("it cannot be read") : why;
    return file && firstStudentWithId(file->studentsElem(), studentID);
}

QHash<QString, QByteArray> TovStudentRoster::studentTexts() const
{
    const std::unique_ptr<StudentRosterXmlHelper> file = open();
    // An unreadable file yields an empty hash, the same as a roster with no students.
    return file ? StudentRosterXmlHelper::studentTexts(file->studentsElem()) : QHash<QString, QByteArray>();
}

bool TovStudentRoster::addStudentWithData(const StudentEntity &student, QString *errorText, QByteArray *written)
{
    QString why;
    std::unique_ptr<StudentRosterXmlHelper> file = open(&why);
    if (!file) {
        logReadError(why);
        return GlobalFunctions::failWith(errorText, why);
    }
    // The append is unconditional, and written receives the element's text even if the save below
    // then fails.
    const pugi::xml_node node = appendStudent(file->studentsElem(), student);
    if (written)
        *written = GlobalFunctions::elementText(node);
    return file->save(errorText);
}

bool TovStudentRoster::updateStudentByID(const QString &oldID, const StudentEntity &student, QString *errorText,
                                         const std::optional<QByteArray> &asRead, QByteArray *written)
{
    // errorText goes straight to open here, so unlike the other writers this path does not log the
    // read error.
    std::unique_ptr<StudentRosterXmlHelper> file = open(errorText);
    if (!file)
        return false;
    pugi::xml_node node = firstStudentWithId(file->studentsElem(), oldID);
    // Runs before the null check, so with asRead given, changedSinceRead judges the node as found,
    // null or not, and its message takes precedence over "no student".
    if (const QString changed = asRead ? GlobalFunctions::changedSinceRead(node, *asRead, m_studentRosterFilePath) : QString();
        !changed.isEmpty())
        return GlobalFunctions::failWith(errorText, changed);
    if (!node)
        return GlobalFunctions::failWith(errorText, QStringLiteral("no student %1 in the roster").arg(oldID));
    // Compares the stored ID with the new one before it is overwritten; a change of letter case
    // alone does not count, so "ab1" to "AB1" leaves idGoes false and no removal is reported.
    const bool idGoes = getValueByTagName("ID", node).compare(student.id(), Qt::CaseInsensitive) != 0;
    GlobalFunctions::setValue(student.id(), QStringLiteral("ID"), node);
    GlobalFunctions::deleteByTagName(QStringLiteral("Name"), node);
    GlobalFunctions::setValue(student.firstName(), QStringLiteral("Name"), node);
    GlobalFunctions::setValue(student.lastName(), QStringLiteral("LastName"), node);
    // Only DeviceNo and GroupNo go through the logging setValue, so only their absence is logged.
    setValue(QString::number(student.deviceNo()), "DeviceNo", node);
    setValue(QString::number(student.groupNo()), "GroupNo", node);
    GlobalFunctions::setValue(birthdayText(student), QStringLiteral("Birthday"), node);
    GlobalFunctions::setValue(student.duty(), QStringLiteral("Duty"), node);
    GlobalFunctions::setValue(student.remark(), QStringLiteral("Remark"), node);
    GlobalFunctions::setValue(student.eMail(), QStringLiteral("EMail"), node);
    GlobalFunctions::setValue(student.address(), QStringLiteral("Address"), node);
    GlobalFunctions::setValue(student.telephone(), QStringLiteral("Telephone"), node);
    GlobalFunctions::setValue(QString::number(student.gender()), QStringLiteral("Gender"), node);
    if (written)
        *written = GlobalFunctions::elementText(node);
    // Removal of the old ID is announced only after the file holds the change; a failed save
    // reports nothing.
    if (!file->save(errorText))
        return false;
    if (idGoes)
        DataRemovals::removed(m_studentRosterFilePath, oldID);
    return true;
}

bool TovStudentRoster::updateStudentWithData(const StudentEntity &student, QString *errorText, QByteArray *written)
{
    // Passes the student's own ID as the old one, so the lookup is by the new ID and no removal is
    // ever reported.
    return updateStudentByID(student.id(), student, errorText, std::nullopt, written);
}

bool TovStudentRoster::deleteStudentWithID(const QString &studentID, QString *errorText)
{
    QString why;
    std::unique_ptr<StudentRosterXmlHelper> file = open(&why);
    if (!file) {
        logReadError(why);
        return GlobalFunctions::failWith(errorText, why);
    }
    pugi::xml_node node = firstStudentWithId(file->studentsElem(), studentID);
    if (!node)
        return GlobalFunctions::failWith(errorText, QStringLiteral("no student %1 in the roster").arg(studentID));
    // Removed from the in-memory document first; the file changes only when the save succeeds, and
    // only then is the ID reported removed.
    file->studentsElem().remove_child(node);
    if (!file->save(errorText))
        return false;
    DataRemovals::removed(m_studentRosterFilePath, studentID);
    return true;
}

bool TovStudentRoster::beginUpdateStudents(QString *errorText)
{
    QString why;
    std::unique_ptr<StudentRosterXmlHelper> file = open(&why);
    if (!file) {
        logReadError(why);
        return GlobalFunctions::failWith(errorText, why);
    }
    // The helper now owns the open document until endUpdateStudents or cancelUpdateStudents; a
    // second begin replaces an earlier unsaved batch.
    m_sr = std::move(file);
    return true;
}

void TovStudentRoster::addingStudentWithData(const StudentEntity &student)
{
    // Without a begun batch the student is silently dropped; nothing reaches the disk until
    // endUpdateStudents.
    if (m_sr)
        appendStudent(m_sr->studentsElem(), student);
}

bool TovStudentRoster::endUpdateStudents(QString *errorText)
{
    if (!m_sr)
        return GlobalFunctions::failWith(errorText, QStringLiteral("no update of the roster begun"));
    // m_sr is reset whether or not the save works, so a failed batch is gone and a new one needs
    // another begin.
    const bool ok = m_sr->save(errorText);
    m_sr.reset();
    return ok;
}

void TovStudentRoster::cancelUpdateStudents()
{
    m_sr.reset();
}

bool TovStudentRoster::addSomeStudentsToRoster(const QList<StudentEntity> &students, QString *errorText)
{
    // If the file cannot be opened, no student is added; otherwise all of them are saved in one
    // write by endUpdateStudents.
    if (!beginUpdateStudents(errorText))
        return false;
    for (const StudentEntity &s : students)
        addingStudentWithData(s);
    return endUpdateStudents(errorText);
}
