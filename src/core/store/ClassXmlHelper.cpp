/*
 * Loads a class file into a pugixml document, keeps its path and its <Students> element for later
 * edits, and writes the whole document back to that path on save.
 */
#include "ClassXmlHelper.h"

#include "GlobalFunctions.h"
#include "platform/base/Log.h"

std::unique_ptr<ClassXmlHelper> ClassXmlHelper::initWithXmlPath(const QString &path, QString *errorText)
{
    std::unique_ptr<ClassXmlHelper> helper(new ClassXmlHelper);
    QString error;
    if (!GlobalFunctions::loadXmlFile(path, helper->m_xmlDoc, &error)) {
        PollixLog(QStringLiteral("Failed to load Xml file because of %1").arg(error));
        // On a load failure it logs, fills errorText and returns no helper.
        GlobalFunctions::failWith(errorText, error);
        return nullptr;
    }
    helper->m_path = path;
    pugi::xml_node root = helper->m_xmlDoc.document_element();
    helper->m_studentsElem = root.child("Students");
    if (!helper->m_studentsElem) {
        PollixLog(QStringLiteral("<%1> not found").arg(QStringLiteral("Students")));
        // A missing <Students> is added in memory only; the file gains it when save is called.
        helper->m_studentsElem = root.append_child("Students");
    }
    return helper;
}

bool ClassXmlHelper::save(QString *errorText)
{
    return GlobalFunctions::saveXmlDocument(m_path, m_xmlDoc, errorText);
}
