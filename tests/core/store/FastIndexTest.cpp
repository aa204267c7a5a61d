/*
 * Tests the shared quiz index and the header reader behind it. The index is rebuilt from the
 * Data/Quiz and Data/CourseGrade folders, re-listed, and updated by the add, update and delete
 * writers. Single files are checked through parseXMLFile outside the index. Tests write golden or
 * hand-built files under home() and then compare the listed or parsed entries field by field. The
 * index is one shared instance, so the state a call leaves is what the next call sees. Two tests
 * steer or wait on ContentHash stamps to cover files that change close to a read.
 */
#include "StoreTestBase.h"

#include "core/store/MyXmlParser.h"
#include "core/store/QuizEntity.h"
#include "core/store/TovFastQuizXmlDatabase.h"
#include "platform/disk/ContentHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>

namespace {
using FastIndexTest = StoreTestBase;

// Hand-built files start from this XML declaration and open Session root; the root is left open so
// a test can append header elements and stop the file wherever it needs.
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Session xmlns:xsi=\"http://www.w3.org/2001/"
                         "XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";

// Every test here reads and changes this one shared instance, so entries left by a reload or a
// writer stay until the next reload, relist or delete.
TovFastQuizXmlDatabase *index()
{
    return TovFastQuizXmlDatabase::sharedFastQuiz();
}

// The title the index lists for path; "" when it lists no such file.
QString listedTitle(const QString &path)
{
    const TovSessionXmlParsedResult *entry = index()->session_resultByPath(path);
    return entry ? entry->Title() : QString();
}

// Parses one file into a fresh entry without touching the index; the path is set first so the
// entry still names its file when parsing fails.
TovSessionXmlParsedResult parsed(const QString &path)
{
    TovSessionXmlParsedResult entry;
    entry.setFilePath(path);
    entry.parseXMLFile(path);
    return entry;
}
} // namespace

// Only .xml files count, matched case-insensitively and in subfolders, so notes.txt is skipped: 2
// entries, 2 progress calls, total 2.
TEST_F(FastIndexTest, ListsEveryFolderThatExists)
{
    writeFile("Data/Quiz/a.xml", golden("session-full"));
    writeFile("Data/Quiz/sub/b.XML", golden("session-attendance"));
    writeFile("Data/Quiz/notes.txt", "x");
    int calls = 0, lastTotal = 0;
    index()->reloadQuiz([&](int done, int total) {
        ++calls;
        lastTotal = total;
        EXPECT_LE(done, total);
    });
    EXPECT_EQ(index()->allSessionXmlParsedResults().size(), 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(lastTotal, 2);
    // The entry names the file as it is on disk, so its header is read and it can be opened.
    const TovSessionXmlParsedResult *upper = index()->session_resultByPath(home() + "Data/Quiz/sub/b.XML");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->Mode(), "13");

    // The Quiz folder is removed after this write, so the reload can list only the course-grade
    // file, which is checked for flag 2 and its header values.
    writeFile("Data/CourseGrade/g.xml", golden("session-points-only", "input.xml"));
    QDir(home() + "Data/Quiz").removeRecursively();
    index()->reloadQuiz();
    ASSERT_EQ(index()->allSessionXmlParsedResults().size(), 1);
    const TovSessionXmlParsedResult &points = index()->allSessionXmlParsedResults()[0];
    EXPECT_EQ(points.flag(), 2);
    EXPECT_TRUE(points.isCoureGrade());
    EXPECT_EQ(points.TotalMark(), "100");
    EXPECT_EQ(points.StartTime(), "2012-03-05T14:07:09");
    EXPECT_EQ(points.Groups(), 1);
}

// However many threads read the heads, each head lands in its own file's entry, and the list is
// told how far it is on its own thread alone, never backwards, and last that every file is done.
TEST_F(FastIndexTest, HeadsReadOnSeveralThreadsAreToldOnTheListsOwn)
{
    // Runs with a small and a large batch of files, so both sizes of head reading are covered.
    for (const int files : {3, 200}) {
        SCOPED_TRACE(files);
        QDir(home() + "Data/Quiz").removeRecursively();
        for (int i = 0; i < files; ++i)
            writeFile(QStringLiteral("Data/Quiz/%1.xml").arg(i),
                      QByteArray(golden("session-full")).replace("Week 3", "Week " + QByteArray::number(i)));
        // The caller's thread; a callback from any other thread sets the atomic flag, which must
        // stay false.
        const std::thread::id lists = std::this_thread::get_id();
        std::atomic<bool> elsewhere = false;
        QList<int> told;
        index()->reloadQuiz([&](int done, int total) {
            if (std::this_thread::get_id() != lists)
                elsewhere = true;
            else
                told << done;
            EXPECT_EQ(total, files);
        });
        EXPECT_FALSE(elsewhere);
        // A sorted list means progress never went backwards; an empty list yields 0 and fails the
        // next check.
        EXPECT_TRUE(std::is_sorted(told.cbegin(), told.cend()));
        EXPECT_EQ(told.isEmpty() ? 0 : told.last(), files);
        ASSERT_EQ(index()->allSessionXmlParsedResults().size(), files);
        for (const TovSessionXmlParsedResult &entry : index()->allSessionXmlParsedResults())
            EXPECT_EQ("Week " + QFileInfo(entry.filePath()).baseName(), entry.Title());
    }
}

TEST_F(FastIndexTest, HeaderFieldsOfTheGoldenSessions)
{
    const TovSessionXmlParsedResult full = parsed(writeFile("a.xml", golden("session-full")));
    EXPECT_EQ(full.ID(), "0a1b2c3d-0000-4000-8000-000000000001");
    EXPECT_EQ(full.Subject(), "Maths & Art");
    EXPECT_EQ(full.Title(), "Week 3");
    EXPECT_EQ(full.TotalMark(), " ");
    EXPECT_EQ(full.TimeElapsed(), 420);
    EXPECT_EQ(full.PassGrade(), 60);
    EXPECT_EQ(full.Mode(), "1");
    EXPECT_FALSE(full.isCoureGrade());
    const TovSessionXmlParsedResult att = parsed(writeFile("b.xml", golden("session-attendance")));
    EXPECT_FALSE(att.isCoureGrade());
    EXPECT_EQ(att.Mode(), "13");
    EXPECT_EQ(att.Title(), " ");
}

// The header's TotalMark is empty in both forms, and the question after it has its own ID, Type
// and Mode. The header values must survive, and TotalMark reads back empty.
TEST_F(FastIndexTest, EmptyTotalMarkLetsNoQuestionFieldOverwriteTheHeader)
{
    for (const QByteArray &totalMark : {QByteArray("<TotalMark></TotalMark>"), QByteArray("<TotalMark/>")}) {
        const QString path = writeFile("e.xml", kHead + "<ID>abc</ID><Mode>1</Mode><Type>Exam</Type>" + totalMark +
                                                    "<Questions><Question><ID>q</ID><Type>4</Type><Mode>9</Mode>"
                                                    "<Point>5</Point></Question></Questions></Session>");
        const TovSessionXmlParsedResult e = parsed(path);
        EXPECT_EQ(e.ID(), "abc");
        EXPECT_EQ(e.Mode(), "1");
        EXPECT_EQ(e.Type(), "Exam");
        EXPECT_EQ(e.TotalMark(), "");
        EXPECT_FALSE(e.isCoureGrade());
    }
}

TEST_F(FastIndexTest, ScannerDecodesKeepsLongAndNonAsciiValuesAndTakesFirstOccurrences)
{
    const QString longTitle(5000, QLatin1Char('t'));
    // Cases packed into one header: a comment holding '>', entities including an unknown &bogus;
    // kept literally, a 5000-character title, UTF-8 letters, a second Name that must not replace
    // the first, a Groups value led by digits, and a file that stops inside a Question.
    const QString path = writeFile("x.xml", kHead + "\n  <!-- made by hand > -->\n  <ID>x1</ID>\n  <Name>R&amp;D &lt;1&gt; &#38;&#x41;&bogus;</Name>\n"
                                                "  <Title>" + longTitle.toUtf8() + "</Title>\n  <ClassName>Größe 五</ClassName>\n"
                                                "  <Name>second</Name>\n  <Groups>3 groups</Groups>\n"
                                                "  <TotalMark>9</TotalMark>\n  <Questions>\n    <Question>");
    const TovSessionXmlParsedResult e = parsed(path);
    EXPECT_EQ(e.ID(), "x1");
    EXPECT_EQ(e.Name(), "R&D <1> &A&bogus;");
    EXPECT_EQ(e.Title(), longTitle);
    EXPECT_EQ(e.ClassName(), QString::fromUtf8("Größe 五"));
    EXPECT_EQ(e.Groups(), 3);
    EXPECT_EQ(e.TotalMark(), "9");
    // &#0; and the lone surrogate &#xD800; are kept as written, while &#x1F600; becomes one
    // character outside the BMP.
    EXPECT_EQ(MyXmlParser::decodeText("a&#0;b&#xD800;c&#x1F600;"), QString("a&#0;b&#xD800;c") + QString::fromUcs4(U"\U0001F600", 1));
}

// A missing file makes parseXMLFile return false; PassGrade keeps its default of 60, and the flag
// and path set beforehand are left as they were.
TEST_F(FastIndexTest, UnreadableFileGivesDefaults)
{
    TovSessionXmlParsedResult e;
    e.setFilePath(home() + "missing.xml");
    e.setFlag(2);
    EXPECT_FALSE(e.parseXMLFile(e.filePath()));
    EXPECT_EQ(e.PassGrade(), 60);
    EXPECT_EQ(e.flag(), 2);
    EXPECT_EQ(e.filePath(), home() + "missing.xml");
}

TEST_F(FastIndexTest, WritersKeepEntriesInStep)
{
    QuizEntity quiz;
    quiz.setName("N");
    quiz.setTitle("A & B");
    quiz.setActionType("4");
    quiz.setDate(QStringLiteral("2012-03-23T14:07:09"));
    quiz.setGroup(4);
    // Adding copies the entity's title and group into the entry and stores the flag passed (2),
    // with no file on disk at this path.
    index()->addQuizWithPath("/p/one.xml", "id1", 2, quiz);
    const TovSessionXmlParsedResult *e = index()->session_resultByPath("/p/one.xml");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Title(), "A & B");
    EXPECT_EQ(e->Groups(), 4);
    EXPECT_EQ(e->flag(), 2);
    EXPECT_FALSE(e->isCoureGrade());

    quiz.setActionType("1");
    quiz.setTitle("C");
    quiz.setDate(QDateTime(QDate(2012, 3, 23), QTime(0, 0), Qt::OffsetFromUTC, 8 * 3600));
    // "Default" takes the entity's date, written with its offset; an empty date keeps the stored
    // one, and a timestamp text replaces it.
    index()->updateQuizWithPath("/p/one.xml", "Default", quiz);
    e = index()->session_resultByPath("/p/one.xml");
    EXPECT_EQ(e->Title(), "C");
    EXPECT_EQ(e->Mode(), "4");
    EXPECT_EQ(e->DateCreated(), "2012-03-23 00:00:00 +0800");
    // timeStampFromStandardText drops the offset and returns the date in the ISO form the session
    // files use.
    EXPECT_EQ(GlobalFunctions::timeStampFromStandardText(e->DateCreated()), "2012-03-23T00:00:00");
    index()->updateQuizWithPath("/p/one.xml", "", quiz);
    EXPECT_EQ(index()->session_resultByPath("/p/one.xml")->DateCreated(), "2012-03-23 00:00:00 +0800");
    index()->updateQuizWithPath("/p/one.xml", "2012-03-05T14:07:09", quiz);
    EXPECT_EQ(index()->session_resultByPath("/p/one.xml")->DateCreated(), "2012-03-05T14:07:09");

    // Updating or deleting a path that is not listed adds nothing; the list is empty only once
    // one.xml is deleted.
    index()->updateQuizWithPath("/p/none.xml", "", quiz);
    index()->deleteQuizWithPath("/p/none.xml");
    index()->deleteQuizWithPath("/p/one.xml");
    EXPECT_TRUE(index()->allSessionXmlParsedResults().isEmpty());
}

TEST_F(FastIndexTest, ALetterSplitByTheReadChunkIsCapturedWhole)
{
    // "五" is three bytes; the first of them is the last byte of the first 1024-byte chunk.
    QByteArray head = kHead + "<ID>x1</ID><Title>";
    // Pads the head to 1023 bytes, so byte 1024 (the last of the first chunk) is the first byte of
    // the three-byte letter.
    head += QByteArray(1023 - head.size(), 'a');
    const QString path = writeFile("s.xml", head + "五</Title><TotalMark>1</TotalMark><Questions><Question>");
    const TovSessionXmlParsedResult e = parsed(path);
    // The expected count of 'a's is 1023 minus kHead and the 18 bytes of "<ID>x1</ID><Title>".
    EXPECT_EQ(e.Title(), QString(1023 - (kHead.size() + 18), QLatin1Char('a')) + QString::fromUtf8("五"));
    EXPECT_EQ(e.TotalMark(), "1");
}

TEST_F(FastIndexTest, AHeaderThatCannotBeReadSaysWhy)
{
    const QByteArray whole = golden("session-full");
    EXPECT_EQ(parsed(writeFile("whole.xml", whole)).damage(), "");
    // The header alone, closed, is whole too; so is one whose file stops inside its questions.
    EXPECT_EQ(parsed(writeFile("bare.xml", kHead + "<ID>a</ID><Name>N</Name></Session>")).damage(), "");
    // A complete header is enough; a file that breaks off inside its questions reports no damage.
    EXPECT_EQ(parsed(writeFile("body.xml", kHead + "<ID>a</ID><Questions><Question><ID>q")).damage(), "");

    EXPECT_EQ(parsed(writeFile("empty.xml", "")).damage(), "the file is empty");
    EXPECT_EQ(parsed(writeFile("text.xml", "Name,Title\nQuiz,Week 3\n")).damage(), "it holds no XML element");
    EXPECT_EQ(parsed(writeFile("roster.xml", "<?xml version=\"1.0\"?><Students><Student/></Students>")).damage(),
              "it is no session file (its root element is <Students>, not <Session>)");
    // Cut just before <Title>, the file ends while its header is still open.
    const TovSessionXmlParsedResult cut = parsed(writeFile("cut.xml", whole.left(whole.indexOf("<Title>"))));
    EXPECT_EQ(cut.damage(), "it ends before its header does (the file was cut short)");
    EXPECT_TRUE(parsed(home() + "missing.xml").damage().startsWith("the file cannot be opened ("));

    // Read again, a mended file loses its mark.
    TovSessionXmlParsedResult again = cut;
    writeFile("cut.xml", whole);
    again.parseXMLFile(home() + "cut.xml");
    EXPECT_EQ(again.damage(), "");
}

// Another program rewrites a session in place, to the same size, within one step of its disk's
// clock after the list read it: the stamp is the one the list noted, so the next list must have
// read it again all the same. The steps begin where each try begins, so that the writes fall in one.
TEST_F(FastIndexTest, ASessionRewrittenWithinOneStepOfItsDisksClockIsListedAsItIsNow)
{
    // Rows pair a disk kind with the coarse stamp step the hook imitates: 2 s for FAT and 10 ms
    // for exFAT.
    const struct
    {
        const char *disk;
        qint64 stepNs;
    } rows[] = {{"FAT", 2'000'000'000}, {"exFAT", 10'000'000}};
    // Clears the hook on every way out, including an ASSERT that returns early.
    const auto restore = qScopeGuard([] { ContentHash::setLooseDisksForTesting({}); });
    const auto now = [] {
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    const QByteArray whole = golden("session-full");
    for (const auto &row : rows) {
        qint64 origin = 0;
        // Rounds stamps at or after origin down to a whole step from origin. For example, with a 2
        // s step, origin 10 s and a write at 11.5 s, the stamp becomes 10 s, so two writes within
        // the step share one stamp. Earlier stamps are left alone.
        ContentHash::setLooseDisksForTesting([&origin, step = row.stepNs](ContentHash::Stamp &stamp) {
            for (qint64 *t : {&stamp.modifiedNs, &stamp.changedNs})
                *t = *t < origin ? *t : origin + (*t - origin) / step * step;
        });
        bool inOneStep = false;
        // Up to 100 tries, stopping at the first try whose two writes fall in one step; a slow try
        // just moves on to a new file.
        for (int attempt = 0; attempt < 100 && !inOneStep; ++attempt) {
            const QString path = home() + QStringLiteral("Data/Quiz/%1-%2.xml").arg(row.disk).arg(attempt);
            origin = now();
            writeFile(path.mid(home().size()), QByteArray(whole).replace("Week 3", "Week 4"));
            const std::optional<ContentHash::Stamp> read = ContentHash::stampOf(path);
            index()->listAgain();
            ASSERT_EQ(listedTitle(path), "Week 4") << row.disk;
            QFile file(path);
            // Writes over the digit after "Week ", turning "Week 4" into "Week 5" with the file
            // size unchanged.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(whole.indexOf("Week 3") + 5) && file.write("5") == 1);
            file.close();
            // Counts the try only if both writes fell in one step and the stamp still equals the
            // one taken before the first list; in that case the stamp cannot show the change.
            inOneStep = now() < origin + row.stepNs && read == ContentHash::stampOf(path);
            if (inOneStep) {
                index()->listAgain();
                EXPECT_EQ(listedTitle(path), "Week 5") << row.disk;
            }
        }
        EXPECT_TRUE(inOneStep) << row.disk << ": no try wrote twice within one step";
    }
}

// The heads the start read ahead are taken as a list would take them: whatever came, went or
// changed while (or after) they were read, the first list is the folder as it is then, and a
// session Pollix saved meanwhile is listed as it was saved.
TEST_F(FastIndexTest, TheFirstListAfterAReadAheadIsTheFolderAsItIsThen)
{
    const QByteArray whole = golden("session-full");
    for (const char *name : {"Kept", "Changed", "Removed", "Saved"})
        writeFile(QStringLiteral("Data/Quiz/%1.xml").arg(name), whole);
    const QString folder = home() + "Data/Quiz";
    const std::optional<ContentHash::Stamp> last = ContentHash::stampOf(folder + "/Saved.xml");
    // Waits up to 10 s until settledBefore reports Saved.xml's stamp as before the current time,
    // at the precision the folder's stamps have, before the read-ahead starts.
    ASSERT_TRUE(last && QTest::qWaitFor([&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return ContentHash::settledBefore(*last, qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec,
                                          ContentHash::stampsExactAt(folder));
    }, 10'000));
    // After the read-ahead, one file is rewritten, one removed and one added. Saved.xml is
    // rewritten and also reported through addQuizWithPath, as a save would be.
    index()->readAhead();
    writeFile("Data/Quiz/Changed.xml", QByteArray(whole).replace("Week 3", "Week 33"));
    ASSERT_TRUE(QFile::remove(folder + "/Removed.xml"));
    writeFile("Data/Quiz/Came.xml", QByteArray(whole).replace("Week 3", "Week 4"));
    writeFile("Data/Quiz/Saved.xml", QByteArray(whole).replace("Week 3", "Week 5"));
    QuizEntity saved;
    saved.setTitle("Week 5");
    index()->addQuizWithPath(folder + "/Saved.xml", "id", 1, saved);
    index()->listAgain();
    QStringList titles;
    for (const TovSessionXmlParsedResult &entry : index()->allSessionXmlParsedResults())
        titles << entry.filePath().mid(folder.size() + 1) + ": " + entry.Title();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Came.xml: Week 4", "Changed.xml: Week 33", "Kept.xml: Week 3", "Saved.xml: Week 5"}));
}
