/*
 * Loads or creates the student roster XML as a pugixml document, keeps its path and its Students
 * element for edits, and writes it back in a single save. initWithXmlPath is the only way to make
 * an instance. It reads an existing file, or writes a fresh skeleton when the disk reports none,
 * and refuses a root without Students. studentTexts maps each case-folded ID to its element's
 * stored text, for later checks that a record has not changed.
 */
#include "StudentRosterXmlHelper.h"

#include "GlobalFunctions.h"
#include "platform/base/Log.h"
#include "platform/disk/RecordFile.h"

namespace {
// Shared by createXmlFileAtPath and initWithXmlPath, so both write the same empty roster.
void buildEmptyRoster(pugi::xml_document &doc)
{
    GlobalFunctions::createRoot(doc, "ClassRoom", false).append_child("Students");
}
} // namespace

bool StudentRosterXmlHelper::createXmlFileAtPath(const QString &path)
{
    pugi::xml_document doc;
    buildEmptyRoster(doc);
    return GlobalFunctions::saveXmlDocument(path, doc);
}

std::unique_ptr<StudentRosterXmlHelper> StudentRosterXmlHelper::initWithXmlPath(const QString &path, QString *errorText)
{
    std::unique_ptr<StudentRosterXmlHelper> helper(new StudentRosterXmlHelper);
    // A look the disk answers with an error (a share gone away) is no missing roster: read, it
    // fails with the disk's reason, where an empty roster would be made in its place.
    if (GlobalFunctions::fileExistsAtPath(path) || RecordFile::kindAt(path) == RecordFile::Kind::Failed) {
        if (!GlobalFunctions::loadXmlFile(path, helper->m_xmlDoc, errorText))
            return nullptr;
    } else {
        // Only a roster the disk reports as missing gets here; the skeleton is saved at once, so
        // the file exists before any edit.
        buildEmptyRoster(helper->m_xmlDoc);
        if (!GlobalFunctions::saveXmlDocument(path, helper->m_xmlDoc, errorText))
            return nullptr;
    }
    // Set only after a load or create has succeeded, so save writes back to the file that was
    // read.
    helper->m_path = path;
    helper->m_studentsElem = studentsIn(helper->m_xmlDoc);
    if (!helper->m_studentsElem) {
        PollixLog(QStringLiteral("<%1> not found").arg(QStringLiteral("Students")));
        GlobalFunctions::failWith(errorText, QStringLiteral("%1 holds no <Students>").arg(path));
        return nullptr;
    }
    return helper;
}

pugi::xml_node StudentRosterXmlHelper::studentsIn(const pugi::xml_document &doc)
{
    return doc.document_element().child("Students");
}

QHash<QString, QByteArray> StudentRosterXmlHelper::studentTexts(pugi::xml_node students)
{
    QHash<QString, QByteArray> texts;
    for (pugi::xml_node n : students.children("Student")) {
        const QString id = GlobalFunctions::getValueByTagName(QStringLiteral("ID"), n).toCaseFolded();
        // The first Student of an ID wins: after "A1", a later "a1" is skipped because both fold
        // to the same key.
        if (!texts.contains(id))
            texts.insert(id, GlobalFunctions::elementText(n));
    }
    return texts;
}

bool StudentRosterXmlHelper::save(QString *errorText)
{
    return GlobalFunctions::saveXmlDocument(m_path, m_xmlDoc, errorText);
}
