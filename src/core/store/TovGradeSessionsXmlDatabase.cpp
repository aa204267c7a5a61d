/*
 * Keeps the course grades of a gradebook XML file. Each "CourseGrade" element holds a period,
 * class, subject and teacher, plus a "Details" list with one mark and letter per student. Loading
 * numbers every element in file order, gathers the distinct periods and names, and lists only the
 * elements that have Details. Two grades are the same when sameKey says so: names and period title
 * match ignoring case, and dates match exactly. Writers change the file through changeFile first
 * and the in-memory lists only after it succeeded, while getStudentGradeByPeriod and isStored read
 * the file itself rather than the loaded list.
 */
#include "TovGradeSessionsXmlDatabase.h"

#include "core/store/GlobalFunctions.h"
#include "platform/base/Singleton.h"

#include <algorithm>
#include <cmath>

using GF = GlobalFunctions;

namespace {
// The element name of one course grade, directly under the root.
const char kGrade[] = "CourseGrade";

QString text(pugi::xml_node node, const char *tag)
{
    return GF::fromUtf8(node.child_value(tag));
}

bool sameText(const QString &a, const QString &b)
{
    // Equality that ignores case: "Math" and "MATH" are the same text.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

PeriodEntity periodOf(pugi::xml_node grade)
{
    // A grade without a Period element gets an empty title and empty dates, since pugixml gives a
    // null node whose child values are "".
    const pugi::xml_node period = grade.child("Period");
    PeriodEntity p;
    p.setTitle(text(period, "PeriodTitle"));
    p.setDateFrom(text(period, "PeriodFrom"));
    p.setDateTo(text(period, "PeriodTo"));
    return p;
}

// The head of a course grade as stored (no details).
CourseGradeEntity headOf(pugi::xml_node grade)
{
    CourseGradeEntity g;
    g.setPeriod(periodOf(grade));
    g.setClassName(text(grade, "ClassName"));
    g.setSubjectName(text(grade, "SubjectName"));
    g.setTeacherName(text(grade, "TeacherName"));
    return g;
}

QList<CourseGradeDetail> detailsOf(pugi::xml_node details)
{
    QList<CourseGradeDetail> out;
    // Details are read in file order, which isStored relies on when it compares them pair by pair.
    for (pugi::xml_node d : details.children("Detail")) {
        CourseGradeDetail detail;
        detail.setStudentID(text(d, "StudentID"));
        detail.setStudentName(text(d, "StudentName"));
        detail.setMark(GF::floatValue(text(d, "Point")));
        detail.setLetterGrade(text(d, "LetterGrade"));
        out << detail;
    }
    return out;
}

void appendGrade(pugi::xml_node root, const CourseGradeEntity &g)
{
    // The new element goes after every existing one; updateCourseGradeSession uses this too, so an
    // updated grade moves to the end of the file.
    pugi::xml_node element = root.append_child(kGrade);
    pugi::xml_node period = element.append_child("Period");
    GF::appendTextChild(period, "PeriodTitle", g.period().title());
    GF::appendTextChild(period, "PeriodFrom", g.period().dateFrom());
    GF::appendTextChild(period, "PeriodTo", g.period().dateTo());
    GF::appendTextChild(element, "ClassName", g.className());
    GF::appendTextChild(element, "SubjectName", g.subjectName());
    GF::appendTextChild(element, "TeacherName", g.teacherName());
    pugi::xml_node details = element.append_child("Details");
    for (const CourseGradeDetail &d : g.allGradeDetails()) {
        pugi::xml_node detail = details.append_child("Detail");
        GF::appendTextChild(detail, "StudentID", d.studentID());
        GF::appendTextChild(detail, "StudentName", d.studentName());
        // Marks are written through markText, so the file holds them with five decimals.
        GF::appendTextChild(detail, "Point", TovGradeSessionsXmlDatabase::markText(d.mark()));
        GF::appendTextChild(detail, "LetterGrade", d.letterGrade());
    }
}

bool samePeriod(const PeriodEntity &a, const PeriodEntity &b)
{
    // An exact comparison, case included, unlike sameKey and the period check made while loading.
    return a.title() == b.title() && a.dateFrom() == b.dateFrom() && a.dateTo() == b.dateTo();
}

void addName(QStringList &list, const QString &name)
{
    // Duplicates are dropped only on an exact match, so "Math" and "math" are both listed.
    if (!list.contains(name))
        list << name;
}
} // namespace

TovGradeSessionsXmlDatabase *TovGradeSessionsXmlDatabase::sharedUI()
{
    return Singleton<TovGradeSessionsXmlDatabase>::instance();
}

TovGradeSessionsXmlDatabase::TovGradeSessionsXmlDatabase()
    : GradebookXmlStore(QString::fromLatin1(kFileName), kRootName)
{
    loadGradeSessionList();
}

QString TovGradeSessionsXmlDatabase::markText(float mark)
{
    // Five decimals, with a NaN or infinite mark written as 0.0: 87.5 gives "87.50000", and NaN
    // gives "0.00000".
    return QString::asprintf("%.5f", std::isfinite(mark) ? double(mark) : 0.0);
}

bool TovGradeSessionsXmlDatabase::sameKey(const CourseGradeEntity &a, const CourseGradeEntity &b)
{
    // Names and the period title are matched ignoring case, the dates exactly: "Math" and "math"
    // with equal dates are one grade, while the same period with another end date is a different
    // one.
    return sameText(a.className(), b.className()) && sameText(a.subjectName(), b.subjectName()) &&
           sameText(a.teacherName(), b.teacherName()) && sameText(a.period().title(), b.period().title()) &&
           a.period().dateFrom() == b.period().dateFrom() && a.period().dateTo() == b.period().dateTo();
}

void TovGradeSessionsXmlDatabase::noteNames(const CourseGradeEntity &grade)
{
    addName(m_classList, grade.className());
    addName(m_subjectList, grade.subjectName());
    addName(m_teacherList, grade.teacherName());
}

void TovGradeSessionsXmlDatabase::loadGradeSessionList()
{
    pugi::xml_document doc;
    // When readDocument fails, the method returns before anything is cleared, so the lists loaded
    // last stay.
    if (!readDocument(doc))
        return;
    m_maxNo = 1;
    m_courseGradeList.clear();
    m_periodList.clear();
    m_classList.clear();
    m_subjectList.clear();
    m_teacherList.clear();
    // k counts every element, listed or not, so a grade's number is its place in the file: if
    // elements 1 and 3 have Details and 2 does not, the list holds numbers 1 and 3 and m_maxNo
    // ends at 4.
    int k = 0;
    for (pugi::xml_node element : doc.document_element().children(kGrade)) {
        ++k;
        CourseGradeEntity grade = headOf(element);
        grade.setNo(k);
        // Periods are gathered from every element, even one skipped below for lacking Details, and
        // this match ignores case in the title and the dates.
        const bool known = std::any_of(m_periodList.begin(), m_periodList.end(), [&](const PeriodEntity &p) {
            return sameText(p.title(), grade.period().title()) && sameText(p.dateFrom(), grade.period().dateFrom()) &&
                   sameText(p.dateTo(), grade.period().dateTo());
        });
        if (!known)
            m_periodList << grade.period();
        noteNames(grade);
        const pugi::xml_node details = element.child("Details");
        // An element without Details still adds its period and names, but it is not listed.
        if (!details)
            continue;
        grade.setAllGradeDetails(detailsOf(details));
        m_courseGradeList << grade;
        m_maxNo = k + 1;
    }
}

bool TovGradeSessionsXmlDatabase::existCourseGrade(const CourseGradeEntity &grade) const
{
    return std::any_of(m_courseGradeList.begin(), m_courseGradeList.end(),
                       [&](const CourseGradeEntity &g) { return sameKey(g, grade); });
}

bool TovGradeSessionsXmlDatabase::addCourseGradeSession(CourseGradeEntity &grade, QString *errorText)
{
    // The file is written first, and the number and lists change only once changeFile succeeded.
    // Nothing here looks for a grade of the same key; existCourseGrade answers that over the
    // listed grades.
    if (!changeFile(
            [&](pugi::xml_node root, QString *) {
                appendGrade(root, grade);
                return true;
            },
            errorText))
        return false;
    grade.setNo(m_maxNo++);
    m_courseGradeList << grade;
    if (!std::any_of(m_periodList.begin(), m_periodList.end(),
                     [&](const PeriodEntity &p) { return samePeriod(p, grade.period()); }))
        m_periodList << grade.period();
    noteNames(grade);
    return true;
}

bool TovGradeSessionsXmlDatabase::updateCourseGradeSession(CourseGradeEntity &grade, QString *errorText)
{
    if (!fileThereOrUnanswered())
        return GF::failWith(errorText, QStringLiteral("there are no course grades"));
    if (!changeFile(
            [&](pugi::xml_node root, QString *why) {
                // Only the first element of the same key is replaced; returning false with a
                // reason makes changeFile fail with that text.
                for (pugi::xml_node element : root.children(kGrade)) {
                    if (sameKey(headOf(element), grade)) {
                        root.remove_child(element);
                        appendGrade(root, grade);
                        return true;
                    }
                }
                *why = QStringLiteral("the course grade is not in the file");
                return false;
            },
            errorText))
        return false;
    const auto old = std::find_if(m_courseGradeList.begin(), m_courseGradeList.end(),
                                  [&](const CourseGradeEntity &g) { return sameKey(g, grade); });
    if (old == m_courseGradeList.end()) {
        // The file held it without details: from now on it is listed.
        grade.setNo(m_maxNo++);
        m_courseGradeList << grade;
    } else {
        // The updated grade keeps the number it was listed under.
        grade.setNo(old->no());
        *old = grade;
    }
    noteNames(grade);
    return true;
}

bool TovGradeSessionsXmlDatabase::deleteStudentGradeByPeriod(const QString &periodTitle, const QString &subject,
                                                             const QString &className, const QString &teacherName,
                                                             QString *errorText)
{
    const auto matches = [&](const CourseGradeEntity &g) {
        // Periods are matched through unique_title while ignoring case, the same way periodByTitle
        // matches them.
        return sameText(g.period().unique_title(), periodTitle) && sameText(g.subjectName(), subject) &&
               sameText(g.className(), className) && sameText(g.teacherName(), teacherName);
    };
    if (!fileThereOrUnanswered())
        return GF::failWith(errorText, QString());
    // Nothing to remove leaves the file untouched and no reason.
    QString why;
    const bool written = changeFile(
        [&](pugi::xml_node root, QString *) {
            // Elements are collected first and removed after the walk, so removal never disturbs
            // the loop over root's children.
            QList<pugi::xml_node> doomed;
            for (pugi::xml_node element : root.children(kGrade))
                if (matches(headOf(element)))
                    doomed << element;
            for (const pugi::xml_node &element : doomed)
                root.remove_child(element);
            // When nothing matched, returning false makes written false, and the method fails.
            return !doomed.isEmpty();
        },
        &why);
    if (!written)
        return GF::failWith(errorText, why);
    // The whole file is read again, which renumbers every grade and rebuilds the period and name
    // lists from what is left.
    loadGradeSessionList();
    return true;
}

std::optional<PeriodEntity> TovGradeSessionsXmlDatabase::periodByTitle(const QString &label) const
{
    // Returns the first period whose unique_title matches while ignoring case, in the order
    // periods were first met at load or add.
    for (const PeriodEntity &p : m_periodList)
        if (sameText(p.unique_title(), label))
            return p;
    return std::nullopt;
}

QList<CourseGradeEntity> TovGradeSessionsXmlDatabase::getStudentGradeByPeriod(const QString &periodTitle,
                                                                             const QString &subject) const
{
    QList<CourseGradeEntity> out;
    pugi::xml_document doc;
    // A missing or unreadable file gives an empty list without a reason; the grades come from the
    // file, so they carry no numbers.
    if (!GF::fileExistsAtPath(filePath()) || !GF::loadXmlFile(filePath(), doc))
        return out;
    for (pugi::xml_node element : doc.document_element().children(kGrade)) {
        CourseGradeEntity grade = headOf(element);
        const pugi::xml_node details = element.child("Details");
        // The subject compares exactly, case included, while the period ignores case; elements
        // without Details are skipped, as in loading.
        if (grade.subjectName() != subject || !sameText(grade.period().unique_title(), periodTitle) || !details)
            continue;
        grade.setAllGradeDetails(detailsOf(details));
        out << grade;
    }
    return out;
}

bool TovGradeSessionsXmlDatabase::isStored(const CourseGradeEntity &grade, QString *errorText) const
{
    pugi::xml_document doc;
    if (!fileThereOrUnanswered())
        return GF::failWith(errorText, QStringLiteral("%1 is missing").arg(filePath()));
    if (!GF::loadXmlFile(filePath(), doc, errorText))
        return false;
    // Every element of the same key is tried, and the first one whose details match in order makes
    // the answer true.
    for (pugi::xml_node element : doc.document_element().children(kGrade)) {
        if (!sameKey(headOf(element), grade))
            continue;
        // A missing Details element gives an empty list, so a grade with no details matches an
        // element that has none.
        const QList<CourseGradeDetail> stored = detailsOf(element.child("Details"));
        const QList<CourseGradeDetail> &wanted = grade.allGradeDetails();
        // Marks as the file writes them: five decimals.
        const bool same = stored.size() == wanted.size() &&
                          std::equal(stored.begin(), stored.end(), wanted.begin(),
                                     [](const CourseGradeDetail &a, const CourseGradeDetail &b) {
                                         // Comparing markText of both sides turns a wanted
                                         // 87.123456 and a stored "87.12346", read back as a
                                         // float, into the same "87.12346".
                                         return a.studentID() == b.studentID() && a.studentName() == b.studentName() &&
                                                markText(a.mark()) == markText(b.mark()) &&
                                                a.letterGrade() == b.letterGrade();
                                     });
        if (same)
            return true;
    }
    // Reached when no element has the key, or none of them holds the same details.
    return GF::failWith(errorText, QStringLiteral("%1 does not hold the course grade as it was saved").arg(filePath()));
}
