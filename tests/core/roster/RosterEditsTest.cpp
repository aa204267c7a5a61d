/*
 * Tests RosterEdits, which changes the student roster file and the class XML files together and
 * reports each refusal or failure as an Outcome. The fixture takes the shared class and roster
 * stores and adds the classes 8C and 9A, so each test starts from two empty classes. Tests compare
 * whole files as bytes before and after a call, so a refused or failed edit must leave every file
 * exactly as it was. AtomicFile and AtomicFileSet hooks make the write of a chosen path, or its
 * move into place, fail midway. IDs are compared without regard to letter case throughout.
 */
#include "core/roster/RosterEdits.h"
#include "core/store/StoreTransaction.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/AtomicFileSet.h"
#include "support/OrdinaryUser.h"
#include "support/PollixTest.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {
using Outcome = RosterEdits::Outcome;

// Gives every student the same last name, gender and birthday, so a test varies only the ID, first
// name, keypad (device) and group it checks.
StudentEntity student(const QString &id, const QString &first = QStringLiteral("F"), int device = 1, int group = 1)
{
    StudentEntity s;
    s.setId(id);
    s.setFirstName(first);
    s.setLastName(QStringLiteral("L"));
    s.setDeviceNo(device);
    s.setGroupNo(group);
    s.setGender(1);
    s.setBirthday(QDateTime(QDate(2001, 5, 4), QTime(0, 0)));
    return s;
}

// Sets only the record and class; every other StudentSave field keeps its default, and the tests
// use this helper where a student is being added.
RosterEdits::StudentSave adding(const StudentEntity &record, int classNo)
{
    RosterEdits::StudentSave save;
    save.record = record;
    save.classNo = classNo;
    return save;
}

// Keeps list order, so comparisons of the result also check the order in which students are
// stored.
QStringList ids(const QList<StudentEntity> &list)
{
    QStringList out;
    for (const StudentEntity &s : list)
        out << s.id();
    return out;
}

class RosterEditsTest : public PollixTest
{
protected:
    // Only 9A's number is asserted; it is added second.
    void SetUp() override
    {
        PollixTest::SetUp();
        classes = TovClassXmlDatabase::sharedClassUI();
        roster = TovStudentRoster::sharedUI();
        c8 = classes->addClassWithName(QStringLiteral("8C"));
        c9 = classes->addClassWithName(QStringLiteral("9A"));
        ASSERT_GT(c9, 0);
    }
    // Clears the move hook so that a hook set by one test cannot make a later test's moves fail.
    void TearDown() override
    {
        AtomicFileSet::setMoveFailureHook({});
        PollixTest::TearDown();
    }
    // Reads back through the store, so it sees what the store holds rather than the file on disk.
    QList<StudentEntity> inClass(int no) const { return classes->getStudentListByClassNo(no); }
    // A roster that cannot be read counts as empty here.
    QList<StudentEntity> inRoster() const { return roster->getAllStudents().value_or(QList<StudentEntity>()); }
    // Raw file bytes, so before-and-after checks catch any rewrite, even one that keeps the same
    // students.
    QByteArray rosterBytes() const { return readFile(roster->studentRosterFilePath()); }
    QByteArray classBytes(int no) const { return readFile(classes->pathByClassNo(no)); }
    // A student in the roster and in both classes, with keypad and group numbers of each class.
    void shared(const QString &id)
    {
        // The roster copy has keypad and group 0, 8C's copy 3 and 2, and 9A's copy 7 and 4, so a
        // test can tell which copy a value came from.
        ASSERT_TRUE(roster->addStudentWithData(student(id, "Ann", 0, 0)));
        ASSERT_TRUE(classes->addStudentWithData(student(id, "Ann", 3, 2), c8));
        ASSERT_TRUE(classes->addStudentWithData(student(id, "Ann", 7, 4), c9));
    }

    TovClassXmlDatabase *classes = nullptr;
    TovStudentRoster *roster = nullptr;
    int c8 = 0, c9 = 0;
};
} // namespace

// 399 students plus a limit of 400 leave room for one: p5 matches P5 and is skipped without being
// counted as left out, N1 takes the last place, and N2 to N5 are the four left out.
TEST_F(RosterEditsTest, CopyFromRosterSkipsHeldStudentsIgnoringCaseAndStopsAtTheLimit)
{
    QList<StudentEntity> many;
    for (int i = 0; i < 399; ++i)
        many << student(QStringLiteral("P%1").arg(i));
    ASSERT_TRUE(classes->addSomeStudents(many, c8));
    const QList<StudentEntity> picked{student("p5"), student("N1"), student("N2"), student("N3"), student("N4"),
                                      student("N5")};
    RosterEdits::Result r = RosterEdits::addFromRoster(picked, c8, 400);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.leftOut, 4) << "p5 is P5, held already; N2..N5 find no room";
    EXPECT_EQ(classes->studentCountInClass(c8), 400);
    EXPECT_EQ(ids(inClass(c8)).last(), "N1");

    // With the class now at its limit of 400, a further add is refused as ClassFull and the file
    // is not rewritten.
    const QByteArray before = classBytes(c8);
    r = RosterEdits::addFromRoster({student("N9")}, c8, 400);
    EXPECT_EQ(r.outcome, Outcome::ClassFull);
    EXPECT_EQ(classBytes(c8), before);
    // A large-family receiver serves more.
    EXPECT_EQ(RosterEdits::addFromRoster({student("N9")}, c8, 999).added, 1);
}

// The roster is checked before the class: a1 is refused because of A1 in the roster, b2 because of
// B2 in 9A only, and C3 because a limit of 1 is already met by B2. None of the refusals changes
// the roster or 9A.
TEST_F(RosterEditsTest, NewStudentGoesToRosterAndClassAndAnIdInEitherIsRefused)
{
    RosterEdits::Result r = RosterEdits::addNewStudent(student("A1"), c8, 400);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(ids(inRoster()), QStringList{"A1"});
    EXPECT_EQ(ids(inClass(c8)), QStringList{"A1"});

    EXPECT_EQ(RosterEdits::addNewStudent(student("a1"), c9, 400).outcome, Outcome::IdInRoster);
    ASSERT_TRUE(classes->addStudentWithData(student("B2"), c9));
    EXPECT_EQ(RosterEdits::addNewStudent(student("b2"), c9, 400).outcome, Outcome::IdInClass);
    EXPECT_EQ(RosterEdits::addNewStudent(student("C3"), c9, 1).outcome, Outcome::ClassFull);
    EXPECT_EQ(ids(inRoster()), QStringList{"A1"});
    EXPECT_EQ(ids(inClass(c9)), QStringList{"B2"});
}

// The roster file exists with R0 before the edit, so a failed edit must restore its earlier
// content, not merely leave it absent.
TEST_F(RosterEditsTest, AFailedWriteInTheMiddleLeavesRosterAndClassAsTheyWere)
{
    ASSERT_TRUE(roster->addStudentWithData(student("R0")));
    const QByteArray rosterBefore = rosterBytes(), classBefore = classBytes(c8);
    // The roster is written first; the class file's write then fails.
    const QString classFile = classes->pathByClassNo(c8);
    // startsWith also matches any side file whose name begins with the class file's path, so every
    // write to that file fails.
    AtomicFile::setFailureHook([&](const QString &p) { return p.startsWith(classFile); });
    RosterEdits::Result r = RosterEdits::addNewStudent(student("A1"), c8, 400);
    EXPECT_EQ(r.outcome, Outcome::WriteFailed);
    // The error text begins with the file's name, so the user can see which file failed.
    EXPECT_TRUE(r.errorText.startsWith("8C.xml")) << r.errorText.toStdString();
    EXPECT_EQ(rosterBytes(), rosterBefore);
    EXPECT_EQ(classBytes(c8), classBefore);

    // The same when the class file's move into place is the step that fails.
    AtomicFile::setFailureHook({});
    // The writes succeed this time and only the move of 8C.xml into place fails, which is later in
    // the sequence than the write hook above.
    AtomicFileSet::setMoveFailureHook([&](const QString &p) { return p.endsWith("8C.xml"); });
    EXPECT_EQ(RosterEdits::addNewStudent(student("A1"), c8, 400).outcome, Outcome::WriteFailed);
    EXPECT_EQ(rosterBytes(), rosterBefore);
    EXPECT_EQ(classBytes(c8), classBefore);
    // No temporary or backup file is left beside the class files after the failed move.
    EXPECT_EQ(QDir(home() + "Data/Classes").entryList(QDir::Files), (QStringList{"8C.xml", "9A.xml"}));

    AtomicFileSet::setMoveFailureHook({});
    // Once the hooks are cleared, the same add succeeds, so the failed attempts left nothing that
    // blocks it.
    EXPECT_TRUE(RosterEdits::addNewStudent(student("A1"), c8, 400).ok());
}

TEST_F(RosterEditsTest, AClassFolderWithoutWritePermissionLeavesTheRosterAsItWas)
{
    // Run by an ordinary user, whom folder permissions bind.
    POLLIX_AS_ORDINARY_USER();
    // The roster is written first so it exists with known bytes before the folder is locked.
    ASSERT_TRUE(roster->addStudentWithData(student("R0")));
    const QByteArray rosterBefore = rosterBytes(), classBefore = classBytes(c8);
    const QString folder = home() + "Data/Classes";
    // Read and search only: the class file can be read but nothing can be created in its folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const RosterEdits::Result r = RosterEdits::addNewStudent(student("A1"), c8, 400);
    // Write permission is restored straight after the call, before any check, so the folder is
    // writable again whatever the checks find.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.outcome, Outcome::WriteFailed);
    // The operating system's reason appears in the error text.
    EXPECT_TRUE(r.errorText.contains("Permission denied", Qt::CaseInsensitive)) << r.errorText.toStdString();
    EXPECT_EQ(rosterBytes(), rosterBefore);
    EXPECT_EQ(classBytes(c8), classBefore);
    // The refused class write leaves no side file beside the roster either.
    EXPECT_EQ(QDir(home() + "Data").entryList(QDir::Files), QStringList{"StudentRoster.xml"}) << "no side files";
}

// The save is made from 8C with keypad 5 and group 6. 8C's copy takes all fields, while 9A's copy
// takes the shared fields (name, telephone) and keeps its own keypad 7 and group 4.
TEST_F(RosterEditsTest, AStudentSavedInOneClassChangesInRosterAndEveryClassHoldingIt)
{
    shared("S1");
    StudentEntity edited = student("S1", "Anna", 5, 6);
    edited.setTelephone("555");
    RosterEdits::StudentSave save{.record = edited, .classNo = c8, .adding = false, .oldID = QStringLiteral("S1")};
    RosterEdits::Result r = RosterEdits::saveStudent(save);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(inRoster().first().firstName(), "Anna");
    const StudentEntity here = inClass(c8).first(), there = inClass(c9).first();
    EXPECT_EQ(here.firstName(), "Anna");
    EXPECT_EQ(here.groupNo(), 6);
    EXPECT_EQ(there.firstName(), "Anna");
    EXPECT_EQ(there.telephone(), "555");
    EXPECT_EQ(there.deviceNo(), 7) << "the other class keeps its own keypad and group";
    EXPECT_EQ(there.groupNo(), 4);

    // A failure in the other class's file leaves all three files as they were.
    const QByteArray r0 = rosterBytes(), a0 = classBytes(c8), b0 = classBytes(c9);
    // The roster and 8C are written before 9A fails, so this checks that the earlier writes are
    // undone as well.
    AtomicFile::setFailureHook([&](const QString &p) { return p.startsWith(classes->pathByClassNo(c9)); });
    save.record.setFirstName("Annie");
    EXPECT_EQ(RosterEdits::saveStudent(save).outcome, Outcome::WriteFailed);
    EXPECT_EQ(rosterBytes(), r0);
    EXPECT_EQ(classBytes(c8), a0);
    EXPECT_EQ(classBytes(c9), b0);
}

// OTHER is in the roster only, S2 is in 8C only, and S1 is in the roster and both classes.
TEST_F(RosterEditsTest, IdChangesNeverMakeTwoStudentsOfOneId)
{
    shared("S1");
    ASSERT_TRUE(roster->addStudentWithData(student("OTHER")));
    ASSERT_TRUE(classes->addStudentWithData(student("S2"), c8));
    RosterEdits::StudentSave save{.record = student("s1"), .classNo = c8, .adding = false, .oldID = QStringLiteral("S1")};
    // Even a change of letter case alone is refused, as a clash with an ID already in the class.
    EXPECT_EQ(RosterEdits::saveStudent(save).outcome, Outcome::IdInClass) << "a change of letter case only";
    save.record.setId("s2");
    // s2 matches S2 in 8C, which is not in the roster, so the refusal is IdInClass.
    EXPECT_EQ(RosterEdits::saveStudent(save).outcome, Outcome::IdInClass);
    save.record.setId("other");
    // After the three refusals, the roster holds the same IDs in the same order.
    EXPECT_EQ(RosterEdits::saveStudent(save).outcome, Outcome::IdInRoster) << "another roster student's ID";
    EXPECT_EQ(ids(inRoster()), (QStringList{"S1", "OTHER"}));

    // A free ID: a new roster student; the old one stays for the class that still holds it.
    save.record.setId("S1B");
    // 8C's copy is replaced in place, ahead of S2, while 9A keeps S1 unchanged with its old first
    // name Ann.
    ASSERT_TRUE(RosterEdits::saveStudent(save).ok());
    EXPECT_EQ(ids(inRoster()), (QStringList{"S1", "OTHER", "S1B"}));
    EXPECT_EQ(ids(inClass(c8)), (QStringList{"S1B", "S2"}));
    EXPECT_EQ(ids(inClass(c9)), QStringList{"S1"});
    EXPECT_EQ(inClass(c9).first().firstName(), "Ann");
}

// s1 matches S1 in the roster, so adding it is refused until rosterUpdateConfirmed is set. After
// that the roster entry takes the new ID case and data, 8C's copy is replaced rather than added
// again, and 9A's copy takes the new first name.
TEST_F(RosterEditsTest, AddingAsksBeforeRewritingARosterStudent)
{
    shared("S1");
    RosterEdits::StudentSave save = adding(student("s1", "Sue"), c8);
    EXPECT_EQ(RosterEdits::saveStudent(save).outcome, Outcome::IdInRoster);
    EXPECT_EQ(inRoster().first().firstName(), "Ann");
    save.rosterUpdateConfirmed = true;
    ASSERT_TRUE(RosterEdits::saveStudent(save).ok());
    EXPECT_EQ(ids(inRoster()), QStringList{"s1"});
    EXPECT_EQ(ids(inClass(c8)), QStringList{"s1"}) << "the class copy is rewritten, not doubled";
    EXPECT_EQ(inClass(c9).first().firstName(), "Sue");

    // A new student that finds the class full.
    save = adding(student("Z9"), c8);
    // 8C already holds s1, so a limit of 1 is met and the new student is refused before anything
    // is written.
    save.maxStudents = 1;
    EXPECT_EQ(RosterEdits::saveStudent(save).outcome, Outcome::ClassFull);
    // A refused add leaves no roster entry either.
    EXPECT_FALSE(roster->existStudentWithID("Z9"));
}

TEST_F(RosterEditsTest, DeleteAndRemoveAndGroups)
{
    shared("S1");
    // S2 is added through RosterEdits, so it is in both the roster and 8C.
    ASSERT_TRUE(RosterEdits::addNewStudent(student("S2"), c8, 400).ok());
    // s1 deletes S1 despite the different case, from the roster and the class given; 9A keeps its
    // copy.
    ASSERT_TRUE(RosterEdits::deleteStudent("s1", c8).ok());
    EXPECT_EQ(ids(inRoster()), QStringList{"S2"});
    EXPECT_EQ(ids(inClass(c8)), QStringList{"S2"});
    EXPECT_EQ(ids(inClass(c9)), QStringList{"S1"}) << "copies in other classes stay";

    // Removing from a class leaves the student in the roster.
    ASSERT_TRUE(RosterEdits::removeFromClass({"S2"}, c8).ok());
    EXPECT_TRUE(inClass(c8).isEmpty());
    EXPECT_EQ(ids(inRoster()), QStringList{"S2"});

    // Sets S1's group to 3 and stores 3 as the class's Splits value in the class file.
    ASSERT_TRUE(RosterEdits::writeGroups(c9, {{"S1", 3}}, 3).ok());
    EXPECT_EQ(inClass(c9).first().groupNo(), 3);
    EXPECT_TRUE(readFile(classes->pathByClassNo(c9)).contains("<Splits>3</Splits>"));
    const QByteArray before = classBytes(c9);
    // Every write fails, so the new groups are rejected and the class file keeps its bytes.
    AtomicFile::setFailureHook([](const QString &) { return true; });
    EXPECT_EQ(RosterEdits::writeGroups(c9, {{"S1", 1}}, 1).outcome, Outcome::WriteFailed);
    EXPECT_EQ(classBytes(c9), before);
}

// While a StoreTransaction is alive, writes are held in memory: reads see them, but nothing
// reaches the disk. Leaving the scope without a commit drops them.
TEST_F(RosterEditsTest, ATransactionThatIsNotCommittedWritesNothing)
{
    const QByteArray before = classBytes(c8);
    {
        StoreTransaction transaction;
        ASSERT_TRUE(classes->addStudentWithData(student("T1"), c8));
        EXPECT_EQ(ids(inClass(c8)), QStringList{"T1"}) << "reads see the held file";
        EXPECT_EQ(classBytes(c8), before);
        EXPECT_TRUE(roster->addStudentWithData(student("T1")));
        // The roster file did not exist before and is still not created.
        EXPECT_FALSE(QFile::exists(roster->studentRosterFilePath())) << "even a new roster file is held";
    }
    // After the scope ends the held content is gone, both on disk and when read through the store.
    EXPECT_EQ(classBytes(c8), before);
    EXPECT_TRUE(inClass(c8).isEmpty());
}

// The class file put aside by another program and its FIFO put under the name after the classes
// were read: adding a student, typed into the class or from the student's window, changes
// nothing and says why in words.
TEST_F(RosterEditsTest, AddingToAClassWhoseFileIsAPipeSaysWhy)
{
    // The classes were read in SetUp, so the store still maps 8C to this path.
    const QString path = classes->pathByClassNo(c8);
    ASSERT_TRUE(QFile::rename(path, path + ".aside"));
    // A FIFO with owner read and write now stands where the class file was.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Both ways of adding must refuse the FIFO with a message that names the cause and must add
    // nothing to the roster.
    for (const bool typed : {true, false}) {
        const RosterEdits::Result r = typed ? RosterEdits::addNewStudent(student("P1"), c8, 400)
                                            : RosterEdits::saveStudent(adding(student("P1"), c8));
        EXPECT_EQ(r.outcome, Outcome::WriteFailed) << typed;
        EXPECT_TRUE(r.errorText.contains("it is no regular file")) << typed << ": \"" << r.errorText.toStdString() << "\"";
        EXPECT_TRUE(inRoster().isEmpty()) << typed;
    }
}
