/*
 * Builds the report window's list of stored sessions and the choices around it. rows turns each
 * index entry into a ReportTable1Element through fromResult, keeps those the Filter passes and
 * orders them newest first. titles, activityNames, kinds and builtInSessionTypes fill the filter
 * choices, and defaultDateRange picks the dates a list opens with. buttonsFor, doubleClickEdits,
 * pointsOnlyRefusal and mayMerge judge the selected rows. Several of these compare a row's
 * activity name with the name DataManager gives for a stored code, the same call fromResult used
 * to set that name.
 */
#include "ReportSessionList.h"

#include "core/base/ActivityCodes.h"
#include "core/engine/ActivityRules.h"
#include "core/reports/SessionMerge.h"
#include "core/store/DataManager.h"
#include "core/store/GlobalFunctions.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

namespace {
QString activityName(int storedCode)
{
    return DataManager::getActModeNameByActModeNo(storedCode);
}

// A null filter passes nothing, while an empty but non-null one matches only an empty value. The
// localized all-text and the literal "All" both match every value.
bool matches(const QString &filter, const QString &value)
{
    if (filter.isNull())
        return false;
    return filter == GlobalFunctions::allText() || filter == QLatin1String("All") || filter == value;
}
} // namespace

// Every text field must match before dates are looked at. A row whose day is invalid then passes
// whatever the range, and an invalid from or to leaves that side of the range open.
bool ReportSessionList::Filter::passes(const ReportTable1Element &row) const
{
    if (!matches(title, row.testTitle()) || !matches(activity, row.activityMode()) || !matches(type, row.type())
        || !matches(subject, row.subjectName()) || !matches(className, row.className())
        || !matches(teacher, row.teacherName()) || !matches(kind, row.flagStr()))
        return false;
    if (!row.day().isValid())
        return true;
    return !(from.isValid() && row.day() < from) && !(to.isValid() && row.day() > to);
}

// With a null filter every entry is listed.
QList<ReportTable1Element> ReportSessionList::rows(const QList<TovSessionXmlParsedResult> &index, const Filter *filter)
{
    QList<ReportTable1Element> passed;
    passed.reserve(index.size());
    // Sorted by their keys alone: a row is large, and 10,000 moved about took most of the time.
    struct Key
    {
        qint64 day;
        int msecs;
        qsizetype at;
    };
    // at is the row's place in passed, so once the keys are sorted each row is moved exactly once
    // into out.
    std::vector<Key> keys;
    keys.reserve(size_t(index.size()));
    for (const TovSessionXmlParsedResult &entry : index) {
        ReportTable1Element row = ReportTable1Element::fromResult(entry);
        if (filter && !filter->passes(row))
            continue;
        // A row without a day goes after every dated one.
        keys.push_back({row.day().isValid() ? row.day().toJulianDay() : std::numeric_limits<qint64>::min(),
                        row.time().msecsSinceStartOfDay(), passed.size()});
        passed.append(std::move(row));
    }
    // Later first, as created() orders them.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        // When either key is undated, a goes first only if b alone is undated. Two undated keys
        // compare equal and stay in index order.
        if (a.day == std::numeric_limits<qint64>::min() || b.day == std::numeric_limits<qint64>::min())
            return b.day == std::numeric_limits<qint64>::min() && a.day != b.day;
        return a.day != b.day ? a.day > b.day : a.msecs > b.msecs;
    });
    QList<ReportTable1Element> out;
    out.reserve(passed.size());
    for (const Key &key : keys)
        out.append(std::move(passed[key.at]));
    return out;
}

// Each title appears once, in the order it is first met in index. The comparison is exact, so
// titles that differ only in case are both kept.
QStringList ReportSessionList::titles(const QList<TovSessionXmlParsedResult> &index)
{
    QStringList out;
    QSet<QString> seen;
    for (const TovSessionXmlParsedResult &entry : index)
        if (!seen.contains(entry.Title())) {
            seen.insert(entry.Title());
            out.append(entry.Title());
        }
    return out;
}

// left holds Activity codes that are used here as positions in AllActivityMode: the name at each
// such position is left out. A name met again at a later position is not repeated.
QStringList ReportSessionList::activityNames()
{
    const QStringList &all = ActivityRules::AllActivityMode();
    const QList<int> left{Activity::Survey, Activity::QuickGrouping, Activity::HandRaise, Activity::FreeNormalQuiz,
                          Activity::FreeRushQuiz};
    QStringList out;
    for (int i = 0; i < all.size(); ++i)
        if (!left.contains(i) && !out.contains(all.at(i)))
            out.append(all.at(i));
    return out;
}

QStringList ReportSessionList::kinds()
{
    return {QStringLiteral("NORMAL"), QStringLiteral("COURSE")};
}

// The English names are translation keys in the "Report" context; the list holds their
// translations in this order.
QStringList ReportSessionList::builtInSessionTypes()
{
    QStringList out;
    for (const char *name : {"Attendance", "Exam", "Game", "Homework", "Lab", "Other", "Participation"})
        out.append(QCoreApplication::translate("Report", name));
    return out;
}

// When listed has rows it decides alone: the range runs from the earlier of today and the earliest
// dated row to the latest dated row, so today can lie past its end. Only an empty list falls back
// to createdTexts, whose first ten characters are read as yyyy-MM-dd and skipped when they do not
// parse. With no valid day either way the range is today to today.
ReportSessionList::DateRange ReportSessionList::defaultDateRange(const QList<ReportTable1Element> &listed,
                                                                 const QDate &today,
                                                                 const std::function<QStringList()> &createdTexts)
{
    QList<QDate> days;
    if (!listed.isEmpty()) {
        for (const ReportTable1Element &row : listed)
            if (row.day().isValid())
                days.append(row.day());
        if (days.isEmpty())
            return {today, today};
        const auto [earliest, latest] = std::minmax_element(days.begin(), days.end());
        return {std::min(today, *earliest), *latest};
    }
    if (createdTexts)
        for (const QString &text : createdTexts()) {
            const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
            if (day.isValid())
                days.append(day);
        }
    if (days.isEmpty())
        return {today, today};
    std::sort(days.begin(), days.end());
    return {days.first(), days.last()};
}

// Import is always on. With one row, edit, export and report are on; with several, only merge and
// delete are, and the checks below may still clear merge.
ReportSessionList::Buttons ReportSessionList::buttonsFor(const QList<ReportTable1Element> &selected, bool resetting)
{
    Buttons b;
    b.importFile = true;
    if (selected.isEmpty())
        return b; // nothing to act on
    const bool several = selected.size() > 1;
    b.edit = !several;
    b.merge = several;
    b.exportFile = !several;
    b.report = !several;
    b.deleteRows = true;

    // A vote or attendance row turns off edit and export, and an attendance row turns report back
    // on even when several rows are selected. Only the first such row is looked at.
    const QString vote = activityName(StoredActivity::Vote);
    const QString attendance = activityName(StoredActivity::Attendance);
    for (const ReportTable1Element &row : selected) {
        if (row.activityMode() == vote || row.activityMode() == attendance) {
            b.edit = false;
            b.exportFile = false;
            if (row.activityMode() == attendance)
                b.report = true;
            break;
        }
    }
    // When resetting, the merge checks below are skipped and merge stays as set above.
    if (resetting)
        return b;

    const QString normal = activityName(StoredActivity::NormalQuiz);
    const QString paper = activityName(StoredActivity::PaperQuiz);
    int total = 0, normals = 0, papers = 0;
    for (const ReportTable1Element &row : selected) {
        if (row.activityMode() != normal && row.activityMode() != paper) {
            b.merge = false;
            break;
        }
        ++total;
        // A run without groups stores 1; a group run its number of groups; a hand entry 0.
        if (row.result().Groups() == 1)
            continue;
        // A grouped row keeps merge only while its mode's count equals total. Example: two
        // normal-quiz rows with 3 groups each take normals and total to 1, then 2, and merge
        // stays. A row with 1 group followed by one with 3 leaves normals at 1 against total 2,
        // which clears merge.
        if (row.activityMode() == normal && ++normals != total) {
            b.merge = false;
            break;
        }
        if (row.activityMode() == paper && ++papers != total) {
            b.merge = false;
            break;
        }
    }
    // Several rows must also share the first row's result Model and flag.
    if (several) {
        const ReportTable1Element &first = selected.first();
        for (qsizetype i = 1; i < selected.size(); ++i)
            if (selected.at(i).result().Model() != first.result().Model() || selected.at(i).flag() != first.flag()) {
                b.merge = false;
                break;
            }
    }
    return b;
}

// Only a single row opens by double click, and not when its stored mode is one of the five listed.
// The mode is read from the stored result, not from the listed name.
bool ReportSessionList::doubleClickEdits(const QList<ReportTable1Element> &selected)
{
    if (selected.size() != 1)
        return false;
    const int mode = GlobalFunctions::intValue(selected.first().result().Mode());
    return mode != StoredActivity::Survey && mode != StoredActivity::Vote && mode != StoredActivity::Attendance
           && mode != StoredActivity::QuickGrouping && mode != StoredActivity::HandRaise;
}

// Rows whose flag is not 1 are counted as points-only, and SessionMerge::kindRefusal is given that
// count and the selection size.
QString ReportSessionList::pointsOnlyRefusal(const QList<ReportTable1Element> &selected)
{
    const auto pointsOnly = std::count_if(selected.begin(), selected.end(),
                                          [](const ReportTable1Element &row) { return row.flag() != 1; });
    return SessionMerge::kindRefusal(int(pointsOnly), int(selected.size()));
}

// Every row must share the first row's subject. A row of another class is let through only when
// testPaper gives its file the same paper as the first row's; rows of the first row's class never
// call testPaper.
bool ReportSessionList::mayMerge(const QList<ReportTable1Element> &selected,
                                 const std::function<QString(const QString &path)> &testPaper)
{
    if (selected.isEmpty())
        return false;
    const ReportTable1Element &first = selected.first();
    for (qsizetype i = 1; i < selected.size(); ++i)
        if (selected.at(i).subjectName() != first.subjectName())
            return false;
    const QString paperOfFirst = testPaper(first.filePath());
    for (qsizetype i = 1; i < selected.size(); ++i) {
        const ReportTable1Element &row = selected.at(i);
        if (row.className() != first.className() && testPaper(row.filePath()) != paperOfFirst)
            return false;
    }
    return true;
}
