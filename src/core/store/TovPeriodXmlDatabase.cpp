/*
 * Keeps the grading periods in an XML store, each as a "Period" element with "Name", "PeriodFrom"
 * and "PeriodTo" children, and serves them from one shared instance. The constructor loads the
 * file into the m_periods table, sorted by title. Lookups read that in-memory list. Adds, edits
 * and deletes go through the GradebookXmlStore helpers: the element is written first, and the list
 * follows the element.
 */
#include "TovPeriodXmlDatabase.h"

#include "platform/base/Singleton.h"

using GF = GlobalFunctions;

namespace {
// The one writer of a period's children, used by both add and update, so a new element and an
// edited element have the same shape.
void writeFields(pugi::xml_node element, const PeriodEntity &p)
{
    GF::setValue(p.title(), QStringLiteral("Name"), element);
    GF::setValue(p.dateFrom(), QStringLiteral("PeriodFrom"), element);
    GF::setValue(p.dateTo(), QStringLiteral("PeriodTo"), element);
}
} // namespace

TovPeriodXmlDatabase *TovPeriodXmlDatabase::sharedUI()
{
    return Singleton<TovPeriodXmlDatabase>::instance();
}

TovPeriodXmlDatabase::TovPeriodXmlDatabase()
    : GradebookXmlStore(QString::fromLatin1(kFileName), kRootName),
      m_periods{nullptr, "Period", "Name", [](const PeriodEntity &p) { return p.title(); },
                QStringLiteral("no such grading period")}
{
    // The result of the load is dropped here, so construction never fails on an unreadable file.
    loadPeriods();
}

bool TovPeriodXmlDatabase::loadPeriods()
{
    pugi::xml_document doc;
    if (!readDocument(doc))
        return false;
    QList<PeriodEntity> loaded;
    for (pugi::xml_node n : elementsOf(m_periods, doc.document_element())) {
        PeriodEntity p;
        p.setTitle(GF::getValueByTagName(QStringLiteral("Name"), n));
        p.setDateFrom(GF::getValueByTagName(QStringLiteral("PeriodFrom"), n));
        p.setDateTo(GF::getValueByTagName(QStringLiteral("PeriodTo"), n));
        loaded << p;
    }
    // Sorts the loaded periods by title, case-sensitively, and reports whether the table changed.
    const bool changed = setLoaded(
        m_periods, loaded, [](const PeriodEntity &a, const PeriodEntity &b) { return a.title() < b.title(); },
        doc.document_element());
    // With three periods loaded, maxNo becomes 4. An empty file leaves maxNo as it was.
    if (!loaded.isEmpty())
        m_periods.maxNo = int(loaded.size()) + 1;
    return changed;
}

std::optional<PeriodEntity> TovPeriodXmlDatabase::periodByNo(int no) const
{
    const qsizetype i = m_periods.indexOfNo(no);
    if (i < 0)
        return std::nullopt;
    return m_periods.list.at(i);
}

std::optional<PeriodEntity> TovPeriodXmlDatabase::periodByTitle(const QString &title) const
{
    // The first title that matches without regard to case wins, so "term 1" finds "Term 1".
    for (const PeriodEntity &p : m_periods.list)
        if (p.title().compare(title, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

int TovPeriodXmlDatabase::addWithData(PeriodEntity &period, QString *errorText)
{
    return addRecord(m_periods, period, [&](pugi::xml_node element) { writeFields(element, period); }, errorText);
}

bool TovPeriodXmlDatabase::updateWithData(const PeriodEntity &data, QString *errorText)
{
    const qsizetype i = editRecord(
        m_periods, data.no(),
        [&](pugi::xml_node element, QString *) {
            writeFields(element, data);
            return true;
        },
        errorText);
    // editRecord gives a negative index when no element was written; the in-memory entry is
    // replaced only after the file element is.
    if (i < 0)
        return false;
    m_periods.list[i] = data;
    return true;
}

bool TovPeriodXmlDatabase::deleteWithNo(int no, QString *errorText)
{
    return deleteRecord(m_periods, no, errorText);
}

bool TovPeriodXmlDatabase::deleteWithData(const PeriodEntity *period, QString *errorText)
{
    // A null pointer fails with its own message and never reaches deleteWithNo.
    if (!period)
        return GF::failWith(errorText, QStringLiteral("no grading period"));
    return deleteWithNo(period->no(), errorText);
}
