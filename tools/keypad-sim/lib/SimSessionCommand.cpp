/*
 * Turns the words of a tsession line into a recorded teacher-keypad session. parse reads each
 * NAME=VALUE word in order and refuses at the first word it cannot take. It then builds the
 * students, their presence and the questions from what was given or from the defaults. Next it
 * checks every absent position and every answer against the counts it now knows, and fills in
 * right answers when none were given. Last, it refuses any text longer than the keypad holds.
 * question maps each key to what the keypad keeps, and spaced lets '_' stand for a space inside a
 * word.
 */
#include "SimSessionCommand.h"

#include <QRegularExpression>

#include <algorithm>

namespace keypadsim {

namespace {

constexpr int kLongestText = 15;   // bytes of a title, name, student ID or first name
constexpr int kLongestAnswer = 32; // bytes of an answer
constexpr int kMostStudents = 100; // the attendance the keypad sends covers 104
constexpr int kMostQuestions = 99;

// Question types and option counts as the keypad keeps them.
constexpr quint8 kSingleAnswer = 0;
constexpr quint8 kMultipleAnswer = 1;
constexpr quint8 kShortAnswer = 3;
constexpr quint8 kTrueFalse = 5;

// Words reach parse already split on spaces, so '_' is the only way to put a space into a title,
// name, ID or answer.
QString spaced(const QString &value)
{
    return QString(value).replace(QLatin1Char('_'), QLatin1Char(' '));
}

// Takes only a whole decimal number within lowest..highest. On any failure *out is left as it was,
// so a default written into it beforehand survives a refusal.
bool number(const QString &value, int lowest, int highest, int *out)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < lowest || n > highest)
        return false;
    *out = n;
    return true;
}

// Maps one key entry to the keypad's type, option count and answer bytes. "-" gives a
// single-answer question with four options and the answer byte 01. "true" matches in any case, but
// the answer bytes keep the case as typed. A letter key has at least four options, or more when a
// later letter appears: "AF" becomes a multiple-answer question with 'F'-'A'+1 = 6 options, and
// "B" a single answer with 4. Lowercase letters fail the pattern and become a short answer with 0
// options.
SimTeacherSession::Question question(const QString &key)
{
    static const QRegularExpression letters(QStringLiteral("^[A-H]+$"));
    if (key == QLatin1String("-"))
        return {kSingleAnswer, 4, QByteArray(1, '\x01')};
    if (key.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        key.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return {kTrueFalse, 2, key.toUtf8()};
    if (letters.match(key).hasMatch()) {
        char last = 'D';
        for (const QChar c : key)
            last = std::max(last, char(c.unicode()));
        return {key.size() == 1 ? kSingleAnswer : kMultipleAnswer, quint8(last - 'A' + 1), key.toUtf8()};
    }
    return {kShortAnswer, 0, key.toUtf8()};
}

} // namespace

std::optional<SimTeacherSession::Recorded> SimSessionCommand::parse(const QStringList &words, QString *why)
{
    SimTeacherSession::Recorded r;
    r.examID = 1;
    r.examTitle = QStringLiteral("Quiz");
    r.mode = 1;
    r.sessionID = 1;
    r.sessionName = QStringLiteral("Session");
    r.className = QStringLiteral("Class");
    int students = -1;
    QStringList ids, names, keys{QStringLiteral("A"), QStringLiteral("B")};
    QList<int> absent;
    QMap<QPair<int, int>, QString> answers;
    static const QRegularExpression answerWord(QStringLiteral("^(\\d+)\\.(\\d+)$"));

    // Returning std::nullopt lets every refusal be written as "return refuse(...)" from a function
    // that returns an optional.
    const auto refuse = [why](const QString &text) {
        if (why)
            *why = text;
        return std::nullopt;
    };
    for (const QString &word : words) {
        // Without '=', eq is -1, and left(-1) yields the whole word. The test eq <= 0 below
        // refuses both a word with no '=' and a word with an empty name such as "=5".
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        const QString name = word.left(eq);
        const QString value = eq < 0 ? QString() : word.mid(eq + 1);
        const QRegularExpressionMatch answer = answerWord.match(name);
        bool ok = true;
        int n = 0;
        if (eq <= 0) {
            ok = false;
        } else if (answer.hasMatch()) {
            ok = !value.isEmpty();
            answers.insert({answer.captured(1).toInt(), answer.captured(2).toInt()}, spaced(value));
        } else if (name == QLatin1String("mode")) {
            const QStringList modes{QStringLiteral("paper"), QStringLiteral("homework"), QStringLiteral("attendance")};
            const int byName = int(modes.indexOf(value));
            // A mode name wins over a number. paper is 1, homework is 2 and attendance is 9, so
            // "attendance" gives 9 and not its index 2 plus one.
            ok = byName >= 0 || number(value, 0, 255, &n);
            r.mode = quint8(byName == 2 ? 9 : byName >= 0 ? byName + 1 : n);
        } else if (name == QLatin1String("exam")) {
            ok = number(value, 0, 0xFFFF, &r.examID);
        } else if (name == QLatin1String("session")) {
            ok = number(value, 0, 0xFFFF, &r.sessionID);
        } else if (name == QLatin1String("title")) {
            r.examTitle = spaced(value);
        } else if (name == QLatin1String("name")) {
            r.sessionName = spaced(value);
        } else if (name == QLatin1String("class")) {
            r.className = spaced(value);
        } else if (name == QLatin1String("students")) {
            ok = number(value, 1, kMostStudents, &students);
        } else if (name == QLatin1String("ids")) {
            ids = spaced(value).split(QLatin1Char(','));
        } else if (name == QLatin1String("names")) {
            names = spaced(value).split(QLatin1Char(','));
        } else if (name == QLatin1String("absent")) {
            // SkipEmptyParts lets "absent=" mean nobody. Each position must lie in 1..100 here;
            // positions beyond the final student count are refused further down.
            for (const QString &p : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                ok = ok && number(p, 1, kMostStudents, &n);
                absent << n;
            }
        } else if (name == QLatin1String("key")) {
            keys = value.split(QLatin1Char(','));
            // The key list must hold 1 to 99 questions, and no entry may be empty, so "key=A,,B"
            // is refused.
            ok = !value.isEmpty() && keys.size() <= kMostQuestions && !keys.contains(QString());
        } else {
            ok = false;
        }
        if (!ok)
            return refuse(QStringLiteral("tsession: \"%1\" is not understood").arg(word));
    }

    // students stays -1 unless students= was given. By default the count is the longer of the two
    // lists: ids=a,b with names=x gives 2 students. With neither list it is 3.
    if (students < 0)
        students = ids.isEmpty() && names.isEmpty() ? 3 : int(std::max(ids.size(), names.size()));
    if (ids.size() > students || names.size() > students)
        return refuse(QStringLiteral("tsession: more IDs or names than the %1 students").arg(students));
    for (int p = 1; p <= students; ++p) {
        // Missing IDs are zero-padded to three digits, so position 7 becomes "S007". A missing
        // name for position 7 becomes "Student7".
        r.students.append({ids.value(p - 1, QStringLiteral("S%1").arg(p, 3, 10, QLatin1Char('0'))),
                           names.value(p - 1, QStringLiteral("Student%1").arg(p))});
        r.present.append(!absent.contains(p));
    }
    for (const QString &key : keys)
        r.questions.append(question(key));
    for (const int p : absent) {
        if (p > students)
            return refuse(QStringLiteral("tsession: absent student %1 of %2").arg(p).arg(students));
    }
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const auto [p, q] = it.key();
        if (p < 1 || p > students || q < 1 || q > keys.size())
            return refuse(QStringLiteral("tsession: an answer of student %1 to question %2, of %3 students and %4 "
                                         "questions")
                              .arg(p)
                              .arg(q)
                              .arg(students)
                              .arg(keys.size()));
    }
    // With no P.Q words, each present student answers every question with its key. A "-" key gets
    // the answer "A". Absent students get no answers at all, because the inner loop stops at once
    // for them.
    if (answers.isEmpty()) {
        for (int p = 1; p <= students; ++p) {
            for (int q = 1; q <= keys.size() && r.present.at(p - 1); ++q)
                answers.insert({p, q}, keys.at(q - 1) == QLatin1String("-") ? QStringLiteral("A") : keys.at(q - 1));
        }
    }
    r.answers = answers;

    // What the keypad holds is what it sends: a longer text it never took.
    QStringList texts{r.examTitle, r.sessionName, r.className};
    for (const SimTeacherSession::Student &s : r.students)
        texts << s.id << s.firstName;
    // The limit counts UTF-8 bytes, not characters: a 15-character title containing one "é" is 16
    // bytes and is refused.
    for (const QString &text : texts) {
        if (text.toUtf8().size() > kLongestText)
            return refuse(QStringLiteral("tsession: \"%1\" is longer than the keypad holds (%2 bytes)")
                              .arg(text)
                              .arg(kLongestText));
    }
    // The 32-byte limit applies both to the key texts and to every answer, including the answers
    // filled in by default.
    for (const QString &text : keys + QStringList(answers.values())) {
        if (text.toUtf8().size() > kLongestAnswer)
            return refuse(QStringLiteral("tsession: the answer \"%1\" is longer than the keypad holds (%2 bytes)")
                              .arg(text)
                              .arg(kLongestAnswer));
    }
    return r;
}

} // namespace keypadsim
