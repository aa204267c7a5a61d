/*
 * Keeps the teachers in a file and in memory: read() fills m_teacherList and m_asRead index by
 * index, numbering teachers from 1, and single writes go to the file before the list changes. An
 * element is found again in the file by its exact first and last name and its rank among teachers
 * bearing the same pair. A batch holds a whole document in m_xmlDoc from beginUpdateTeachers to
 * endUpdateTeachers; additions in between enter the list at once and reach the file only at the
 * end.
 */
#include "TovTeacherXmlDatabase.h"

#include "GlobalFunctions.h"
#include "core/base/CommonFunc.h"
#include "platform/base/Singleton.h"

#include <pugixml.hpp>

namespace {
constexpr const char *kRoot = TovTeacherXmlDatabase::kRootName;

QString text(pugi::xml_node node, const char *tag)
{
    return GlobalFunctions::getValueByTagName(QString::fromLatin1(tag), node);
}

// The element added.
pugi::xml_node appendTeacher(pugi::xml_node root, const TeacherEntity &t)
{
    // The tag names phone and address are lower case unlike the rest; read() and
    // updateTeacherWithData use the same names, so all three must change together.
    pugi::xml_node node = root.append_child("Teacher");
    GlobalFunctions::appendTextChild(node, "Name", t.firstName());
    GlobalFunctions::appendTextChild(node, "LName", t.lastName());
    GlobalFunctions::appendTextChild(node, "Title", t.title());
    GlobalFunctions::appendTextChild(node, "phone", t.phone());
    GlobalFunctions::appendTextChild(node, "Gender", QString::number(t.gender()));
    GlobalFunctions::appendTextChild(node, "address", t.address());
    return node;
}

bool sameNames(pugi::xml_node node, const TeacherEntity &t)
{
    // Exact comparison of both parts, with no case folding.
    return text(node, "Name") == t.firstName() && text(node, "LName") == t.lastName();
}
} // namespace

TovTeacherXmlDatabase *TovTeacherXmlDatabase::sharedUI()
{
    return Singleton<TovTeacherXmlDatabase>::instance();
}

TovTeacherXmlDatabase::TovTeacherXmlDatabase()
    : m_teacherRosterFilePath(GlobalFunctions::pathInDataFolder(QString::fromLatin1(kFileName)))
{
    loadTeachers();
}

TovTeacherXmlDatabase::~TovTeacherXmlDatabase() = default;

bool TovTeacherXmlDatabase::createXmlFileAtPath(const QString &path)
{
    pugi::xml_document doc;
    GlobalFunctions::createRoot(doc, kRoot, false);
    return GlobalFunctions::saveXmlDocument(path, doc);
}

void TovTeacherXmlDatabase::loadTeachers()
{
    read(false);
}

bool TovTeacherXmlDatabase::readAgainIfChanged()
{
    return read(true);
}

bool TovTeacherXmlDatabase::read(bool keepWhenAsRead)
{
    const bool wasRead = m_loadError.isEmpty();
    pugi::xml_document doc;
    if (!GlobalFunctions::loadListFile(m_teacherRosterFilePath, kRoot, doc, &m_loadError))
        return wasRead;
    const QList<QByteArray> asRead = GlobalFunctions::childTexts(doc.document_element(), "Teacher");
    // With keepWhenAsRead and a good earlier read, unchanged element texts keep the list and its
    // numbers and return false.
    if (keepWhenAsRead && wasRead && asRead == m_asRead)
        return false;
    m_asRead = asRead;
    m_teacherList.clear();
    int no = 0;
    for (pugi::xml_node node : doc.document_element().children("Teacher")) {
        TeacherEntity t;
        t.setNo(++no);
        t.setFirstName(text(node, "Name"));
        t.setLastName(text(node, "LName"));
        // The display name is not stored: it is rebuilt from both parts at each read.
        t.setName(mergeFirstLastString(t.firstName(), t.lastName()));
        t.setTitle(text(node, "Title"));
        t.setPhone(text(node, "phone"));
        t.setGender(GlobalFunctions::intValue(text(node, "Gender")));
        t.setAddress(text(node, "address"));
        m_teacherList.append(t);
    }
    // Numbers restart at 1 on each full read; m_maxNo follows only when at least one teacher was
    // read.
    if (no > 0)
        m_maxNo = no + 1;
    return true;
}

qsizetype TovTeacherXmlDatabase::indexOfNo(int no) const
{
    return GlobalFunctions::indexOfNo(m_teacherList, no);
}

int TovTeacherXmlDatabase::rankAmongEqualNames(qsizetype index) const
{
    const TeacherEntity &t = m_teacherList.at(index);
    int rank = 0;
    // For teachers (A,B), (C,D), (A,B), index 2 gets rank 1, so the second element with Name A and
    // LName B is the one edited.
    for (qsizetype i = 0; i < index; ++i)
        if (m_teacherList.at(i).firstName() == t.firstName() && m_teacherList.at(i).lastName() == t.lastName())
            ++rank;
    return rank;
}

QString TovTeacherXmlDatabase::nameByTeacherNo(int no) const
{
    if (no == 0)
        return GlobalFunctions::allText();
    const qsizetype i = indexOfNo(no);
    return i < 0 ? QString() : m_teacherList.at(i).name();
}

int TovTeacherXmlDatabase::teacherNoByName(const QString &name) const
{
    for (const TeacherEntity &t : m_teacherList)
        if (t.name() == name)
            return t.no();
    return -1;
}

std::optional<TeacherEntity> TovTeacherXmlDatabase::teacherByNo(int no) const
{
    const qsizetype i = indexOfNo(no);
    if (i < 0)
        return std::nullopt;
    return m_teacherList.at(i);
}

bool TovTeacherXmlDatabase::existTeacherWithName(const QString &name) const
{
    for (const TeacherEntity &t : m_teacherList)
        if (mergeFirstLastString(t.firstName(), t.lastName()) == name)
            return true;
    return false;
}

bool TovTeacherXmlDatabase::addTeacherWithData(TeacherEntity &teacher, QString *errorText)
{
    const std::optional<QByteArray> written = GlobalFunctions::appendToListFile(
        m_teacherRosterFilePath, kRoot, [&](pugi::xml_node root) { return appendTeacher(root, teacher); }, errorText);
    if (!written)
        return false;
    // Listed by the name a reading of the file gives it: lists that show display names (the
    // gradebook's) would otherwise show a blank teacher until the next start.
    if (teacher.name().isEmpty() && !(teacher.firstName().isEmpty() && teacher.lastName().isEmpty()))
        teacher.setName(mergeFirstLastString(teacher.firstName(), teacher.lastName()));
    teacher.setNo(m_maxNo++);
    m_teacherList.append(teacher);
    m_asRead.append(*written);
    return true;
}

GlobalFunctions::FileEdit TovTeacherXmlDatabase::editTeacherElement(qsizetype index,
                                                                   const std::function<void(pugi::xml_node)> &edit,
                                                                   QString *errorText, bool asRead)
{
    // Copied so that the predicate matches against the names as listed before the edit.
    const TeacherEntity current = m_teacherList.at(index);
    QByteArray written;
    const auto result = GlobalFunctions::editNthRootChild(
        m_teacherRosterFilePath, "Teacher", rankAmongEqualNames(index), [&](pugi::xml_node n) { return sameNames(n, current); },
        edit, errorText, asRead ? std::optional(m_asRead.at(index)) : std::nullopt, &written);
    if (result == GlobalFunctions::FileEdit::Written)
        m_asRead[index] = written;
    return result;
}

bool TovTeacherXmlDatabase::updateTeacherWithData(int no, const TeacherEntity &data, QString *errorText)
{
    const qsizetype i = indexOfNo(no);
    if (i < 0)
        return false;
    const auto result = editTeacherElement(i, [&](pugi::xml_node node) {
        GlobalFunctions::setValue(data.firstName(), QStringLiteral("Name"), node);
        GlobalFunctions::setValue(data.lastName(), QStringLiteral("LName"), node);
        GlobalFunctions::setValue(data.title(), QStringLiteral("Title"), node);
        GlobalFunctions::setValue(data.phone(), QStringLiteral("phone"), node);
        GlobalFunctions::setValue(QString::number(data.gender()), QStringLiteral("Gender"), node);
        GlobalFunctions::setValue(data.address(), QStringLiteral("address"), node);
    }, errorText, true);
    if (result == GlobalFunctions::FileEdit::Failed)
        return false;
    // Applied for any result other than Failed, with the name merged the way read() builds it;
    // true only for Written.
    TeacherEntity &entry = m_teacherList[i];
    entry.setFirstName(data.firstName());
    entry.setLastName(data.lastName());
    entry.setName(mergeFirstLastString(data.firstName(), data.lastName()));
    entry.setTitle(data.title());
    entry.setPhone(data.phone());
    entry.setGender(data.gender());
    entry.setAddress(data.address());
    return result == GlobalFunctions::FileEdit::Written;
}

bool TovTeacherXmlDatabase::deleteTeacherWithNo(int no, QString *errorText)
{
    const qsizetype i = indexOfNo(no);
    if (i < 0)
        return false;
    // By its names, whatever else another program changed in it: the teacher asked for it to go.
    const auto result = editTeacherElement(i, [](pugi::xml_node n) { n.parent().remove_child(n); }, errorText, false);
    if (result == GlobalFunctions::FileEdit::Failed)
        return false;
    // The list entry goes even when the file no longer held it; only Failed leaves both lists
    // untouched.
    m_teacherList.removeAt(i);
    m_asRead.removeAt(i);
    return result == GlobalFunctions::FileEdit::Written;
}

bool TovTeacherXmlDatabase::beginUpdateTeachers(QString *errorText)
{
    auto doc = std::make_unique<pugi::xml_document>();
    if (!GlobalFunctions::loadXmlFile(m_teacherRosterFilePath, *doc, errorText))
        return false;
    // The whole document is now held in m_xmlDoc; a second begin replaces an unsaved one.
    m_xmlDoc = std::move(doc);
    return true;
}

void TovTeacherXmlDatabase::addingTeacherWithData(TeacherEntity &teacher)
{
    if (!m_xmlDoc)
        return;
    // The teacher enters the list and gets its number before anything is saved; without a begun
    // batch it is ignored and keeps no number.
    const QByteArray written = GlobalFunctions::elementText(appendTeacher(m_xmlDoc->document_element(), teacher));
    teacher.setNo(m_maxNo++);
    m_teacherList.append(teacher);
    m_asRead.append(written);
}

bool TovTeacherXmlDatabase::endUpdateTeachers(QString *errorText)
{
    if (!m_xmlDoc)
        return GlobalFunctions::failWith(errorText, QStringLiteral("no update of the teachers begun"));
    const bool ok = GlobalFunctions::saveXmlDocument(m_teacherRosterFilePath, *m_xmlDoc, errorText);
    // The document is dropped either way; after a failed save the file is read again, which
    // replaces the list, with its unsaved additions, when that read succeeds.
    m_xmlDoc.reset();
    if (!ok)
        loadTeachers();
    return ok;
}
