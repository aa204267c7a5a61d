/*
 * Checks GradebookBackupFile: encoding one period with its course grades into a record-by-record
 * little-endian binary file, decoding it, and refusing damaged, foreign or invalid files before
 * any store changes. It also checks storing a backup into the shared period and course-grade
 * stores, where a callback is asked before each replace and its No stops the import. The whole
 * store must land or nothing does; this is shown by a move-failure hook on AtomicFileSet and by a
 * small disk. A random round trip then carries every mark through a file into an empty folder.
 * Free helpers build details, grades and readable descriptions, and the fixture snapshots both
 * stores.
 */
#include "GradebookTestBase.h"

#include "core/gradebook/GradebookBackupFile.h"
#include "core/store/TovGradeSessionsXmlDatabase.h"
#include "core/store/TovPeriodXmlDatabase.h"
#include "platform/disk/AtomicFileSet.h"
#include "support/SmallDisk.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
using Backup = GradebookBackupFile::Backup;

CourseGradeDetail detail(const QString &id, const QString &name, float mark, const QString &letter)
{
    CourseGradeDetail d;
    d.setStudentID(id);
    d.setStudentName(name);
    d.setMark(mark);
    d.setLetterGrade(letter);
    return d;
}

// Leaves the period unset: callers set the backup's period on every grade afterwards, as twoGrades
// does.
CourseGradeEntity grade(const QString &c, const QString &s, const QString &t, const QList<CourseGradeDetail> &details)
{
    CourseGradeEntity g;
    g.setClassName(c);
    g.setSubjectName(s);
    g.setTeacherName(t);
    g.setAllGradeDetails(details);
    return g;
}

// The backup of the golden case: Fall 2012-09-01..2013-01-31 with 7A Maths (two students) and
// 8B Art (none).
Backup twoGrades()
{
    Backup b;
    b.period.setTitle("Fall");
    b.period.setDateFrom("2012-09-01");
    b.period.setDateTo("2013-01-31");
    b.grades << grade("7A", "Maths", "Kim", {detail("S001", "Ann Lee", 87.5f, "B+"), detail("S002", "Bo", 0.0f, "None")})
             << grade("8B", "Art", "Lee", {});
    // Every grade carries the backup's period, since describe and the stores identify grades by
    // it.
    for (CourseGradeEntity &g : b.grades)
        g.setPeriod(b.period);
    return b;
}

// One line per grade, giving class, subject, teacher, the period's unique title and each detail,
// so two lists compare as readable text.
QStringList describe(const QList<CourseGradeEntity> &grades)
{
    QStringList out;
    for (const CourseGradeEntity &g : grades) {
        QStringList details;
        for (const CourseGradeDetail &d : g.allGradeDetails())
            details << QStringLiteral("%1 %2 %3 %4").arg(d.studentID(), d.studentName()).arg(double(d.mark())).arg(d.letterGrade());
        out << QStringLiteral("%1/%2/%3 %4 [%5]").arg(g.className(), g.subjectName(), g.teacherName(),
                                                       g.period().unique_title(), details.join(", "));
    }
    return out;
}

// Where the fields of the golden backup's first student lie.
constexpr qsizetype kFirstDetail = 29 + 73 + 4 + 64 + 228 + 4;

// Returns a copy whose first student's mark is replaced by the raw bytes of the float. This lets
// decode be given marks that encode would refuse.
QByteArray withMark(QByteArray bytes, float mark)
{
    char raw[4];
    std::memcpy(raw, &mark, 4); // little-endian machines only, as the file is
    // The mark lies 320 bytes into the first detail, where the layout case finds 87.5.
    bytes.replace(kFirstDetail + 320, 4, QByteArray(raw, 4));
    return bytes;
}

class GradebookBackupFileTest : public GradebookTestBase
{
protected:
    // Clears the move-failure hook before the base tears down, so that a hook set by one case
    // cannot reach the next case or the fresh folder of moveToAnEmptyFolder.
    void TearDown() override
    {
        AtomicFileSet::setMoveFailureHook({});
        GradebookTestBase::TearDown();
    }
    // A backup of a period this installation lacks, with a course grade that replaces a stored
    // one and one that is new; what the stores hold before it.
    Backup intoAStoredPeriod()
    {
        // First stores twoGrades in Fall, answering Yes to any question.
        Backup stored = twoGrades();
        EXPECT_EQ(GradebookBackupFile::storeBackup(stored, [](const CourseGradeEntity &) { return true; }),
                  GradebookBackupFile::StoreResult::Done);
        Backup b;
        b.period.setTitle("Spring");
        b.period.setDateFrom("2013-02-01");
        b.period.setDateTo("2013-06-30");
        // New in Spring, because the key includes the period; 3001 details make it large.
        b.grades << grade("7A", "Maths", "Kim", {detail("S001", "Ann Lee", 91.0f, "A")});
        // Some 400 kB of course grades: more than the small disk of the test below holds.
        for (int i = 0; i < 3000; ++i)
            b.grades[0].allGradeDetails() << detail(QStringLiteral("S%1").arg(i + 100), "Someone Else", 50.0f, "F");
        // Bo's id and name also appear in Fall, but under another class and subject.
        b.grades << grade("8B", "Art", "Lee", {detail("S002", "Bo", 40.0f, "F")});
        for (CourseGradeEntity &g : b.grades)
            g.setPeriod(b.period);
        // And one of the stored period, to be replaced.
        CourseGradeEntity again = stored.grades.at(0);
        again.allGradeDetails()[0].setMark(12.0f);
        b.grades << again;
        return b;
    }
    // The stores on the disk and in memory, to compare before and after.
    std::string everything() const
    {
        // Both raw files, then the periods and grades in memory, so a change on either side shows
        // in one string.
        QStringList out{QString::fromUtf8(dataFile("Periods.xml")), QString::fromUtf8(dataFile("CourseGrade.xml"))};
        for (const PeriodEntity &p : periods()->periodList())
            out << p.unique_title();
        out << describe(grades()->courseGradeList());
        return out.join('\n').toStdString();
    }

    // Another installation: a fresh, empty application folder with fresh stores.
    void moveToAnEmptyFolder()
    {
        // Calls the fixture's own TearDown, so the move hook is cleared as well.
        TearDown();
        SetUp();
    }
    // Every stored mark with what identifies it, as the course-grade file holds it now.
    static std::string storedMarks()
    {
        // Reloads first, so the marks come from the file, not from memory.
        grades()->loadGradeSessionList();
        QStringList out;
        for (const CourseGradeEntity &g : grades()->courseGradeList())
            for (const CourseGradeDetail &d : g.allGradeDetails()) {
                quint32 bits = 0;
                // Bit for bit, but for the sign of a zero: -0 and 0 are one mark.
                const float mark = d.mark() + 0.0f;
                // The hex bits compare exactly where a printed decimal could round; 150 is
                // 43160000, as the random case checks.
                std::memcpy(&bits, &mark, sizeof bits);
                out << QStringLiteral("%1/%2/%3/%4 %5 (%6)")
                           .arg(g.period().unique_title(), g.className(), g.subjectName(), d.studentID())
                           .arg(bits, 8, 16, QLatin1Char('0'))
                           .arg(double(mark));
            }
        // Sorted, so the order in which grades were stored does not matter.
        out.sort();
        return out.join('\n').toStdString();
    }

    static TovGradeSessionsXmlDatabase *grades() { return TovGradeSessionsXmlDatabase::sharedUI(); }
    static TovPeriodXmlDatabase *periods() { return TovPeriodXmlDatabase::sharedUI(); }
};
} // namespace

TEST_F(GradebookBackupFileTest, TheFileIsLaidOutRecordByRecordInLittleEndian)
{
    const std::optional<QByteArray> bytes = GradebookBackupFile::encode(twoGrades());
    // The whole file must equal the golden one byte for byte.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, golden("backup-two-grades", "expected.gbd"));

    const qsizetype firstDetail = 29 + 73 + 4 + 64 + 228 + 4;
    // Byte 28 is a NUL; a space there makes a file no backup, as the refusal case shows.
    EXPECT_EQ(bytes->mid(28, 1), QByteArray(1, '\0'));
    // The four bytes at 29 + 73 hold the count of course grades, here 2, lowest byte first.
    EXPECT_EQ(bytes->mid(29 + 73, 4), QByteArray("\x02\x00\x00\x00", 4));
    EXPECT_EQ(bytes->mid(firstDetail + 64, 12), QByteArray("\xd0\x07\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00", 12));
    // 87.5 is 0x42af0000.
    EXPECT_EQ(bytes->mid(firstDetail + 320, 4), QByteArray("\x00\x00\xaf\x42", 4));

    // Decoding gives back the period and every detail, compared through describe.
    const std::optional<Backup> back = GradebookBackupFile::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->period.unique_title(), "Fall(2012-09-01~2013-01-31)");
    EXPECT_EQ(describe(back->grades), describe(twoGrades().grades));
}

TEST_F(GradebookBackupFileTest, TextsThatIdentifyARecordMustFitAndNamesAreCutBetweenCharacters)
{
    Backup b = twoGrades();
    b.grades[0].allGradeDetails()[0].setStudentID("S0123456789AB");
    QString why;
    // A 13-character student id is refused rather than cut, and the reason names it.
    EXPECT_FALSE(GradebookBackupFile::encode(b, &why));
    EXPECT_TRUE(why.contains("S0123456789AB"));

    b = twoGrades();
    // 24 two-byte letters and a three-byte one: the last does not fit into 49 bytes whole.
    const QString name = QString(24, QChar(0x00e9)) + QChar(0x20ac);
    b.grades[0].allGradeDetails()[0].setStudentName(name);
    // Encoding succeeds, but only the 24 whole two-byte letters come back: the name is cut between
    // characters, never inside one.
    const std::optional<Backup> back = GradebookBackupFile::decode(*GradebookBackupFile::encode(b));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->grades.at(0).allGradeDetails().at(0).studentName(), QString(24, QChar(0x00e9)));
}

TEST_F(GradebookBackupFileTest, DamagedOrForeignFilesAreRefusedWholeBeforeAnythingIsStored)
{
    const QByteArray good = *GradebookBackupFile::encode(twoGrades());
    GradebookBackupFile::ReadError error = GradebookBackupFile::ReadError::None;
    QString why;

    QByteArray foreign = good;
    // Changing only the byte after the header text makes the file foreign, not damaged.
    foreign[28] = ' ';
    EXPECT_FALSE(GradebookBackupFile::decode(foreign, &error));
    EXPECT_EQ(error, GradebookBackupFile::ReadError::NotABackup);

    // Cut anywhere inside the records.
    for (const qsizetype size : {qsizetype(29), qsizetype(60), qsizetype(105), good.size() - 500, good.size() - 1}) {
        // 29 ends just after that byte, 60 falls inside the period, and 105 is three bytes into
        // the count of grades; each cut is Damaged with a reason.
        EXPECT_FALSE(GradebookBackupFile::decode(good.left(size), &error, &why)) << size;
        EXPECT_EQ(error, GradebookBackupFile::ReadError::Damaged) << size;
        EXPECT_FALSE(why.isEmpty());
    }
    // Counts the rest of the file cannot hold.
    QByteArray hugeN = good;
    // The count of grades is set to the largest positive int, which the bytes after it cannot
    // hold.
    hugeN.replace(29 + 73, 4, QByteArray("\xff\xff\xff\x7f", 4));
    EXPECT_FALSE(GradebookBackupFile::decode(hugeN, &error, &why));
    QByteArray negativeM = good;
    // The first grade's count of students becomes -1 when read as a signed int.
    negativeM.replace(29 + 73 + 4 + 64 + 228, 4, QByteArray("\xff\xff\xff\xff", 4));
    EXPECT_FALSE(GradebookBackupFile::decode(negativeM, &error));

    const QString path = home() + "cut.gbd";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file ten bytes short is refused by read, as decode refuses it.
    f.write(good.left(good.size() - 10));
    f.close();
    EXPECT_FALSE(GradebookBackupFile::read(path, &error));
    EXPECT_FALSE(GradebookBackupFile::read(home() + "none.gbd", &error, &why));
    // A file that is not there is CannotOpen, and none of these refusals reached the stores.
    EXPECT_EQ(error, GradebookBackupFile::ReadError::CannotOpen);
    EXPECT_TRUE(grades()->courseGradeList().isEmpty());
    EXPECT_TRUE(periods()->periodList().isEmpty());
}

TEST_F(GradebookBackupFileTest, ImportAddsThePeriodAndAsksBeforeEachReplace)
{
    Backup b = twoGrades();
    // A third grade, 9C Maths, shares the subject with 7A.
    b.grades << grade("9C", "Maths", "Kim", {detail("S009", "Cy", 50.0f, "F")});
    for (CourseGradeEntity &g : b.grades)
        g.setPeriod(b.period);
    int asked = 0;
    EXPECT_EQ(GradebookBackupFile::storeBackup(b, [&](const CourseGradeEntity &) { return ++asked, true; }),
              GradebookBackupFile::StoreResult::Done);
    // On an empty installation nothing is replaced, so the callback is never asked.
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(periods()->periodList().size(), 1);
    EXPECT_EQ(periods()->periodList().at(0).unique_title(), "Fall(2012-09-01~2013-01-31)");
    EXPECT_EQ(grades()->courseGradeList().size(), 3);

    // Again, with changed marks: the second question is answered No; the first course grade is
    // replaced, the others stay as they were.
    for (CourseGradeEntity &g : b.grades)
        for (CourseGradeDetail &d : g.allGradeDetails())
            d.setMark(99.0f);
    QStringList questions;
    EXPECT_EQ(GradebookBackupFile::storeBackup(b,
                                               [&](const CourseGradeEntity &g) {
                                                   questions << g.className();
                                                   return questions.size() == 1;
                                               }),
              GradebookBackupFile::StoreResult::Stopped);
    // Only 7A and 8B are asked about: after the No on 8B, 9C is never reached.
    EXPECT_EQ(questions, (QStringList{"7A", "8B"}));
    EXPECT_EQ(periods()->periodList().size(), 1);
    grades()->loadGradeSessionList();
    QList<float> marks;
    for (const CourseGradeEntity &g : grades()->courseGradeList())
        if (!g.allGradeDetails().isEmpty())
            marks << g.allGradeDetails().at(0).mark();
    // After reload the order is 8B (no details, skipped), 9C at 50 and the replaced 7A at 99, now
    // last.
    EXPECT_EQ(marks, (QList<float>{50.0f, 99.0f}));

    // Export gathers each subject once, whatever the class and teacher.
    const std::optional<Backup> out = GradebookBackupFile::gatherForExport("FALL(2012-09-01~2013-01-31)",
                                                                           {"Maths", "Maths"});
    // Maths is asked for twice but gathered once: 7A and 9C, two grades.
    ASSERT_TRUE(out);
    EXPECT_EQ(out->grades.size(), 2);

    failWritesTo("CourseGrade.xml");
    QString why;
    Backup fresh = twoGrades();
    fresh.grades[0].setClassName("10D");
    EXPECT_EQ(GradebookBackupFile::storeBackup(fresh, [](const CourseGradeEntity &) { return true; }, &why),
              GradebookBackupFile::StoreResult::Failed);
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(GradebookBackupFileTest, MarksThatAreNoNumberAndTextsThatAreNotTextRefuseTheFile)
{
    const QByteArray good = *GradebookBackupFile::encode(twoGrades());
    GradebookBackupFile::ReadError error = GradebookBackupFile::ReadError::None;
    QString why;
    for (const float mark : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(GradebookBackupFile::decode(withMark(good, mark), &error, &why)) << mark;
        // NaN and both infinities are Invalid, not Damaged.
        EXPECT_EQ(error, GradebookBackupFile::ReadError::Invalid) << mark;
        // The reason counts students and course grades from 1.
        EXPECT_TRUE(why.contains("student 1 of course grade 1")) << why.toStdString();
    }
    // Nor is such a mark written.
    Backup nan = twoGrades();
    nan.grades[0].allGradeDetails()[1].setMark(std::nanf(""));
    // encode refuses a NaN on the second student and names that student's id.
    EXPECT_FALSE(GradebookBackupFile::encode(nan, &why));
    EXPECT_TRUE(why.contains("S002")) << why.toStdString();
    // Any finite mark is one: a rush quiz's deductions go below 0, raised points above 100.
    for (const float mark : {0.0f, 100.0f, -0.5f, -99.9f, 100.5f, 150.0f, 3.0e38f, -3.0e38f}) {
        const std::optional<Backup> back = GradebookBackupFile::decode(withMark(good, mark));
        ASSERT_TRUE(back) << mark;
        // Each finite mark comes back exactly.
        EXPECT_EQ(back->grades.at(0).allGradeDetails().at(0).mark(), mark);
    }

    // A byte that starts no UTF-8 character, a cut character, a field without its NUL.
    QByteArray badName = good;
    // 0xff, which starts no UTF-8 character, goes into the first student's name.
    badName[kFirstDetail + 13 + 1] = char(0xff);
    QByteArray cutClass = good;
    // The class starts with 0xc3, the lead of a two-byte character, followed at once by NUL.
    cutClass.replace(29 + 73 + 4, 2, QByteArray("\xc3", 1) + QByteArray(1, '\0'));
    QByteArray noNul = good;
    // Fifty 'A's overwrite the letter grade field, leaving it no NUL.
    noNul.replace(kFirstDetail + 324, 50, QByteArray(50, 'A'));
    QByteArray badTitle = good;
    // 0xc0 goes into the period's title, a byte that never starts valid UTF-8.
    badTitle[29 + 2] = char(0xc0);
    const std::pair<QByteArray, const char *> cases[] = {{badName, "the name of student 1 of course grade 1"},
                                                         {cutClass, "the class of course grade 1"},
                                                         {noNul, "the letter grade of student 1 of course grade 1"},
                                                         {badTitle, "the grading period's title"}};
    for (const auto &[bytes, field] : cases) {
        EXPECT_FALSE(GradebookBackupFile::decode(bytes, &error, &why)) << field;
        EXPECT_EQ(error, GradebookBackupFile::ReadError::Invalid);
        // The reason names the field exactly, with the same numbering from 1.
        EXPECT_EQ(why, QStringLiteral("%1 is not valid text").arg(QLatin1String(field)));
    }

    // A period without a title or days of the calendar.
    Backup b = twoGrades();
    // encode writes 30 February, but decode refuses a day the calendar lacks.
    b.period.setDateTo("2013-02-30");
    EXPECT_FALSE(GradebookBackupFile::decode(*GradebookBackupFile::encode(b), &error, &why));
    EXPECT_EQ(error, GradebookBackupFile::ReadError::Invalid);
    b = twoGrades();
    // A title of only spaces is refused as no title.
    b.period.setTitle("  ");
    EXPECT_FALSE(GradebookBackupFile::decode(*GradebookBackupFile::encode(b), &error, &why));

    // Refused on import before anything is stored.
    const QString path = home() + "bad.gbd";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(badName);
    f.close();
    // read refuses the bad file, and both stores stay empty.
    EXPECT_FALSE(GradebookBackupFile::read(path, &error));
    EXPECT_TRUE(periods()->periodList().isEmpty());
    EXPECT_TRUE(grades()->courseGradeList().isEmpty());
}

TEST_F(GradebookBackupFileTest, ABackupIsStoredWholeOrNotAtAll)
{
    // Fall is stored with two grades before the snapshot.
    const Backup b = intoAStoredPeriod();
    const std::string before = everything();

    // The course grades cannot be put in place after the new period was: the period goes back.
    const QString courseGrades = QFileInfo(data("CourseGrade.xml")).absoluteFilePath();
    // Only the move of CourseGrade.xml fails; Periods.xml has already been moved by then.
    AtomicFileSet::setMoveFailureHook([&](const QString &p) { return p == courseGrades; });
    int asked = 0;
    QString why;
    EXPECT_EQ(GradebookBackupFile::storeBackup(b, [&](const CourseGradeEntity &) { return ++asked, true; }, &why),
              GradebookBackupFile::StoreResult::Failed);
    // The one Fall question is asked before anything is written.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(why.isEmpty());
    // Both files and both stores in memory equal the snapshot, so the Spring period went back.
    EXPECT_EQ(everything(), before);

    AtomicFileSet::setMoveFailureHook({});
    EXPECT_EQ(GradebookBackupFile::storeBackup(b, [](const CourseGradeEntity &) { return true; }),
              GradebookBackupFile::StoreResult::Done);
    // Fall and Spring; the two Fall grades plus the two Spring ones.
    EXPECT_EQ(periods()->periodList().size(), 2);
    EXPECT_EQ(grades()->courseGradeList().size(), 4);
    // On the disk as well: the replaced course grade last, with its new mark.
    grades()->loadGradeSessionList();
    ASSERT_EQ(grades()->courseGradeList().size(), 4);
    EXPECT_EQ(grades()->courseGradeList().last().period().title(), "Fall");
    EXPECT_EQ(grades()->courseGradeList().last().allGradeDetails().at(0).mark(), 12.0f);
}

TEST_F(GradebookBackupFileTest, ABackupTooBigForTheDiskLeavesBothStoresAsTheyWere)
{
    // A 160 kB disk holds the new period but not the 400 kB of Spring grades.
    POLLIX_ON_SMALL_DISK(.kilobytes = 160);
    const Backup b = intoAStoredPeriod();
    const std::string before = everything();
    QString why;
    EXPECT_EQ(GradebookBackupFile::storeBackup(b, [](const CourseGradeEntity &) { return true; }, &why),
              GradebookBackupFile::StoreResult::Failed);
    // The new period fits; the course grades do not, so neither lands.
    EXPECT_TRUE(why.contains("/Data/CourseGrade.xml cannot be written:")) << why.toStdString();
    EXPECT_EQ(everything(), before);
    // Nothing is left beside the stores either.
    EXPECT_EQ(QDir(home() + "Data").entryList({"Periods.xml*", "CourseGrade.xml*"}, QDir::Files),
              (QStringList{"CourseGrade.xml", "Periods.xml"}));
}

TEST_F(GradebookBackupFileTest, AnyStoredMarkComesBackThroughAFileIntoAnEmptyFolder)
{
    // Lies outside the application folder, so the exported files survive each move to an empty
    // folder.
    QTemporaryDir outside;
    for (quint32 seed = 1; seed <= 25; ++seed) {
        // From the second seed on, each term starts in a fresh folder, so no grades of earlier
        // seeds remain.
        if (seed > 1)
            moveToAnEmptyFolder();
        QRandomGenerator rng(seed);
        // Marks as course grades come out: one decimal, below 0 after a rush quiz's deductions,
        // above 100 after points were raised; and any finite float the store could hold.
        const auto mark = [&]() -> float {
            // Case 0 gives 0 down to -999.9, case 1 gives 100 to 10099.9, case 2 gives 0 to 100 in
            // thousandths, and case 3 gives about ±1e6 rounded to float.
            switch (rng.bounded(5)) {
            case 0:
                return -float(rng.bounded(10000)) / 10.0f;
            case 1:
                return 100.0f + float(rng.bounded(100000)) / 10.0f;
            case 2:
                return float(rng.bounded(100001)) / 1000.0f;
            case 3:
                return float(rng.generateDouble() * 2e6 - 1e6);
            default:
                for (;;) {
                    const quint32 bits = rng.generate();
                    float any = 0;
                    std::memcpy(&any, &bits, sizeof any);
                    // Bit patterns that are NaN or infinite are drawn again, since encode refuses
                    // such marks.
                    if (std::isfinite(any))
                        return any;
                }
            }
        };
        PeriodEntity period;
        period.setTitle(QStringLiteral("Term %1").arg(seed));
        period.setDateFrom("2012-09-01");
        period.setDateTo("2013-01-31");
        const QStringList subjects{"Maths", "Art", "Music"};
        // One to four grades with zero to six students each; classes 5A, 6A and so on keep the
        // keys apart even when subjects repeat.
        const int courseGrades = 1 + int(rng.bounded(4));
        for (int i = 0; i < courseGrades; ++i) {
            CourseGradeEntity g = grade(QStringLiteral("%1A").arg(i + 5), subjects.at(int(rng.bounded(3))), "Kim", {});
            g.setPeriod(period);
            const int students = int(rng.bounded(7));
            for (int k = 0; k < students; ++k)
                g.allGradeDetails() << detail(QStringLiteral("S%1").arg(k + 1), "Someone", mark(), "F");
            QString why;
            ASSERT_TRUE(grades()->addCourseGradeSession(g, &why)) << why.toStdString();
        }
        // The two marks of the examples are among them.
        CourseGradeEntity examples =
            grade("5A", "Science", "Kim", {detail("S1", "Ann", -99.9f, "F"), detail("S2", "Bo", 150.0f, "A")});
        examples.setPeriod(period);
        ASSERT_TRUE(grades()->addCourseGradeSession(examples));
        const std::string before = storedMarks();

        QString why;
        const std::optional<Backup> out =
            GradebookBackupFile::gatherForExport(period.unique_title(), subjects + QStringList{"Science"}, &why);
        ASSERT_TRUE(out) << why.toStdString();
        const QString file = outside.filePath(QStringLiteral("term%1.gbd").arg(seed));
        ASSERT_TRUE(GradebookBackupFile::write(file, *out, &why)) << "seed " << seed << ": " << why.toStdString();

        // In the new folder nothing is stored, so the callback that would answer No is never
        // asked, and Done follows.
        moveToAnEmptyFolder();
        GradebookBackupFile::ReadError error = GradebookBackupFile::ReadError::None;
        const std::optional<Backup> in = GradebookBackupFile::read(file, &error, &why);
        ASSERT_TRUE(in) << "seed " << seed << ": " << why.toStdString();
        ASSERT_EQ(GradebookBackupFile::storeBackup(*in, [](const CourseGradeEntity &) { return false; }, &why),
                  GradebookBackupFile::StoreResult::Done)
            << why.toStdString();
        // Every mark comes back bit for bit.
        EXPECT_EQ(storedMarks(), before) << "seed " << seed;
        // The two example marks are found with their exact bits and values.
        EXPECT_NE(before.find("/5A/Science/S1 c2c7cccd (-99.9)"), std::string::npos) << before;
        EXPECT_NE(before.find("/5A/Science/S2 43160000 (150)"), std::string::npos) << before;
    }
}
