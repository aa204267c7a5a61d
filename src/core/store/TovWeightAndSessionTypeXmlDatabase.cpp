/*
 * Keeps two kinds of record from one gradebook file: session types, and weight lists whose entries
 * each give a type a selected flag and a weight. The seven built-in types live only in memory, at
 * numbers 1..7 with position -1, ahead of the types read from the file. Session types must load
 * before weight lists, because each loaded entry is numbered through the type list. Renaming or
 * deleting a type rewrites the matching entries of every weight list in the same file write. The
 * write is refused when any element involved is no longer as the store read it, and memory changes
 * only after the write succeeds.
 */
#include "TovWeightAndSessionTypeXmlDatabase.h"

#include "platform/base/Log.h"
#include "platform/base/Singleton.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using GF = GlobalFunctions;

namespace {
const char kType[] = "Type";
const char kTypeName[] = "SessionTypeName";

// pugixml's child_value gives an empty string for a missing child, so a missing tag reads as "".
QString text(pugi::xml_node node, const char *tag)
{
    return GF::fromUtf8(node.child_value(tag));
}

// The weight is written with "%f", which keeps six decimals: 0.25 becomes "0.250000".
void appendEntry(pugi::xml_node sessionTypes, const SessionTypeInWeight &entry)
{
    pugi::xml_node type = sessionTypes.append_child(kType);
    GF::appendTextChild(type, "ISSelected", QString::number(entry.isSelect() ? 1 : 0));
    GF::appendTextChild(type, kTypeName, entry.sessionType());
    GF::appendTextChild(type, "Weight", QString::asprintf("%f", double(entry.weight())));
}

// Writes the four head fields by tag name; addWeightWithData uses it on a new element and
// updateWeightWithData on an existing one.
void writeHead(pugi::xml_node element, const WeightEntity &w)
{
    GF::setValue(w.title(), QStringLiteral("Title"), element);
    GF::setValue(w.className(), QStringLiteral("ClassName"), element);
    GF::setValue(w.subjectName(), QStringLiteral("SubjectName"), element);
    GF::setValue(w.teacherName(), QStringLiteral("TeacherName"), element);
}

// Each entry's "Type" in the list's "SessionTypes": rewritten when one of its name is there,
// appended otherwise. Types no entry names stay.
void writeEntries(pugi::xml_node element, const QList<SessionTypeInWeight> &entries)
{
    // A weight element without a SessionTypes child gets one, so no entry is lost for want of a
    // container.
    pugi::xml_node types = element.child("SessionTypes");
    if (!types)
        types = element.append_child("SessionTypes");
    for (const SessionTypeInWeight &entry : entries) {
        // The match is on the exact stored name; a name that differs only in case counts as
        // another type and is appended.
        pugi::xml_node type = types.find_child([&](pugi::xml_node t) {
            return std::string_view(t.name()) == kType && text(t, kTypeName) == entry.sessionType();
        });
        if (!type) {
            appendEntry(types, entry);
            continue;
        }
        // Only the flag and the weight change; the entry keeps the name it was matched by.
        GF::setValue(QString::number(entry.isSelect() ? 1 : 0), QStringLiteral("ISSelected"), type);
        GF::setValue(QString::asprintf("%f", double(entry.weight())), QStringLiteral("Weight"), type);
    }
}

// Every "Type" of every weight list in the document.
QList<pugi::xml_node> weightEntries(pugi::xml_node root)
{
    // Covers every SessionTypes child of each GradeWeight, not only the first, just as loadWeights
    // reads them.
    QList<pugi::xml_node> out;
    for (pugi::xml_node weight : root.child("GradeWeights").children("GradeWeight"))
        for (pugi::xml_node types : weight.children("SessionTypes"))
            for (pugi::xml_node type : types.children(kType))
                out << type;
    return out;
}
} // namespace

const QStringList &TovWeightAndSessionTypeXmlDatabase::builtInSessionTypes()
{
    // This order fixes the numbers that setTypes gives: Attendance is 1 and Participation is 7.
    static const QStringList names{QStringLiteral("Attendance"), QStringLiteral("Exam"),     QStringLiteral("Game"),
                                   QStringLiteral("Homework"),   QStringLiteral("Lab"),      QStringLiteral("Other"),
                                   QStringLiteral("Participation")};
    return names;
}

TovWeightAndSessionTypeXmlDatabase *TovWeightAndSessionTypeXmlDatabase::sharedUI()
{
    return Singleton<TovWeightAndSessionTypeXmlDatabase>::instance();
}

TovWeightAndSessionTypeXmlDatabase::TovWeightAndSessionTypeXmlDatabase()
    : GradebookXmlStore(QString::fromLatin1(kFileName), kRootName),
      m_weights{"GradeWeights", "GradeWeight", "Title", [](const WeightEntity &w) { return w.title(); },
                QStringLiteral("no such weight list")},
      m_types{"GradeSessionTypes", kType, kTypeName, [](const SessionTypeEntity &t) { return t.name(); },
              QStringLiteral("no such session type")}
{
    PollixLog(QStringLiteral("The session types and the weight lists are read from %1").arg(filePath()));
    // The built-ins are there even when the file cannot be read.
    setTypes({});
    // Types load first: loadWeights numbers each entry with sessionTypeNoByName, which needs the
    // type list in place.
    loadSessionTypes();
    loadWeights();
}

void TovWeightAndSessionTypeXmlDatabase::fillEmptyRoot(pugi::xml_node root) const
{
    // A new file starts with both empty containers, so later adds find them.
    root.append_child(m_weights.container);
    root.append_child(m_types.container);
}

bool TovWeightAndSessionTypeXmlDatabase::setTypes(const QList<SessionTypeEntity> &fileTypes, pugi::xml_node root)
{
    // A snapshot of the numbering, used to tell the caller whether this load changed it.
    const auto before = numbering(m_types);
    const int builtIns = int(builtInSessionTypes().size());
    // The file's types go to setLoaded with builtIns + 1, the number after the last built-in.
    setLoaded(
        m_types, fileTypes, [](const SessionTypeEntity &a, const SessionTypeEntity &b) { return a.name() < b.name(); },
        root, builtIns + 1);
    // Prepending in reverse keeps the built-ins in builtInSessionTypes() order at numbers 1..7.
    // Each of the three parallel lists gets its own entry, so their indexes stay aligned: position
    // -1 and no as-read text.
    for (int i = builtIns - 1; i >= 0; --i) {
        SessionTypeEntity type;
        type.setNo(i + 1);
        type.setName(builtInSessionTypes().at(i));
        m_types.list.prepend(type);
        m_types.positions.prepend(-1);
        m_types.asRead.prepend(QByteArray());
    }
    // With 7 built-ins and 2 types from the file, the list holds 9 entries and maxNo becomes 10.
    m_types.maxNo = int(m_types.list.size()) + 1;
    return numbering(m_types) != before;
}

bool TovWeightAndSessionTypeXmlDatabase::loadSessionTypes()
{
    pugi::xml_document doc;
    // An unreadable file returns before setTypes, so the type list stays as it was.
    if (!readDocument(doc))
        return false;
    QList<SessionTypeEntity> loaded;
    for (pugi::xml_node n : elementsOf(m_types, doc.document_element())) {
        SessionTypeEntity type;
        type.setName(text(n, kTypeName));
        loaded << type;
    }
    return setTypes(loaded, doc.document_element());
}

bool TovWeightAndSessionTypeXmlDatabase::loadWeights()
{
    pugi::xml_document doc;
    if (!readDocument(doc))
        return false;
    QList<WeightEntity> loaded;
    for (pugi::xml_node n : elementsOf(m_weights, doc.document_element())) {
        WeightEntity w;
        w.setTitle(text(n, "Title"));
        w.setClassName(text(n, "ClassName"));
        w.setSubjectName(text(n, "SubjectName"));
        w.setTeacherName(text(n, "TeacherName"));
        for (pugi::xml_node types : n.children("SessionTypes")) {
            for (pugi::xml_node t : types.children(kType)) {
                SessionTypeInWeight entry;
                entry.setIsSelect(GF::boolValue(text(t, "ISSelected")));
                entry.setSessionType(text(t, kTypeName));
                // A type name that the type list lacks gives -1 here.
                entry.setSessionTypeNo(sessionTypeNoByName(entry.sessionType()));
                entry.setWeight(GF::floatValue(text(t, "Weight")));
                w.sessionTypesInWeight() << entry;
            }
        }
        // The sort is stable, so entries with equal names keep their file order.
        std::stable_sort(w.sessionTypesInWeight().begin(), w.sessionTypesInWeight().end(),
                         [](const SessionTypeInWeight &a, const SessionTypeInWeight &b) {
                             return a.sessionType() < b.sessionType();
                         });
        loaded << w;
    }
    const bool changed = setLoaded(
        m_weights, loaded, [](const WeightEntity &a, const WeightEntity &b) { return a.title() < b.title(); },
        doc.document_element());
    // maxNo is the number of lists loaded plus one: three weight lists give 4.
    m_weights.maxNo = int(loaded.size()) + 1;
    return changed;
}

std::optional<WeightEntity> TovWeightAndSessionTypeXmlDatabase::weightByNo(int no) const
{
    const qsizetype i = m_weights.indexOfNo(no);
    if (i < 0)
        return std::nullopt;
    return m_weights.list.at(i);
}

// Ignores case and gives 0 when no title matches, whereas existWeightWithName compares exactly.
int TovWeightAndSessionTypeXmlDatabase::weightNoByTitle(const QString &title) const
{
    for (const WeightEntity &w : m_weights.list)
        if (w.title().compare(title, Qt::CaseInsensitive) == 0)
            return w.no();
    return 0;
}

bool TovWeightAndSessionTypeXmlDatabase::existWeightWithName(const QString &title) const
{
    return std::any_of(m_weights.list.begin(), m_weights.list.end(),
                       [&](const WeightEntity &w) { return w.title() == title; });
}

std::optional<QList<SessionTypeInWeight>> TovWeightAndSessionTypeXmlDatabase::sessionTypeListInWeightWithNo(int no) const
{
    const qsizetype i = m_weights.indexOfNo(no);
    if (i < 0)
        return std::nullopt;
    return m_weights.list.at(i).sessionTypesInWeight();
}

// Looks the type up by number, so the entry is written with the list's current spelling; an
// unknown number keeps the entry's own name.
QString TovWeightAndSessionTypeXmlDatabase::storedTypeName(const SessionTypeInWeight &entry) const
{
    const qsizetype i = m_types.indexOfNo(entry.sessionTypeNo());
    return i < 0 ? entry.sessionType() : m_types.list.at(i).name();
}

int TovWeightAndSessionTypeXmlDatabase::addWeightWithData(WeightEntity &weight, QString *errorText)
{
    // An empty weight list is refused before anything is written, with -1 as the failure value,
    // the same as addRecord's.
    if (weight.sessionTypesInWeight().isEmpty()) {
        GF::failWith(errorText, QStringLiteral("the weight list has no session types"));
        return -1;
    }
    // The names are normalised in the caller's object, so the caller sees the stored names
    // afterwards.
    for (SessionTypeInWeight &entry : weight.sessionTypesInWeight())
        entry.setSessionType(storedTypeName(entry));
    return addRecord(
        m_weights, weight,
        [&](pugi::xml_node element) {
            writeHead(element, weight);
            writeEntries(element, weight.sessionTypesInWeight());
        },
        errorText);
}

bool TovWeightAndSessionTypeXmlDatabase::updateWeightWithData(const WeightEntity &data, QString *errorText)
{
    // A copy is normalised and data is left alone; memory takes the copy only once editRecord
    // reports an index.
    WeightEntity stored = data;
    for (SessionTypeInWeight &entry : stored.sessionTypesInWeight())
        entry.setSessionType(storedTypeName(entry));
    const qsizetype i = editRecord(
        m_weights, data.no(),
        [&](pugi::xml_node element, QString *) {
            writeHead(element, stored);
            writeEntries(element, stored.sessionTypesInWeight());
            return true;
        },
        errorText);
    // A negative index means nothing was written, and the list keeps its old entry.
    if (i < 0)
        return false;
    m_weights.list[i] = stored;
    return true;
}

bool TovWeightAndSessionTypeXmlDatabase::deleteWeightWithNo(int no, QString *errorText)
{
    return deleteRecord(m_weights, no, errorText);
}

bool TovWeightAndSessionTypeXmlDatabase::deleteWeightWithData(const WeightEntity *weight, QString *errorText)
{
    // A null pointer fails without touching the file.
    if (!weight)
        return GF::failWith(errorText, QStringLiteral("no weight list"));
    return deleteWeightWithNo(weight->no(), errorText);
}

bool TovWeightAndSessionTypeXmlDatabase::deleteWeightByTeacherName(const QString &name, QString *errorText)
{
    // Deletes every weight list whose TeacherName element equals name, through the shared helper;
    // the subject and class variants differ only in the tag.
    return deleteRecordsWhere(m_weights, "TeacherName", name, errorText);
}

bool TovWeightAndSessionTypeXmlDatabase::deleteWeightBySubjectName(const QString &name, QString *errorText)
{
    return deleteRecordsWhere(m_weights, "SubjectName", name, errorText);
}

bool TovWeightAndSessionTypeXmlDatabase::deleteWeightByClassName(const QString &name, QString *errorText)
{
    return deleteRecordsWhere(m_weights, "ClassName", name, errorText);
}

bool TovWeightAndSessionTypeXmlDatabase::existSessionTypeInWeightWithNo(int sessionTypeNo) const
{
    // The name is looked up by number; only selected entries count, and they are compared with it
    // ignoring case.
    const QString name = sessionTypeNameByNo(sessionTypeNo);
    for (const WeightEntity &w : m_weights.list)
        for (const SessionTypeInWeight &entry : w.sessionTypesInWeight())
            if (entry.isSelect() && entry.sessionType().compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

std::optional<SessionTypeEntity> TovWeightAndSessionTypeXmlDatabase::sessionTypeByNo(int no) const
{
    const qsizetype i = m_types.indexOfNo(no);
    if (i < 0)
        return std::nullopt;
    return m_types.list.at(i);
}

QString TovWeightAndSessionTypeXmlDatabase::sessionTypeNameByNo(int no) const
{
    const qsizetype i = m_types.indexOfNo(no);
    return i < 0 ? QString() : m_types.list.at(i).name();
}

int TovWeightAndSessionTypeXmlDatabase::sessionTypeNoByName(const QString &name) const
{
    // Ignores case, so "exam" finds the built-in "Exam"; gives -1 when there is none.
    for (const SessionTypeEntity &t : m_types.list)
        if (t.name().compare(name, Qt::CaseInsensitive) == 0)
            return t.no();
    return -1;
}

int TovWeightAndSessionTypeXmlDatabase::addSessionTypeWithData(SessionTypeEntity &type, QString *errorText)
{
    // A name already present, in any case, is not added again: the caller gets the existing number
    // and nothing is written.
    const int existing = sessionTypeNoByName(type.name());
    if (existing >= 0) {
        type.setNo(existing);
        return existing;
    }
    if (addRecord(
            m_types, type, [&](pugi::xml_node element) { GF::appendTextChild(element, kTypeName, type.name()); },
            errorText) < 0)
        return -1;
    // The stored lists gain the type when they are next saved.
    for (WeightEntity &w : m_weights.list) {
        // The entry keeps SessionTypeInWeight's default flag and weight; each weight list in
        // memory gets one.
        SessionTypeInWeight entry;
        entry.setSessionType(type.name());
        entry.setSessionTypeNo(type.no());
        w.sessionTypesInWeight() << entry;
    }
    return type.no();
}

bool TovWeightAndSessionTypeXmlDatabase::updateSessionTypeWithData(const SessionTypeEntity &data, QString *errorText)
{
    return updateSessionTypesWithData({data}, errorText);
}

bool TovWeightAndSessionTypeXmlDatabase::updateSessionTypesWithData(const QList<SessionTypeEntity> &renames,
                                                                    QString *errorText)
{
    // Old name -> new name, for the types whose name really changes.
    QHash<QString, QString> newNameOf;
    QList<QPair<qsizetype, QString>> changes;
    QStringList finalNames;
    // Starts from every current name, so the uniqueness check below also covers the types that are
    // not renamed.
    for (const SessionTypeEntity &t : m_types.list)
        finalNames << t.name();
    for (const SessionTypeEntity &r : renames) {
        const qsizetype i = m_types.indexOfNo(r.no());
        // One unknown number fails the whole batch before anything is written.
        if (i < 0)
            return GF::failWith(errorText, m_types.missingText);
        const QString &old = m_types.list.at(i).name();
        // Unchanged names are skipped, so a built-in may appear in renames as long as its name
        // stays the same.
        if (old == r.name())
            continue;
        // Position -1 marks a built-in, which has no element in the file.
        if (m_types.positions.at(i) < 0)
            return GF::failWith(errorText, QStringLiteral("a built-in session type cannot be renamed"));
        if (r.name().isEmpty())
            return GF::failWith(errorText, QStringLiteral("The Session Type should not be empty."));
        newNameOf.insert(old, r.name());
        changes.append({i, r.name()});
        finalNames[i] = r.name();
    }
    if (changes.isEmpty())
        return true;
    // The check is case-folded, so renaming "Quiz" to "test" while "Test" exists fails; swapping
    // two names passes, because the final names stay distinct.
    QSet<QString> seen;
    for (const QString &name : finalNames) {
        if (seen.contains(name.toCaseFolded()))
            return GF::failWith(errorText, QStringLiteral("The Session Type already exists."));
        seen.insert(name.toCaseFolded());
    }
    QList<QPair<int, QByteArray>> typesWritten, weightsWritten;
    if (!changeFile(
            [&](pugi::xml_node root, QString *why) {
                for (const auto &[i, name] : changes) {
                    // elementAsRead fails, giving the reason in why, when the type's element is no
                    // longer as read, and the whole write is abandoned.
                    pugi::xml_node element = elementAsRead(m_types, root, i, why);
                    if (!element)
                        return false;
                    GF::setValue(name, QString::fromLatin1(kTypeName), element);
                    // The element's new text is kept by file position, to become its as-read
                    // snapshot once the write succeeds.
                    typesWritten.append({m_types.positions.at(i), GF::elementText(element)});
                }
                // Each entry is renamed once, from its old name: swapped names stay apart.
                QList<pugi::xml_node> touched;
                // The lookup uses the name read from the file, so a swap of A and B turns A into B
                // without turning it back.
                for (pugi::xml_node entry : weightEntries(root)) {
                    const auto hit = newNameOf.constFind(text(entry, kTypeName));
                    if (hit == newNameOf.constEnd())
                        continue;
                    // Each weight list that holds a renamed entry is checked once against its
                    // as-read text before any of its entries change.
                    if (!touchWeight(entry, touched, why))
                        return false;
                    GF::setValue(*hit, QString::fromLatin1(kTypeName), entry);
                }
                for (const pugi::xml_node &weight : touched)
                    weightsWritten.append({positionOf(weight), GF::elementText(weight)});
                return true;
            },
            errorText))
        return false;
    // Memory changes only after changeFile has written the file; if it fails, every list stays as
    // it was.
    for (const auto &[i, name] : changes)
        m_types.list[i].setName(name);
    // Recording the written text keeps the store's own write from looking like another program's
    // change the next time.
    for (const auto &[position, written] : std::as_const(typesWritten))
        noteWritten(m_types, position, written);
    for (const auto &[position, written] : std::as_const(weightsWritten))
        noteWritten(m_weights, position, written);
    // An exact-name lookup on the entries in memory, mirroring the rename in the file.
    for (WeightEntity &w : m_weights.list) {
        for (SessionTypeInWeight &entry : w.sessionTypesInWeight()) {
            const auto hit = newNameOf.constFind(entry.sessionType());
            if (hit != newNameOf.constEnd())
                entry.setSessionType(*hit);
        }
    }
    return true;
}

bool TovWeightAndSessionTypeXmlDatabase::touchWeight(pugi::xml_node entry, QList<pugi::xml_node> &touched, QString *why) const
{
    // Type, then SessionTypes, then GradeWeight.
    const pugi::xml_node weight = entry.parent().parent();
    if (touched.contains(weight))
        return true;
    // Fails when the weight element differs from what the store last read or wrote.
    if (!asRead(m_weights, weight, why))
        return false;
    touched << weight;
    return true;
}

bool TovWeightAndSessionTypeXmlDatabase::deleteSessionTypeWithNo(int no, QString *errorText)
{
    const qsizetype i = m_types.indexOfNo(no);
    if (i < 0)
        return GF::failWith(errorText, m_types.missingText);
    const QString name = m_types.list.at(i).name();
    // A built-in has no element in the file to delete.
    if (m_types.positions.at(i) < 0)
        return GF::failWith(errorText, QStringLiteral("a built-in session type cannot be deleted"));
    PollixLog(QStringLiteral("The session type \"%1\" is being deleted from %2").arg(name, filePath()));
    QList<QPair<int, QByteArray>> weightsWritten;
    // Passed to deleteRecord, so the type's element and its entries in every weight list go in a
    // single write.
    const auto dropEntries = [&](pugi::xml_node root, QString *why) {
        QList<pugi::xml_node> touched;
        for (pugi::xml_node entry : weightEntries(root)) {
            // An exact name match, unlike the lookups by name that ignore case.
            if (text(entry, kTypeName) != name)
                continue;
            if (!touchWeight(entry, touched, why))
                return false;
            entry.parent().remove_child(entry);
        }
        // Positions as the file is written: the type's own element is no weight list's sibling.
        for (const pugi::xml_node &weight : touched)
            weightsWritten.append({positionOf(weight), GF::elementText(weight)});
        return true;
    };
    // On failure, nothing in memory changes.
    if (!deleteRecord(m_types, no, errorText, dropEntries))
        return false;
    for (const auto &[position, written] : std::as_const(weightsWritten))
        noteWritten(m_weights, position, written);
    // Entries leave memory only after the file has lost them, matched by the same exact name.
    for (WeightEntity &w : m_weights.list)
        w.sessionTypesInWeight().removeIf([&](const SessionTypeInWeight &e) { return e.sessionType() == name; });
    return true;
}
