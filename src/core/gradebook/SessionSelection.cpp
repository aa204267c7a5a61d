/*
 * Turns stored weight lists, letter scales and periods into the grade screen's row types, filters
 * and orders the session rows a period lists, and checks ticked rows against the counted types.
 * countedTypes decides both which rows listedSessions keeps and which types missingFor requires.
 * leftOut reports exactly the rows that listedSessions drops for an unknown owner. All functions
 * are static and share no state, so they can be called in any order.
 */
#include "SessionSelection.h"

#include "core/store/GlobalFunctions.h"

#include <QCoreApplication>

#include <algorithm>

QList<SelectSessionType> SessionSelection::countedTypes(const WeightEntity &weight)
{
    QList<SelectSessionType> out;
    for (const SessionTypeInWeight &entry : weight.sessionTypesInWeight()) {
        // The weight is compared exactly against 0, so any nonzero weight, however small, makes a
        // ticked entry count.
        if (entry.weight() == 0.0f || !entry.isSelect())
            continue;
        SelectSessionType t;
        t.setSessionType(entry.sessionType());
        t.setWeight(entry.weight());
        t.setSessionNum(entry.sessionTypeNo());
        out << t;
    }
    return out;
}

QList<ConversionLetter> SessionSelection::letters(const LetterGradeEntity &scale)
{
    QList<ConversionLetter> out;
    // Letters keep the scale's own order and each letter's range and notes as stored; nothing is
    // sorted or checked here.
    for (const LetterEntity &l : scale.letterList()) {
        ConversionLetter letter;
        letter.setLetter(l.letter());
        letter.setPointFrom(l.pointFrom());
        letter.setPointTo(l.pointTo());
        letter.setNotes(l.notes());
        out << letter;
    }
    return out;
}

QList<GradePeriod> SessionSelection::periods(const QList<PeriodEntity> &stored)
{
    QList<GradePeriod> out;
    for (const PeriodEntity &p : stored) {
        GradePeriod row;
        row.setPeriodNum(p.no());
        row.setPeriodTitle(p.title());
        row.setDateFrom(p.dateFrom());
        row.setDateTo(p.dateTo());
        out << row;
    }
    return out;
}

QList<SessionSelect> SessionSelection::listedSessions(const QList<SessionSelect> &rows,
                                                      const QList<SelectSessionType> &types)
{
    QList<SessionSelect> out;
    // An unknown owner drops a row whatever else holds. An unreadable row is kept even when its
    // type matches no counted type, because its type cannot be told. The type match is plain
    // QString equality, which is case-sensitive.
    for (const SessionSelect &row : rows)
        if (!row.ownerUnknown() &&
            (!row.unreadable().isEmpty() ||
             std::any_of(types.begin(), types.end(), [&](const SelectSessionType &t) { return t.sessionType() == row.type(); })))
            out << row;
    // A total order: a day that cannot be read sorts after every day, so the sort stays sound.
    // Files that cannot be read come first, where the teacher sees them.
    std::stable_sort(out.begin(), out.end(), [](const SessionSelect &a, const SessionSelect &b) {
        // Returns true only when a is unreadable and b is readable, so every unreadable row
        // precedes every readable one.
        if (a.unreadable().isEmpty() != b.unreadable().isEmpty())
            return b.unreadable().isEmpty();
        const QDateTime da = GlobalFunctions::dateFromStoredDay(a.date());
        const QDateTime db = GlobalFunctions::dateFromStoredDay(b.date());
        // Two unreadable days compare equal, and a valid day precedes an invalid one, so rows
        // without a day keep their input order at the end.
        if (!da.isValid() || !db.isValid())
            return da.isValid() && !db.isValid();
        // Equal days return false both ways, and stable_sort then keeps those rows in input order.
        return da > db;
    });
    return out;
}

QStringList SessionSelection::leftOut(const QList<SessionSelect> &rows)
{
    QStringList out;
    for (const SessionSelect &row : rows)
        if (row.ownerUnknown())
            out << QStringLiteral("%1: %2").arg(row.filePath(), row.unreadable());
    return out;
}

QString SessionSelection::missingTypeText(const QString &type)
{
    return QCoreApplication::translate("SessionSelectController",
                                       "%1 type session missing.Either create a %1 type session OR Delete %1 type "
                                       "session from Set Weight.")
        .arg(type);
}

std::optional<QString> SessionSelection::missingFor(const QList<SessionSelect> &rows,
                                                    const QList<SelectSessionType> &types)
{
    // covered runs parallel to types by index, and an entry becomes true once any ticked row has
    // that type.
    QList<bool> covered(types.size(), false);
    bool anyTicked = false;
    for (const SessionSelect &row : rows) {
        if (!row.isSelect())
            continue;
        anyTicked = true;
        const auto t = std::find_if(types.begin(), types.end(),
                                    [&](const SelectSessionType &type) { return type.sessionType() == row.type(); });
        // The first ticked row, in row order, whose type is not counted is reported at once under
        // its own type name, before coverage is checked.
        if (t == types.end())
            return missingTypeText(row.type());
        covered[t - types.begin()] = true;
    }
    if (!anyTicked)
        return QCoreApplication::translate("SessionSelectController", "Please select at least one Session to start with.");
    // The first uncovered type in types order is reported. For example, with types [Quiz, Test]
    // and only Quiz rows ticked, the text names Test.
    for (qsizetype i = 0; i < types.size(); ++i)
        if (!covered.at(i))
            return missingTypeText(types.at(i).sessionType());
    return std::nullopt;
}
