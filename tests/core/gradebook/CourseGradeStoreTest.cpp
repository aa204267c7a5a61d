/*
 * Checks the shared course-grade store and its file Data/CourseGrade.xml: adding, reloading,
 * matching keys, replacing, deleting and reading back for export. It also covers reporting write
 * failures, a full disk and a folder the account may not search. Each case builds entities with
 * the fixture's grade helper, drives the store through its public calls, and compares both memory
 * and the file on disk. The key order of memory is checked through keys(). The file is checked
 * through the base's dataFile, golden and xml helpers.
 */
#include "GradebookTestBase.h"

#include "core/store/TovGradeSessionsXmlDatabase.h"
#include "support/OrdinaryUser.h"
#include "support/SmallDisk.h"

#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

#include <sys/stat.h>

namespace {
class CourseGradeStoreTest : public GradebookTestBase
{
protected:
    static TovGradeSessionsXmlDatabase *store() { return TovGradeSessionsXmlDatabase::sharedUI(); }
    // Builds a course grade keyed by class, subject, teacher and period, with one student S001
    // marked 85.4 and "B". The period always starts 2012-09-01, so a case can vary only the period
    // title and end date.
    static CourseGradeEntity grade(const QString &className, const QString &subject, const QString &teacher,
                                   const QString &periodTitle = "Fall", const QString &to = "2013-01-31")
    {
        CourseGradeEntity g;
        PeriodEntity p;
        p.setTitle(periodTitle);
        p.setDateFrom("2012-09-01");
        p.setDateTo(to);
        g.setPeriod(p);
        g.setClassName(className);
        g.setSubjectName(subject);
        g.setTeacherName(teacher);
        CourseGradeDetail d;
        d.setStudentID("S001");
        d.setStudentName("Ann Lee");
        d.setMark(85.4f);
        d.setLetterGrade("B");
        g.allGradeDetails() << d;
        return g;
    }
    // Lists the grades in memory order as "number class/subject/teacher", so one comparison checks
    // numbering, order and the spelling kept.
    static QStringList keys()
    {
        QStringList out;
        for (const CourseGradeEntity &g : store()->courseGradeList())
            out << QStringLiteral("%1 %2/%3/%4").arg(g.no()).arg(g.className(), g.subjectName(), g.teacherName());
        return out;
    }
};
} // namespace

TEST_F(CourseGradeStoreTest, CourseGradesRoundTripWithMarksInFiveDecimals)
{
    EXPECT_TRUE(store()->courseGradeList().isEmpty());
    // Even a fresh store has a file on disk, holding just the empty root element.
    EXPECT_EQ(dataFile("CourseGrade.xml"), xml("<AllCourseGrade></AllCourseGrade>"));
    // An ampersand and double quotes in the names, plus a NaN mark on a second student, must pass
    // through the XML writing; the golden file fixes their exact form.
    CourseGradeEntity g = grade("7A", "Maths & Art", "Mary \"M\" Smith");
    CourseGradeDetail nan;
    nan.setStudentID("S002");
    nan.setStudentName("Bo");
    nan.setMark(std::numeric_limits<float>::quiet_NaN());
    g.allGradeDetails() << nan;
    ASSERT_TRUE(store()->addCourseGradeSession(g));
    // Adding sets the number on the entity passed in, starting at 1.
    EXPECT_EQ(g.no(), 1);
    EXPECT_EQ(dataFile("CourseGrade.xml"), golden("course-grade-one"));

    // Reloading reads the file, so the values below come from the disk, not from memory; 85.4f
    // must come back as the same float.
    store()->loadGradeSessionList();
    ASSERT_EQ(keys(), QStringList{"1 7A/Maths & Art/Mary \"M\" Smith"});
    EXPECT_EQ(store()->courseGradeList().at(0).allGradeDetails().at(0).mark(), 85.4f);
    EXPECT_EQ(store()->periodList().at(0).unique_title(), "Fall(2012-09-01~2013-01-31)");
    // The lookup by unique title ignores case: "FALL" finds "Fall".
    EXPECT_TRUE(store()->periodByTitle("FALL(2012-09-01~2013-01-31)"));
}

TEST_F(CourseGradeStoreTest, TheKeyIgnoresCaseOfNamesButNotOfDays)
{
    CourseGradeEntity g = grade("7A", "Maths", "Kim");
    store()->addCourseGradeSession(g);
    // Class, subject, teacher and period title all match regardless of case, but an end date one
    // day earlier is a different key.
    EXPECT_TRUE(store()->existCourseGrade(grade("7a", "MATHS", "kim", "FALL")));
    EXPECT_FALSE(store()->existCourseGrade(grade("7A", "Maths", "Kim", "Fall", "2013-01-30")));

    // A replace moves the course grade to the end of the file and keeps its place in memory.
    CourseGradeEntity other = grade("8B", "Maths", "Kim");
    store()->addCourseGradeSession(other);
    CourseGradeEntity again = grade("7a", "Maths", "Kim");
    again.allGradeDetails()[0].setMark(90.0f);
    // The update finds "7A" through "7a" and keeps the new spelling, as keys() shows.
    ASSERT_TRUE(store()->updateCourseGradeSession(again));
    EXPECT_EQ(keys(), (QStringList{"1 7a/Maths/Kim", "2 8B/Maths/Kim"}));
    const QByteArray file = dataFile("CourseGrade.xml");
    EXPECT_LT(file.indexOf("<ClassName>8B</ClassName>"), file.indexOf("<ClassName>7a</ClassName>"));
    EXPECT_FALSE(file.contains("<ClassName>7A</ClassName>"));

    CourseGradeEntity missing = grade("9C", "Maths", "Kim");
    // An update whose key is not stored returns false and adds nothing.
    EXPECT_FALSE(store()->updateCourseGradeSession(missing));
}

TEST_F(CourseGradeStoreTest, DeletingASubjectTakesOnlyThatClassAndTeacher)
{
    // Three Maths grades that differ only in class or teacher, then an Art grade with the same
    // class and teacher.
    for (const auto &[c, t] : {std::pair{"7A", "Kim"}, {"8B", "Kim"}, {"7A", "Lee"}}) {
        CourseGradeEntity g = grade(c, "Maths", t);
        store()->addCourseGradeSession(g);
    }
    CourseGradeEntity art = grade("7A", "Art", "Kim");
    store()->addCourseGradeSession(art);
    // All four arguments match regardless of case; only 7A/Maths/Kim goes, and the rest are
    // numbered 1 to 3 again.
    ASSERT_TRUE(store()->deleteStudentGradeByPeriod("fall(2012-09-01~2013-01-31)", "maths", "7a", "KIM"));
    EXPECT_EQ(keys(), (QStringList{"1 8B/Maths/Kim", "2 7A/Maths/Lee", "3 7A/Art/Kim"}));
    // Nothing matches the second time, so the delete reports false.
    EXPECT_FALSE(store()->deleteStudentGradeByPeriod("Fall(2012-09-01~2013-01-31)", "Maths", "7A", "Kim"));

    // The export read matches the subject exactly and the period ignoring case.
    EXPECT_EQ(store()->getStudentGradeByPeriod("FALL(2012-09-01~2013-01-31)", "Maths").size(), 2);
    // "maths" finds nothing even though "Fall" matched "FALL".
    EXPECT_TRUE(store()->getStudentGradeByPeriod("Fall(2012-09-01~2013-01-31)", "maths").isEmpty());
}

TEST_F(CourseGradeStoreTest, ElementsWithoutDetailsNameTheirPeriodButAreNotListed)
{
    writeFile("Data/CourseGrade.xml",
              xml("<AllCourseGrade><CourseGrade><Period><PeriodTitle>Spring</PeriodTitle><PeriodFrom>a</PeriodFrom>"
                  "<PeriodTo>b</PeriodTo></Period><ClassName>9C</ClassName><SubjectName>Art</SubjectName>"
                  "<TeacherName>Kim</TeacherName></CourseGrade></AllCourseGrade>"));
    // The file holds one CourseGrade element with a period and names but no student details.
    store()->loadGradeSessionList();
    EXPECT_TRUE(store()->courseGradeList().isEmpty());
    // Its class and its period are still gathered into the class and period lists.
    EXPECT_EQ(store()->classList(), QStringList{"9C"});
    EXPECT_EQ(store()->periodList().size(), 1);
}

TEST_F(CourseGradeStoreTest, AFailedWriteIsReportedAndChangesNothing)
{
    CourseGradeEntity g = grade("7A", "Maths", "Kim");
    store()->addCourseGradeSession(g);
    const QByteArray before = dataFile("CourseGrade.xml");
    // From here every write to the file fails, so add, update and delete must each return false.
    failWritesTo("CourseGrade.xml");
    QString why;
    CourseGradeEntity other = grade("8B", "Maths", "Kim");
    EXPECT_FALSE(store()->addCourseGradeSession(other, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(store()->updateCourseGradeSession(g));
    EXPECT_FALSE(store()->deleteStudentGradeByPeriod("Fall(2012-09-01~2013-01-31)", "Maths", "7A", "Kim"));
    allowWrites();
    // With writes allowed again, neither the file, memory nor the class list shows any of the
    // three attempts.
    EXPECT_EQ(dataFile("CourseGrade.xml"), before);
    EXPECT_EQ(keys(), QStringList{"1 7A/Maths/Kim"});
    EXPECT_EQ(store()->classList(), QStringList{"7A"});
}

TEST_F(CourseGradeStoreTest, AFullDiskRefusesTheSaveWithItsReason)
{
    // A 64 kB disk, so that filling it leaves no room for the larger save below.
    POLLIX_ON_SMALL_DISK(.kilobytes = 64);
    CourseGradeEntity g = grade("7A", "Maths", "Kim");
    ASSERT_TRUE(store()->addCourseGradeSession(g));
    const QByteArray before = dataFile("CourseGrade.xml");
    ASSERT_TRUE(SmallDisk::fill());
    QString why;
    CourseGradeEntity big = grade("8B", "Maths", "Kim");
    // 400 copies of the detail make this grade far larger than the first.
    for (int i = 0; i < 400; ++i)
        big.allGradeDetails() << big.allGradeDetails().first();
    EXPECT_FALSE(store()->addCourseGradeSession(big, &why));
    // The reason must name the lack of space, and the printed message shows what it did say.
    EXPECT_TRUE(why.contains("space", Qt::CaseInsensitive)) << why.toStdString();
    EXPECT_EQ(dataFile("CourseGrade.xml"), before);
    EXPECT_EQ(store()->courseGradeList().size(), 1);
}

// A look at the file that the disk answers with an error other than "not there" (here a data
// folder this account may not search) is no missing file: each step says the disk's reason, never
// that there are no course grades, nothing to delete or a file gone, and makes no file of its own.
TEST_F(CourseGradeStoreTest, ALookTheDiskAnswersWithAnErrorIsNoMissingFile)
{
    // Runs as an ordinary user, since root ignores a folder's mode of 0 and the lookup would
    // succeed.
    POLLIX_AS_ORDINARY_USER();
    CourseGradeEntity g = grade("7A", "Maths", "Kim");
    ASSERT_TRUE(store()->addCourseGradeSession(g));
    const QByteArray before = dataFile("CourseGrade.xml");
    const QByteArray folder = QFile::encodeName(home() + "Data");
    const struct
    {
        const char *step;
        std::function<bool(QString *)> run;
    } rows[] = {
        {"update", [&](QString *why) { return store()->updateCourseGradeSession(g, why); }},
        {"delete", [](QString *why) { return store()->deleteStudentGradeByPeriod("Fall(2012-09-01~2013-01-31)", "Maths", "7A", "Kim", why); }},
        {"check", [&](QString *why) { return store()->isStored(g, why); }},
        {"add", [](QString *why) {
             CourseGradeEntity other = grade("8B", "Maths", "Kim");
             return store()->addCourseGradeSession(other, why);
         }},
    };
    // The reason expected is the system's own text for EACCES, in the local encoding.
    const QString reason = QString::fromLocal8Bit(std::strerror(EACCES));
    for (const auto &row : rows) {
        // Each step starts with the Data folder unsearchable; the guard gives the permission back
        // if an ASSERT leaves the loop early.
        ASSERT_EQ(::chmod(folder.constData(), 0), 0);
        const auto searchable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });
        QString why;
        EXPECT_FALSE(row.run(&why)) << row.step;
        EXPECT_TRUE(why.contains(reason)) << row.step << ": " << why.toStdString();
        ::chmod(folder.constData(), 0755);
        EXPECT_EQ(dataFile("CourseGrade.xml"), before) << row.step;
    }
    // After all four steps, memory still holds only the first grade.
    EXPECT_EQ(keys(), QStringList{"1 7A/Maths/Kim"});
}
