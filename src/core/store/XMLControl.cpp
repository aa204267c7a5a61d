/*
 * Hands out exam numbers from 1 to 9999 by keeping the last one given in ExamID.xml in the
 * application folder, a Config root with one ExamID child. getExamID reads that number, moves it
 * on by one, writes it back and returns it, or creates the file at 1 when there is none.
 * giveBackExamID steps the stored number back only while it still equals the number returned.
 * Nothing is cached in memory; every call reads the file afresh.
 */
#include "XMLControl.h"

#include "GlobalFunctions.h"
#include "platform/base/Log.h"
#include "platform/base/Singleton.h"

#include <pugixml.hpp>

namespace {
// Highest number handed out: getExamID wraps from it to 1, and giveBackExamID wraps from 1 back to
// it.
constexpr int kLastExamID = 9999;

// A document holding only the given number, used both for the first file and when the file is gone
// before an update.
pugi::xml_document examDocument(int number)
{
    pugi::xml_document doc;
    pugi::xml_node root = GlobalFunctions::createRoot(doc, "Config", false);
    GlobalFunctions::appendTextChild(root, "ExamID", QString::number(number));
    return doc;
}
} // namespace

XMLControl *XMLControl::sharedXMLUI()
{
    return Singleton<XMLControl>::instance();
}

XMLControl::XMLControl() : m_filePath(GlobalFunctions::pathInApplicationFolder(QStringLiteral("ExamID.xml"))) {}

bool XMLControl::createXmlFileAtPath(const QString &path, QString *errorText)
{
    return GlobalFunctions::saveXmlDocument(path, examDocument(1), errorText);
}

std::optional<int> XMLControl::getExamID(QString *errorText)
{
    if (!GlobalFunctions::fileExistsAtPath(m_filePath)) {
        if (!createXmlFileAtPath(m_filePath, errorText))
            return std::nullopt;
        // The new file already holds 1, so 1 is handed out without a second write.
        return 1;
    }
    pugi::xml_document doc;
    if (!GlobalFunctions::loadXmlFile(m_filePath, doc, errorText)) {
        PollixLog(QStringLiteral("no xmlDoc TovQuizXmlDatabase"));
        return std::nullopt;
    }
    const int last = GlobalFunctions::intValue(GlobalFunctions::getValueByTagName(QStringLiteral("ExamID"),
                                                                                  doc.document_element()));
    // Example: a stored 41 gives 42; a stored 9999, or anything above it, gives 1.
    const int next = last < kLastExamID ? last + 1 : 1;
    if (!updateExamID(next, errorText))
        return std::nullopt;
    return next;
}

bool XMLControl::giveBackExamID(int number, QString *errorText)
{
    pugi::xml_document doc;
    if (!GlobalFunctions::loadXmlFile(m_filePath, doc, errorText))
        return false;
    const int last = GlobalFunctions::intValue(GlobalFunctions::getValueByTagName(QStringLiteral("ExamID"),
                                                                                  doc.document_element()));
    // A later number has been handed out since, so the counter stays and the give-back still
    // counts as done.
    if (last != number)
        return true;
    // Stepping back makes the same number come out again: giving back 1 stores 9999, which the
    // next getExamID wraps to 1.
    return updateExamID(number > 1 ? number - 1 : kLastExamID, errorText);
}

bool XMLControl::updateExamID(int number, QString *errorText)
{
    // An empty path means no application folder was found, so fail with a reason rather than write
    // anywhere.
    if (m_filePath.isEmpty())
        return GlobalFunctions::failWith(errorText, QStringLiteral("no application folder"));
    if (!GlobalFunctions::fileExistsAtPath(m_filePath))
        return GlobalFunctions::saveXmlDocument(m_filePath, examDocument(number), errorText);
    pugi::xml_document doc;
    if (!GlobalFunctions::loadXmlFile(m_filePath, doc, errorText))
        return false;
    GlobalFunctions::setValue(QString::number(number), QStringLiteral("ExamID"), doc.document_element());
    return GlobalFunctions::saveXmlDocument(m_filePath, doc, errorText);
}
