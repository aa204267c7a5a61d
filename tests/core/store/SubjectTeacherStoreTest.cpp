/*
 * Tests the subject and teacher stores, reached through shared instances, against XML files under
 * the test home's Data folder, comparing bytes with golden cases. A store reads its file when
 * first fetched, so tests seed the file before fetching the store. Numbers are positions counted
 * from 1 in file order: a delete leaves a gap until a reload renumbers. Writes made to fail
 * through failWritesTo must leave both list and file as they were. The last test races an add
 * against another program's save by holding a child process just before its rename.
 */
#include "StoreTestBase.h"

#include "core/store/TovSubjectXmlDatabase.h"
#include "core/store/TovTeacherXmlDatabase.h"
#include "core/store/GlobalFunctions.h"
#include "platform/disk/AtomicFile.h"
#include "support/AnotherProgram.h"
#include "support/TracedRun.h"

#include <QTemporaryDir>
#include <QTest>

using SubjectStoreTest = StoreTestBase;
using TeacherStoreTest = StoreTestBase;

namespace {
// Only the name is set; every other field keeps its default.
SubjectEntity subject(const QString &name)
{
    SubjectEntity s;
    s.setName(name);
    return s;
}

// The title defaults to an empty string, so callers can give just first and last names.
TeacherEntity teacher(const QString &first, const QString &last, const QString &title = QString())
{
    TeacherEntity t;
    t.setFirstName(first);
    t.setLastName(last);
    t.setTitle(title);
    return t;
}
} // namespace

TEST_F(SubjectStoreTest, NewFileThenAddsInFileOrderWithNumbers)
{
    // With no file present, fetching the store creates one matching the subjects-empty golden
    // bytes.
    TovSubjectXmlDatabase *store = TovSubjectXmlDatabase::sharedSubjectUI();
    const QString path = home() + "Data/Subjects.xml";
    EXPECT_EQ(readFile(path), golden("subjects-empty"));
    EXPECT_EQ(store->subjectCount(), 0);
    SubjectEntity maths = subject("Maths"), history = subject("History");
    ASSERT_TRUE(store->addSubjectWithData(maths));
    ASSERT_TRUE(store->addSubjectWithData(history));
    // Adding writes the assigned number back into the caller's entity, counting from 1.
    EXPECT_EQ(maths.no(), 1);
    EXPECT_EQ(history.no(), 2);
    EXPECT_EQ(readFile(path), golden("subjects-two"));
    // Number 0 reads as "All", and an unknown number gives an empty name.
    EXPECT_EQ(store->nameBySubjectNo(0), "All");
    EXPECT_EQ(store->nameBySubjectNo(2), "History");
    EXPECT_EQ(store->nameBySubjectNo(7), "");
    // The existence check ignores case, but lookup by name is exact, so "MATHS" gives -1.
    EXPECT_TRUE(store->existSubjectWithName("MATHS"));
    EXPECT_EQ(store->subjectNoByName("MATHS"), -1);
    EXPECT_EQ(store->subjectNoByName("Maths"), 1);
}

TEST_F(SubjectStoreTest, DeleteLeavesGapUntilReload)
{
    writeFile("Data/Subjects.xml", golden("subjects-two"));
    TovSubjectXmlDatabase *store = TovSubjectXmlDatabase::sharedSubjectUI();
    // Deleting number 1 leaves History at 2, and Art then gets 3, not 2.
    EXPECT_TRUE(store->deleteSubjectWithNo(1));
    EXPECT_EQ(store->subjectByNo(2)->name(), "History");
    SubjectEntity art = subject("Art");
    ASSERT_TRUE(store->addSubjectWithData(art));
    EXPECT_EQ(art.no(), 3);
    // Reloading renumbers by position: History becomes 1 and Art becomes 2.
    store->loadSubjects();
    ASSERT_EQ(store->subjectCount(), 2);
    EXPECT_EQ(store->subjectList().at(0).no(), 1);
    EXPECT_EQ(store->subjectList().at(1).name(), "Art");
    EXPECT_EQ(store->subjectList().at(1).no(), 2);
}

TEST_F(SubjectStoreTest, ChangesToSubjectsTheFileNoLongerHoldsTouchOnlyTheList)
{
    writeFile("Data/Subjects.xml", golden("subjects-two"));
    TovSubjectXmlDatabase *store = TovSubjectXmlDatabase::sharedSubjectUI();
    // The file is emptied behind the store's back, so the store still holds both subjects.
    writeFile("Data/Subjects.xml", golden("subjects-empty"));
    // Update and delete return false when the file no longer has the subject, yet each still
    // changes the in-memory list; the file stays untouched.
    EXPECT_FALSE(store->updateSubjectWithNo(1, subject("Algebra")));
    EXPECT_EQ(store->nameBySubjectNo(1), "Algebra");
    EXPECT_FALSE(store->deleteSubjectWithNo(2));
    EXPECT_EQ(store->subjectCount(), 1);
    EXPECT_EQ(readFile(home() + "Data/Subjects.xml"), golden("subjects-empty"));
}

TEST_F(SubjectStoreTest, SameNamesMatchByRankAndCaseInsensitively)
{
    // "Art" and "ART" are the same name when case is ignored, so number 2 maps to the second
    // same-named element.
    writeFile("Data/Subjects.xml", "<Subjects><Subject><Name>Art</Name></Subject><Subject><Name>ART</Name></Subject>"
                                   "<Subject><Name>Maths</Name></Subject></Subjects>");
    TovSubjectXmlDatabase *store = TovSubjectXmlDatabase::sharedSubjectUI();
    EXPECT_TRUE(store->updateSubjectWithNo(2, subject("Drawing")));
    // The ampersand comes back escaped in the file, as the expected tail shows.
    EXPECT_TRUE(store->updateSubjectWithNo(3, subject("Maths & Stats")));
    EXPECT_TRUE(readFile(home() + "Data/Subjects.xml")
                    .endsWith("<Subjects><Subject><Name>Art</Name></Subject><Subject><Name>Drawing</Name></Subject>"
                              "<Subject><Name>Maths &amp; Stats</Name></Subject></Subjects>"));
}

TEST_F(SubjectStoreTest, FailedWritesChangeNothingAndSayFalse)
{
    writeFile("Data/Subjects.xml", golden("subjects-two"));
    TovSubjectXmlDatabase *store = TovSubjectXmlDatabase::sharedSubjectUI();
    // Every write to the subjects file now fails after its temporary file is written.
    failWritesTo(home() + "Data/Subjects.xml");
    SubjectEntity art = subject("Art");
    EXPECT_FALSE(store->addSubjectWithData(art));
    EXPECT_FALSE(store->updateSubjectWithNo(1, subject("Algebra")));
    EXPECT_FALSE(store->deleteSubjectWithNo(2));
    EXPECT_EQ(store->subjectCount(), 2);
    EXPECT_EQ(store->nameBySubjectNo(1), "Maths");
    // The refused add leaves maxNo at 3.
    EXPECT_EQ(store->maxNo(), 3);
    EXPECT_EQ(readFile(home() + "Data/Subjects.xml"), golden("subjects-two"));
}

TEST_F(TeacherStoreTest, AddWritesTheSixFieldsAndJoinsNames)
{
    TovTeacherXmlDatabase *store = TovTeacherXmlDatabase::sharedUI();
    // A missing roster is created as an empty Teachers root under the XML header.
    EXPECT_EQ(readFile(home() + "Data/TeacherRoster.xml"),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Teachers></Teachers>"));
    TeacherEntity mary = teacher("Mary", "Smith", "Dr");
    mary.setName("Mary Smith");
    mary.setPhone("123");
    mary.setGender(2);
    mary.setAddress("1 Road");
    ASSERT_TRUE(store->addTeacherWithData(mary));
    EXPECT_EQ(mary.no(), 1);
    EXPECT_EQ(readFile(home() + "Data/TeacherRoster.xml"), golden("teachers-one"));

    // This file has an empty last name, an entirely empty name and a Gender of "2x".
    writeFile("Data/TeacherRoster.xml", "<Teachers><Teacher><Name>Solo</Name><LName></LName></Teacher>"
                                        "<Teacher><Name></Name><LName></LName><Gender>2x</Gender></Teacher></Teachers>");
    store->loadTeachers();
    EXPECT_EQ(store->teacherNoByName("Solo"), 1);
    // A teacher with no name is listed as "Null", and "2x" reads its leading integer 2 as the
    // gender.
    EXPECT_EQ(store->nameByTeacherNo(2), "Null");
    EXPECT_EQ(store->teacherByNo(2)->gender(), 2);
    EXPECT_TRUE(store->existTeacherWithName("Solo"));
    // Unlike subject existence, teacher name matching is case-sensitive.
    EXPECT_FALSE(store->existTeacherWithName("SOLO"));
    EXPECT_EQ(store->nameByTeacherNo(0), "All");
}

// A teacher added with first and last names only is listed by the display name a reading of the
// file gives; one given a display name keeps it.
TEST_F(TeacherStoreTest, AnAddedTeacherIsListedAsTheFileReadsBack)
{
    TovTeacherXmlDatabase *store = TovTeacherXmlDatabase::sharedUI();
    TeacherEntity ada = teacher("Ada", "Park", "Ms");
    TeacherEntity named = teacher("", "", "Dr");
    named.setName("Professor K");
    ASSERT_TRUE(store->addTeacherWithData(ada));
    ASSERT_TRUE(store->addTeacherWithData(named));
    // With no display name given, the list shows first and last names joined by a space.
    EXPECT_EQ(store->nameByTeacherNo(ada.no()), "Ada Park");
    EXPECT_EQ(store->teacherNoByName("Ada Park"), ada.no());
    EXPECT_EQ(store->nameByTeacherNo(named.no()), "Professor K");
    store->loadTeachers();
    EXPECT_EQ(store->nameByTeacherNo(1), "Ada Park");
}

TEST_F(TeacherStoreTest, TheKthOfSameNamedTeachersIsTheKthElement)
{
    writeFile("Data/TeacherRoster.xml", "<Teachers><Teacher><Name>Jo</Name><LName>Li</LName><Title>A</Title></Teacher>"
                                        "<Teacher><Name>Jo</Name><LName>Li</LName><Title>B</Title></Teacher>"
                                        "<Teacher><Name>Al</Name><LName>Xu</LName><Title>C</Title></Teacher></Teachers>");
    TovTeacherXmlDatabase *store = TovTeacherXmlDatabase::sharedUI();
    // Number 2 is the second "Jo Li" element, so only the title "B" changes and "A" stays.
    EXPECT_TRUE(store->updateTeacherWithData(2, teacher("Jo", "Li", "B2")));
    EXPECT_EQ(store->teacherByNo(1)->title(), "A");
    EXPECT_EQ(store->teacherByNo(2)->title(), "B2");
    EXPECT_TRUE(store->deleteTeacherWithNo(2));
    // After the delete and reload, "C" moves up to number 2.
    store->loadTeachers();
    ASSERT_EQ(store->teacherList().size(), 2);
    EXPECT_EQ(store->teacherList().at(0).title(), "A");
    EXPECT_EQ(store->teacherList().at(1).title(), "C");
    EXPECT_EQ(store->teacherList().at(1).no(), 2);
}

TEST_F(TeacherStoreTest, MissingTeacherAndFailedWrites)
{
    writeFile("Data/TeacherRoster.xml", golden("teachers-one"));
    TovTeacherXmlDatabase *store = TovTeacherXmlDatabase::sharedUI();
    failWritesTo(home() + "Data/TeacherRoster.xml");
    EXPECT_FALSE(store->updateTeacherWithData(1, teacher("Ann", "Bell")));
    EXPECT_EQ(store->nameByTeacherNo(1), "Mary Smith");
    EXPECT_FALSE(store->deleteTeacherWithNo(1));
    EXPECT_EQ(store->teacherList().size(), 1);
    // A batch started while writes fail can still collect adds, but it fails on ending and the
    // list stays at one teacher.
    ASSERT_TRUE(store->beginUpdateTeachers());
    TeacherEntity c = teacher("C", "Three");
    store->addingTeacherWithData(c);
    EXPECT_FALSE(store->endUpdateTeachers());
    EXPECT_EQ(store->teacherList().size(), 1);
    allowWrites();
    // With writes allowed again, the file is emptied behind the store. Deleting a teacher the file
    // lacks returns false but still empties the list, and number 5 is simply absent.
    writeFile("Data/TeacherRoster.xml", "<Teachers></Teachers>");
    EXPECT_FALSE(store->deleteTeacherWithNo(1));
    EXPECT_TRUE(store->teacherList().isEmpty());
    EXPECT_FALSE(store->deleteTeacherWithNo(5));
}

TEST_F(TeacherStoreTest, BatchWritesOnceAtTheEnd)
{
    TovTeacherXmlDatabase *store = TovTeacherXmlDatabase::sharedUI();
    ASSERT_TRUE(store->beginUpdateTeachers());
    TeacherEntity a = teacher("A", "One"), b = teacher("B", "Two");
    store->addingTeacherWithData(a);
    store->addingTeacherWithData(b);
    // Adds inside a batch do not touch the file until endUpdateTeachers.
    EXPECT_EQ(readFile(home() + "Data/TeacherRoster.xml"),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Teachers></Teachers>"));
    EXPECT_TRUE(store->endUpdateTeachers());
    // Numbers are handed out during the batch in the order of the adds.
    EXPECT_EQ(b.no(), 2);
    store->loadTeachers();
    EXPECT_EQ(store->nameByTeacherNo(2), "B Two");
}

// Two Pollix on one shared data folder add a teacher each at the same moment: the other's save
// lands while this one's is held right before its rename. Neither refuses: this one reads the file
// again and adds its teacher to it, and both stay.
TEST(ListFileAppend, AnAddMeetingAnotherProgramsSaveReadsTheFileAgainAndKeepsBoth)
{
    // The test program also runs as the child: a non-empty child folder selects that role. The
    // child appends Gus through appendToListFile, reports the result and returns.
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        TracedRun::stopComing(folder);
        QString why;
        const std::optional<QByteArray> written = GlobalFunctions::appendToListFile(
            folder + "/Data/TeacherRoster.xml", "Teachers",
            [](pugi::xml_node root) {
                pugi::xml_node node = root.append_child("Teacher");
                GlobalFunctions::appendTextChild(node, "Name", QStringLiteral("Gus"));
                return node;
            },
            &why);
        // The child reports the bytes returned on success, or else the failure reason.
        TracedRun::tell(folder, written ? *written : why.toUtf8());
        return;
    }
    QTemporaryDir root;
    const QString data = root.filePath("Data"), file = data + "/TeacherRoster.xml";
    // The seed roster holds Ann and is 56 bytes long.
    ASSERT_TRUE(QDir().mkpath(data) && AtomicFile::write(file, "<Teachers><Teacher><Name>Ann</Name></Teacher></Teachers>"));
    // The child's options trace rename calls on the data folder and delay the first one by 2000000
    // microseconds, holding the child just before its rename.
    TracedRun::Child child(root.path(), {"-P", data, "-e", "trace=rename,renameat,renameat2", "-e",
                                         "inject=rename,renameat,renameat2:delay_enter=2000000:when=1"});
    // Exactly one temporary side file larger than 60 bytes means the child has written more than
    // the 56-byte seed and is now parked.
    const auto waiting = [&] {
        const QFileInfoList side = QDir(data).entryInfoList({"TeacherRoster.xml.tmp-*"}, QDir::Files | QDir::Hidden);
        return side.size() == 1 && side.first().size() > 60;
    };
    ASSERT_TRUE(QTest::qWaitFor(waiting, 60000)) << child.finish().output.toStdString();
    // Another program adds Ivy to the file in place while the child waits.
    AnotherProgram::changeInPlace(file, "</Teachers>", "<Teacher><Name>Ivy</Name></Teacher></Teachers>");
    const TracedRun::Outcome run = child.finish();
    ASSERT_TRUE(run.passed) << run.output.toStdString();
    // The child reports only the element it appended.
    EXPECT_EQ(TracedRun::told(root.path()).toStdString(), "<Teacher><Name>Gus</Name></Teacher>");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After the rename, the file must hold Ann, Ivy and Gus, showing that the child read the file
    // again rather than overwriting Ivy.
    const QByteArray now = f.readAll();
    EXPECT_TRUE(now.contains("<Name>Ann</Name>") && now.contains("<Name>Ivy</Name>") && now.contains("<Name>Gus</Name>"))
        << now.toStdString();
}
