/*
 * Keeps the subjects both in a file and in memory: read() loads the Subject elements into
 * m_subjectList, numbering them from 1, and stores each element's text in m_asRead at the same
 * index. Lookups answer from the list alone. Writes go to the file first through GlobalFunctions
 * and change the list and m_asRead only when the result is not Failed. An element is found again
 * in the file by its name and its rank among equal names, and updates pass the stored text so that
 * a record changed by another program is refused.
 */
#include "TovSubjectXmlDatabase.h"

#include "GlobalFunctions.h"
#include "platform/base/Singleton.h"

#include <pugixml.hpp>

namespace {
constexpr const char *kRoot = TovSubjectXmlDatabase::kRootName;
} // namespace

TovSubjectXmlDatabase *TovSubjectXmlDatabase::sharedSubjectUI()
{
    return Singleton<TovSubjectXmlDatabase>::instance();
}

TovSubjectXmlDatabase::TovSubjectXmlDatabase()
    : m_subjectXmlFilePath(GlobalFunctions::pathInDataFolder(QString::fromLatin1(kFileName)))
{
    loadSubjects();
}

bool TovSubjectXmlDatabase::createXmlFileAtPath(const QString &path)
{
    pugi::xml_document doc;
    GlobalFunctions::createRoot(doc, kRoot, false);
    return GlobalFunctions::saveXmlDocument(path, doc);
}

void TovSubjectXmlDatabase::loadSubjects()
{
    read(false);
}

bool TovSubjectXmlDatabase::readAgainIfChanged()
{
    return read(true);
}

bool TovSubjectXmlDatabase::read(bool keepWhenAsRead)
{
    // wasRead records whether the previous read worked; on a failed load the return is true only
    // when a good state turns into an error.
    const bool wasRead = m_loadError.isEmpty();
    pugi::xml_document doc;
    if (!GlobalFunctions::loadListFile(m_subjectXmlFilePath, kRoot, doc, &m_loadError))
        return wasRead;
    const QList<QByteArray> asRead = GlobalFunctions::childTexts(doc.document_element(), "Subject");
    // With keepWhenAsRead and a good earlier read, identical element texts keep the list and its
    // numbers; a file still holding the same three subjects returns false and numbers 1..3 stay.
    if (keepWhenAsRead && wasRead && asRead == m_asRead)
        return false;
    m_asRead = asRead;
    m_subjectList.clear();
    int no = 0;
    for (pugi::xml_node node : doc.document_element().children("Subject")) {
        SubjectEntity subject;
        subject.setNo(++no);
        subject.setName(GlobalFunctions::getValueByTagName(QStringLiteral("Name"), node));
        m_subjectList.append(subject);
    }
    // Three subjects are numbered 1, 2, 3 and set m_maxNo to 4; an empty file leaves m_maxNo at
    // its previous value.
    if (no > 0)
        m_maxNo = no + 1;
    return true;
}

qsizetype TovSubjectXmlDatabase::indexOfNo(int no) const
{
    return GlobalFunctions::indexOfNo(m_subjectList, no);
}

int TovSubjectXmlDatabase::rankAmongEqualNames(qsizetype index) const
{
    // Counts earlier entries with the same name ignoring case: for Math, math, Art, index 1 gets
    // rank 1, so the second matching element in the file is the one edited.
    int rank = 0;
    const QString &name = m_subjectList.at(index).name();
    for (qsizetype i = 0; i < index; ++i)
        if (m_subjectList.at(i).name().compare(name, Qt::CaseInsensitive) == 0)
            ++rank;
    return rank;
}

QString TovSubjectXmlDatabase::nameBySubjectNo(int no) const
{
    if (no == 0)
        return GlobalFunctions::allText();
    const qsizetype i = indexOfNo(no);
    return i < 0 ? QString() : m_subjectList.at(i).name();
}

int TovSubjectXmlDatabase::subjectNoByName(const QString &name) const
{
    for (const SubjectEntity &s : m_subjectList)
        if (s.name() == name)
            return s.no();
    return -1;
}

std::optional<SubjectEntity> TovSubjectXmlDatabase::subjectByNo(int no) const
{
    const qsizetype i = indexOfNo(no);
    if (i < 0)
        return std::nullopt;
    return m_subjectList.at(i);
}

bool TovSubjectXmlDatabase::existSubjectWithName(const QString &name) const
{
    for (const SubjectEntity &s : m_subjectList)
        if (s.name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TovSubjectXmlDatabase::addSubjectWithData(SubjectEntity &subject, QString *errorText)
{
    const std::optional<QByteArray> written = GlobalFunctions::appendToListFile(
        m_subjectXmlFilePath, kRoot,
        [&](pugi::xml_node root) {
            pugi::xml_node node = root.append_child("Subject");
            GlobalFunctions::appendTextChild(node, "Name", subject.name());
            return node;
        },
        errorText);
    if (!written)
        return false;
    // The number is assigned only after the append reached the file, and m_asRead gets the written
    // text so it stays index-aligned with m_subjectList.
    subject.setNo(m_maxNo++);
    m_subjectList.append(subject);
    m_asRead.append(*written);
    return true;
}

GlobalFunctions::FileEdit TovSubjectXmlDatabase::editSubjectElement(qsizetype index,
                                                                   const std::function<void(pugi::xml_node)> &edit,
                                                                   QString *errorText, bool asRead)
{
    // The predicate matches on the list's current name with the same case rule as
    // rankAmongEqualNames, so the rank and the match agree.
    const QString current = m_subjectList.at(index).name();
    QByteArray written;
    const auto result = GlobalFunctions::editNthRootChild(
        m_subjectXmlFilePath, "Subject", rankAmongEqualNames(index),
        [&](pugi::xml_node n) {
            return GlobalFunctions::getValueByTagName(QStringLiteral("Name"), n).compare(current, Qt::CaseInsensitive) == 0;
        },
        edit, errorText, asRead ? std::optional(m_asRead.at(index)) : std::nullopt, &written);
    if (result == GlobalFunctions::FileEdit::Written)
        m_asRead[index] = written;
    return result;
}

bool TovSubjectXmlDatabase::updateSubjectWithNo(int no, const SubjectEntity &data, QString *errorText)
{
    const qsizetype i = indexOfNo(no);
    if (i < 0)
        return false;
    const auto result = editSubjectElement(
        i, [&](pugi::xml_node n) { GlobalFunctions::setValue(data.name(), QStringLiteral("Name"), n); }, errorText, true);
    if (result == GlobalFunctions::FileEdit::Failed)
        return false;
    // Any result other than Failed renames the list entry; true is returned only for Written.
    m_subjectList[i].setName(data.name());
    return result == GlobalFunctions::FileEdit::Written;
}

bool TovSubjectXmlDatabase::deleteSubjectWithNo(int no, QString *errorText)
{
    const qsizetype i = indexOfNo(no);
    if (i < 0)
        return false;
    // By its name, whatever else another program changed in it: the teacher asked for it to go.
    const auto result = editSubjectElement(i, [](pugi::xml_node n) { n.parent().remove_child(n); }, errorText, false);
    if (result == GlobalFunctions::FileEdit::Failed)
        return false;
    // Both lists drop the same index and stay aligned; the other numbers are kept, leaving a gap.
    m_subjectList.removeAt(i);
    m_asRead.removeAt(i);
    return result == GlobalFunctions::FileEdit::Written;
}
