/*
 * Tests RosterImporter, which turns preview records (lists of strings in a fixed column order)
 * into students or teachers and stores them in one class, the student roster or the teacher list.
 * Each record that is not imported is kept as a lost entry with a reason, and the import then
 * returns false. onClassFull receives the limit when the class fills up, and onProgress receives a
 * percentage after each record. The fixture adds class 7A with a limit of 400 and collects both
 * callbacks. Failure cases use StoreTestBase's write blocking and files overwritten with unclosed
 * XML.
 */
#include "core/base/CommonFunc.h"
#include "core/roster/ImportItemsForStudent.h"
#include "core/roster/ImportPreviewState.h"
#include "core/roster/RosterImporter.h"
#include "core/store/StoreTestBase.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "core/store/TovTeacherXmlDatabase.h"

#include <QFile>

#include <algorithm>

namespace {
// Columns in order: keypad, ID, first and last name, an unchecked fifth column, group, birthday,
// then duty, remark, address, telephone and e-mail (all blank here), and gender last.
QStringList record(const QString &id, const QString &first = "Ann", const QString &gender = "Male", const QString &device = "1")
{
    return {device, id, first, "Lee", "7A", "2", "2001-02-03", "", "", "", "", "", gender};
}

// Last name Old and a 1999 birthday mark data that was stored before the import, so a test can
// tell it from the file's data.
StudentEntity stored(const QString &id, const QString &first)
{
    StudentEntity s;
    s.setId(id);
    s.setFirstName(first);
    s.setLastName("Old");
    s.setBirthday(QDate(1999, 9, 9).startOfDay());
    return s;
}

// Truncates first, so shorter content leaves no tail of the old file.
void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Keeps list order, so checks also cover the order of stored students.
QStringList idsOf(const QList<StudentEntity> &students)
{
    QStringList ids;
    for (const StudentEntity &s : students)
        ids << s.id();
    return ids;
}
} // namespace

class RosterImporterTest : public StoreTestBase
{
protected:
    void SetUp() override
    {
        StoreTestBase::SetUp();
        classNo = TovClassXmlDatabase::sharedClassUI()->addClassWithName("7A");
        ASSERT_GT(classNo, 0);
        importer.setClassNoToImport(classNo, "7A");
        importer.setMaxStudentNumberAllowed(400);
        // Each alert's limit is collected, so a test can check both how many alerts came and with
        // which limit.
        importer.onClassFull = [this](int limit) { fullAlerts << limit; };
        importer.onProgress = [this](int percent) { levels << percent; };
    }
    QList<StudentEntity> inClass() const { return TovClassXmlDatabase::sharedClassUI()->getStudentListByClassNo(classNo); }
    QList<StudentEntity> inRoster() const { return TovStudentRoster::sharedUI()->getAllStudents().value_or(QList<StudentEntity>()); }
    // Formats each lost student as "ID: reason", in the order the importer lost them.
    QStringList lostReasons() const
    {
        QStringList out;
        for (const RosterImporter::LostStudent &l : importer.studentsLost())
            out << l.student.studentID() + ": " + l.reason;
        return out;
    }

    int classNo = 0;
    RosterImporter importer;
    QList<int> fullAlerts;
    QList<int> levels;
};

TEST_F(RosterImporterTest, SpreadsheetFileGoesWholeIntoClassAndRoster)
{
    // The preview is read with the Windows-1252 encoding passed in, so the accented names below
    // must come out decoded correctly.
    ImportPreviewState preview(ImportItemsForStudent(1).allImportItems());
    QString error;
    ASSERT_EQ(preview.loadFile(testDataPath("roster/import-spreadsheet/students-cp1252.csv"), &error,
                               CSVOperator::TextEncoding::Windows1252),
              0);
    // The heading row is skipped and only the data rows become records.
    ASSERT_EQ(preview.previewData().startRow(), 2) << "the heading row is left out";
    ASSERT_FALSE(preview.bHasError());
    EXPECT_TRUE(importer.importStudentsUsingPreviewResultData(RosterImporter::studentsFromRecords(preview.resultData())));
    EXPECT_TRUE(importer.studentsLost().isEmpty());
    // The whole class file must match the expected file byte for byte.
    EXPECT_EQ(readFile(TovClassXmlDatabase::sharedClassUI()->pathByClassNo(classNo)),
              testData("roster/import-spreadsheet/expected-class.xml"));
    const QList<StudentEntity> roster = inRoster();
    ASSERT_EQ(roster.size(), 3);
    EXPECT_EQ(roster.at(1).firstName(), QString::fromUtf8("José"));
    EXPECT_EQ(roster.at(2).lastName(), QString::fromUtf8("Øster"));
    // The first record's gender text maps to 2.
    EXPECT_EQ(roster.at(0).gender(), 2);
}

TEST_F(RosterImporterTest, FullClassTakesWhatFitsAndListsTheRestOnce)
{
    auto *classes = TovClassXmlDatabase::sharedClassUI();
    // Two students held plus a limit of 4 leave two places: N1 and N2 fit, and N3 to N5 are lost.
    ASSERT_TRUE(classes->addStudentWithData(stored("K1", "Kim"), classNo));
    ASSERT_TRUE(classes->addStudentWithData(stored("K2", "Kai"), classNo));
    importer.setMaxStudentNumberAllowed(4);
    QList<QStringList> records;
    for (const QString id : {"N1", "N2", "N3", "N4", "N5"})
        records << record(id);
    // Returns false because some records were lost, even though no store failed.
    EXPECT_FALSE(importer.importStudentsUsingPreviewResultData(RosterImporter::studentsFromRecords(records)));
    EXPECT_EQ(idsOf(inClass()), QStringList({"K1", "K2", "N1", "N2"}));
    EXPECT_EQ(fullAlerts, QList<int>{4}) << "the limit is told once";
    EXPECT_EQ(lostReasons(), QStringList({"N3: The class is full.", "N4: The class is full.", "N5: The class is full."}));
    EXPECT_EQ(importer.studentsLost().at(0).student.studentFullName(), "Ann Lee");
    EXPECT_EQ(idsOf(inRoster()), QStringList({"N1", "N2"})) << "a student not imported is stored nowhere";
    // A full class is not a store failure, so there is no failure text.
    EXPECT_TRUE(importer.failureText().isEmpty());
    // Five records give steps of 100 / 5 = 20 percent, one after each record, including the lost
    // ones.
    EXPECT_EQ(levels, QList<int>({20, 40, 60, 80, 100}));
}

TEST_F(RosterImporterTest, AnIdIsOneStudentWhateverItsLetterCase)
{
    // The roster holds ABC (Rosa) and the class holds xyz. In the records, abc enters the class
    // with the file's data but leaves Rosa's roster entry alone; XYZ matches xyz; Abc matches the
    // abc just imported; the empty ID is refused; and q1 is new.
    ASSERT_TRUE(TovStudentRoster::sharedUI()->addStudentWithData(stored("ABC", "Rosa")));
    ASSERT_TRUE(TovClassXmlDatabase::sharedClassUI()->addStudentWithData(stored("xyz", "Xena"), classNo));
    const QList<QStringList> records{record("abc", "New"), record("XYZ"), record("Abc"), record(""), record("q1")};
    EXPECT_FALSE(importer.importStudentsUsingPreviewResultData(RosterImporter::studentsFromRecords(records)));
    EXPECT_EQ(lostReasons(), QStringList({"XYZ: Already in this class.", "Abc: Already in this class.", ": No student ID."}));
    const QList<StudentEntity> klass = inClass();
    EXPECT_EQ(idsOf(klass), QStringList({"xyz", "abc", "q1"}));
    EXPECT_EQ(klass.at(1).firstName(), "New") << "the class takes the file's data";
    const QList<StudentEntity> roster = inRoster();
    // The roster gains XYZ, which was in the class but not in the roster, and q1, and keeps ABC's
    // case and data.
    EXPECT_EQ(idsOf(roster), QStringList({"ABC", "XYZ", "q1"}));
    EXPECT_EQ(roster.at(0).firstName(), "Rosa") << "the roster keeps its older data";
}

TEST_F(RosterImporterTest, AStoreThatFailsMeansNothingIsImported)
{
    const QList<StudentEntity> students = RosterImporter::studentsFromRecords({record("S1"), record("S2")});
    const QString classPath = TovClassXmlDatabase::sharedClassUI()->pathByClassNo(classNo);
    const QByteArray classBefore = readFile(classPath);
    // The roster must be readable before its bytes are taken as the baseline.
    ASSERT_TRUE(TovStudentRoster::sharedUI()->getAllStudents());
    const QString rosterPath = TovStudentRoster::sharedUI()->studentRosterFilePath();
    const QByteArray rosterBefore = readFile(rosterPath);

    // The class file cannot be written: the roster is not written either.
    failWritesTo(classPath);
    EXPECT_FALSE(importer.importStudentsUsingPreviewResultData(students));
    allowWrites();
    EXPECT_EQ(importer.failureText(), "The class file cannot be saved.");
    EXPECT_FALSE(importer.failureReason().isEmpty());
    EXPECT_EQ(lostReasons(), QStringList({"S1: The class file cannot be saved.", "S2: The class file cannot be saved."}));
    EXPECT_EQ(readFile(classPath), classBefore);
    EXPECT_EQ(readFile(rosterPath), rosterBefore);

    // The class file cannot be read.
    overwrite(classPath, "<ClassRoom><Students>");
    EXPECT_FALSE(importer.importStudentsUsingPreviewResultData(students));
    EXPECT_EQ(importer.failureText(), "The class file cannot be read.");
    EXPECT_EQ(importer.studentsLost().size(), 2);
    EXPECT_EQ(readFile(rosterPath), rosterBefore);

    // Only the roster cannot be written: the class is left as it was too.
    overwrite(classPath, classBefore);
    failWritesTo(rosterPath);
    EXPECT_FALSE(importer.importStudentsUsingPreviewResultData(students));
    allowWrites();
    // The class file had been written in this step, but it is reported as not saved and its bytes
    // are restored.
    EXPECT_FALSE(importer.classSaved());
    EXPECT_EQ(importer.failureText(), "The student roster cannot be saved.");
    EXPECT_EQ(lostReasons(), QStringList({"S1: The student roster cannot be saved.", "S2: The student roster cannot be saved."}));
    EXPECT_EQ(readFile(classPath), classBefore);
    EXPECT_EQ(readFile(rosterPath), rosterBefore);
}

TEST_F(RosterImporterTest, RecordsBecomeStudentsAndTeachersAsTyped)
{
    // Case and surrounding spaces are ignored, and empty text counts as male (1).
    for (const QString male : {"Male", "male", "M", "m", "", " MALE "})
        EXPECT_EQ(RosterImporter::genderFromText(male), 1) << male.toStdString();
    for (const QString female : {"Female", "female", "F", "f", "FEMALE"})
        EXPECT_EQ(RosterImporter::genderFromText(female), 2) << female.toStdString();

    // The ID loses its surrounding spaces, the birthday uses slashes and a leap day, and the
    // single letter f gives female.
    const StudentEntity s = RosterImporter::studentsFromRecords(
        {{"12", " S9 ", "", "Lee", "9Z", "7", "2004/2/29", "Monitor", "R", "A", "P", "E", "f"}}).at(0);
    EXPECT_EQ(s.deviceNo(), 12);
    EXPECT_EQ(s.id(), "S9");
    EXPECT_EQ(s.firstName(), "") << "no first name stays none, not the text Null";
    EXPECT_EQ(s.groupNo(), 7);
    EXPECT_EQ(s.birthday().date(), QDate(2004, 2, 29));
    EXPECT_EQ(QStringList({s.duty(), s.remark(), s.address(), s.telephone(), s.eMail()}),
              QStringList({"Monitor", "R", "A", "P", "E"}));
    EXPECT_EQ(s.gender(), 2);

    // An existing teacher, Ann Lee, is added so that a matching record counts as a duplicate.
    TeacherEntity lee;
    lee.setFirstName("Ann");
    lee.setLastName("Lee");
    ASSERT_TRUE(TovTeacherXmlDatabase::sharedUI()->addTeacherWithData(lee));
    // Ann Lee matches the stored teacher despite a different title. The second Bo matches the
    // first Bo from the same import. The fourth record has no name, and Sean O'Neil's Female gives
    // gender 2.
    const QList<QStringList> teachers{{"1", "Ann", "Lee", "Dr", "", "", "F"},
                                      {"2", "Bo", "", "Mr", "", "", "M"},
                                      {"3", "Bo", "", "Sir", "", "", "M"},
                                      {"4", "", "", "", "", "", ""},
                                      {"5", "Sean", "O'Neil", "", "", "", "Female"}};
    RosterImporter teacherImport;
    EXPECT_FALSE(teacherImport.importTeachersUsingPreviewResultData(RosterImporter::teachersFromRecords(teachers)));
    QStringList lost;
    for (const RosterImporter::LostTeacher &l : teacherImport.teachersLost())
        lost << l.teacher.teacherName() + "/" + l.teacher.title() + ": " + l.reason;
    EXPECT_EQ(lost, QStringList({"Ann Lee/Dr: Already in the teacher list.", "Bo/Sir: Already in the teacher list.",
                                 "/: No teacher name."}));
    // Reloads from disk, so the list shows what was actually written.
    TovTeacherXmlDatabase::sharedUI()->loadTeachers();
    QStringList names;
    for (const TeacherEntity &t : TovTeacherXmlDatabase::sharedUI()->teacherList())
        names << t.name() + ":" + QString::number(t.gender());
    EXPECT_EQ(names, QStringList({"Ann Lee:1", "Bo:1", "Sean O'Neil:2"}));

    // A teacher list that cannot be read takes nothing and lists every record.
    overwrite(TovTeacherXmlDatabase::sharedUI()->teacherRosterFilePath(), "<Teachers><Teacher>");
    RosterImporter failing;
    EXPECT_FALSE(failing.importTeachersUsingPreviewResultData(RosterImporter::teachersFromRecords(teachers.mid(1, 1))));
    EXPECT_EQ(failing.failureText(), "The teacher list cannot be read.");
    ASSERT_EQ(failing.teachersLost().size(), 1);
    EXPECT_EQ(failing.teachersLost().at(0).reason, "The teacher list cannot be read.");
}

TEST_F(RosterImporterTest, StudentsWithoutAKeypadNumberTakeTheClassesNextFreeOnes)
{
    // A Dravel file names its students by ID only; the class already holds keypad 1.
    StudentEntity first = stored("S0", "Zed");
    first.setDeviceNo(1);
    // The class already holds keypad 1, so the imported students must get the next free numbers.
    ASSERT_TRUE(TovClassXmlDatabase::sharedClassUI()->addStudentWithData(first, classNo));
    // The file gives only the ID and first name, so the records carry no keypad number.
    ImportPreviewState preview(ImportItemsForStudent(3).allImportItems());
    QString error;
    ASSERT_EQ(preview.loadFile(writeFile("dravel.csv", "Student ID,First Name\r\nS1,Ann\r\nS2,Bo\r\nS3,Cy\r\n"), &error), 0);
    EXPECT_FALSE(preview.bHasError()) << preview.statusText().toStdString();
    EXPECT_TRUE(importer.importStudentsUsingPreviewResultData(RosterImporter::studentsFromRecords(preview.resultData())));
    QList<int> numbers;
    for (const StudentEntity &s : TovClassXmlDatabase::sharedClassUI()->getStudentListByClassNo(classNo))
        numbers << s.deviceNo();
    // Sorted because only the set of numbers is checked, not the order in which the class returns
    // students.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, QList<int>({1, 2, 3, 4})) << "not keypad 1 for everyone";
}

// A keypad number typed that a student of the class or an earlier record going in holds follows
// the class's rule for a shared number: the first holder keeps it, the record is given the next
// free one, passing over the numbers every record typed; a record that stays out moves nobody.
TEST_F(RosterImporterTest, ATypedKeypadNumberAnotherStudentHoldsIsGivenTheNextFreeOne)
{
    // Students by "ID:number".
    const auto students = [](const QStringList &typed) {
        // Each entry is "ID:number"; an entry without a number gets keypad 0, because toInt of
        // empty text is 0.
        QList<StudentEntity> out;
        for (const QString &t : typed) {
            StudentEntity s;
            s.setId(t.section(':', 0, 0));
            s.setDeviceNo(t.section(':', 1).toInt());
            out << s;
        }
        return out;
    };
    // In "held by the class", keypad 2 belongs to B and 3 is typed by R2, so R1 gets 4. In "typed
    // twice", R2 loses 5 to R1 and gets 2 because A holds 1; R3 typed nothing and gets 3. In "held
    // by two of the class already", R1 gets the lowest free number, 1. In "typed by a record that
    // stays out", a:1 matches A and stays out, and R1 gets 2.
    const struct
    {
        const char *name;
        QStringList inClass, records;
        // "keeps" means the placement gives no new number; otherwise it holds the number given and
        // who held the typed one.
        QStringList placed; // per record: "keeps", or the number given and who held the one typed
    } cases[] = {
        {"held by the class", {"A:1", "B:2"}, {"R1:2", "R2:3"}, {"4 class", "keeps"}},
        {"typed twice in the file", {"A:1"}, {"R1:5", "R2:5", "R3:0"}, {"keeps", "2 row", "3 nobody"}},
        {"held by two of the class already", {"A:7", "B:7"}, {"R1:7", "R2:8"}, {"1 class", "keeps"}},
        {"typed by a record that stays out", {"A:1"}, {"a:1", "R1:1"}, {"keeps", "2 class"}},
    };
    for (const auto &c : cases) {
        // The case name appears in any failure message from this pass.
        SCOPED_TRACE(c.name);
        QStringList placed;
        // A limit of 400 is far above these counts, so no record is refused for room.
        for (const RosterImporter::Placement &p : RosterImporter::placements(students(c.records), students(c.inClass), 400)) {
            const char *held = p.heldBy == RosterImporter::HeldBy::Class        ? "class"
                               : p.heldBy == RosterImporter::HeldBy::EarlierRow ? "row"
                                                                                  : "nobody";
            // A placement with no given number keeps what was typed.
            placed << (p.given ? QStringLiteral("%1 %2").arg(p.given->number).arg(held) : QStringLiteral("keeps"));
        }
        // Joined into one string, so a failure shows the whole case at once.
        EXPECT_EQ(placed.join(", ").toStdString(), c.placed.join(", ").toStdString());
    }
}
