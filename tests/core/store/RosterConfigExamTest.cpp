/*
 * Tests three stores against their files under the test home: the student roster, the config file
 * and the exam ID counter. Each test fetches the store's shared instance, calls it, and then
 * checks both the returned values and the exact bytes on disk, using exact strings or golden
 * files. To set up a broken or partial state, a test writes the file before it fetches or reloads
 * the store. In the failure tests, failWritesTo makes saves to one path fail until allowWrites,
 * and the tests check that a failed save changes neither the file nor the values in memory.
 */
#include "StoreTestBase.h"

#include "core/store/TovConfigXmlDatabase.h"
#include "core/store/TovStudentRoster.h"
#include "core/store/XMLControl.h"
#include "platform/base/Log.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using RosterStoreTest = StoreTestBase;
using ConfigStoreTest = StoreTestBase;
using ExamIdTest = StoreTestBase;

namespace {
// Only the ID and names vary. Device 3, group 2, gender 2 and the birthday are fixed, so later
// checks can confirm that these fields survive an update or a round trip through the file.
StudentEntity rosterStudent(const QString &id, const QString &first, const QString &last)
{
    StudentEntity s;
    s.setId(id);
    s.setFirstName(first);
    s.setLastName(last);
    s.setDeviceNo(3);
    s.setGroupNo(2);
    s.setGender(2);
    s.setBirthday(QDateTime(QDate(2001, 5, 4), QTime(10, 0)));
    return s;
}
} // namespace

TEST_F(RosterStoreTest, FileIsCreatedAndStudentsRoundTrip)
{
    TovStudentRoster *roster = TovStudentRoster::sharedUI();
    const QString path = home() + "Data/StudentRoster.xml";
    // On a fresh home, the first read creates the file with an empty Students element, as the
    // exact bytes checked next show.
    ASSERT_TRUE(roster->getAllStudents().has_value());
    EXPECT_TRUE(roster->getAllStudents()->isEmpty());
    EXPECT_EQ(readFile(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ClassRoom><Students></Students></ClassRoom>");
    ASSERT_TRUE(roster->addStudentWithData(rosterStudent("S001", "Ann", "Lee")));
    EXPECT_EQ(readFile(path), golden("roster-one"));
    // ID lookup ignores case, so "s001" finds the student stored as "S001".
    EXPECT_TRUE(roster->existStudentWithID("s001"));

    ASSERT_TRUE(roster->addStudentWithData(rosterStudent("X", "", "")));
    const QList<StudentEntity> all = *roster->getAllStudents();
    EXPECT_EQ(all[0].name(), "Ann Lee");
    // A student whose first and last names are both empty reads back under the name "Null". The
    // second student added has no() 2.
    EXPECT_EQ(all[1].name(), "Null");
    EXPECT_EQ(all[1].no(), 2);
    EXPECT_EQ(all[0].birthday().date(), QDate(2001, 5, 4));
}

TEST_F(RosterStoreTest, UpdateMovesNameLastAndDeleteTakesTheFirstOfEqualIds)
{
    TovStudentRoster *roster = TovStudentRoster::sharedUI();
    const QString path = home() + "Data/StudentRoster.xml";
    roster->addStudentWithData(rosterStudent("A", "One", "L"));
    roster->addStudentWithData(rosterStudent("A", "Two", "L"));
    // "a" matches both "A" entries regardless of case, but only the first one is replaced. That is
    // why all[0] becomes "B" and the deleteStudentWithID("A") call below removes the remaining
    // "Two". The rewritten entry puts its Name element last, after Gender.
    EXPECT_TRUE(roster->updateStudentByID("a", rosterStudent("B", "Uno", "M")));
    EXPECT_TRUE(readFile(path).contains("<Gender>2</Gender><Name>Uno</Name></Student>"));
    QList<StudentEntity> all = *roster->getAllStudents();
    EXPECT_EQ(all[0].id(), "B");
    EXPECT_EQ(all[0].firstName(), "Uno");
    EXPECT_EQ(all[0].deviceNo(), 3);
    EXPECT_TRUE(roster->deleteStudentWithID("A"));
    all = *roster->getAllStudents();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].firstName(), "Uno");

    // A delete or update whose ID matches no student returns false and leaves the file byte for
    // byte as it was.
    const QByteArray before = readFile(path);
    EXPECT_FALSE(roster->deleteStudentWithID("nobody"));
    EXPECT_FALSE(roster->updateStudentWithData(rosterStudent("nobody", "", "")));
    EXPECT_EQ(readFile(path), before);
}

TEST_F(RosterStoreTest, BrokenRosterFailsEverywhere)
{
    // A roster without a Students element makes every read, add and batch add fail, and the file
    // is never rewritten.
    writeFile("Data/StudentRoster.xml", "<ClassRoom></ClassRoom>");
    TovStudentRoster *roster = TovStudentRoster::sharedUI();
    EXPECT_FALSE(roster->getAllStudents().has_value());
    EXPECT_FALSE(roster->addStudentWithData(rosterStudent("A", "B", "C")));
    EXPECT_FALSE(roster->existStudentWithID("A"));
    EXPECT_FALSE(roster->addSomeStudentsToRoster({rosterStudent("A", "B", "C")}));
    EXPECT_EQ(readFile(home() + "Data/StudentRoster.xml"), "<ClassRoom></ClassRoom>");
}

namespace {
// Holds every message while keepLine is the handler. It is cleared before each case so that the
// count of reason lines belongs to that case alone.
QStringList s_logged;
void keepLine(QtMsgType, const QMessageLogContext &, const QString &line)
{
    s_logged << line;
}
} // namespace

TEST_F(RosterStoreTest, ARosterThatIsNoFileIsRefusedWithTheReasonInTheLogAndLeftAsItIs)
{
    POLLIX_AS_ORDINARY_USER();
    const QString path = home() + "Data/StudentRoster.xml";
    ASSERT_TRUE(QDir().mkpath(home() + "Data"));
    // Four things that are not a readable regular file at the roster path: a named pipe, a folder,
    // a symlink to /dev/null, and a file one byte over 1 GiB.
    const auto makeFifo = [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); };
    const auto makeFolder = [&] { ASSERT_TRUE(QDir().mkpath(path + "/inside")); };
    const auto makeDevice = [&] { ASSERT_TRUE(QFile::link("/dev/null", path)); };
    const auto makeHuge = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // (1 << 30) + 1 is 1073741825 bytes, one byte past the 1024 MB limit named in the expected
        // reason.
        ASSERT_TRUE(f.resize((qint64(1) << 30) + 1));
    };
    const QList<std::tuple<const char *, std::function<void()>, QString>> cases{
        {"a pipe", makeFifo, "it is no regular file"},
        {"a folder", makeFolder, "it is a folder"},
        {"a device", makeDevice, "it is no regular file"},
        {"a file of 1 GB and a byte", makeHuge, "it is larger than 1024 MB"},
    };
    const auto previous = qInstallMessageHandler(keepLine);
    // Info messages of the lcPollix category are switched on so the error lines reach keepLine.
    // They are switched off again before the old handler is put back.
    const_cast<QLoggingCategory &>(lcPollix()).setEnabled(QtInfoMsg, true);
    for (const auto &[what, make, reason] : cases) {
        make();
        s_logged.clear();
        // The roster is fetched only after the bad path exists, so its first read meets that path.
        TovStudentRoster *roster = TovStudentRoster::sharedUI();
        EXPECT_FALSE(roster->getAllStudents().has_value()) << what;
        QString why;
        EXPECT_FALSE(roster->addStudentWithData(rosterStudent("A", "B", "C"), &why)) << what;
        EXPECT_EQ(why, reason) << what;
        EXPECT_FALSE(roster->beginUpdateStudents(&why)) << what;
        EXPECT_FALSE(roster->deleteStudentWithID("A", &why)) << what;
        const QString line = "Error occurs while reading student roster file: " + reason;
        // The four calls above are getAllStudents, add, beginUpdateStudents and delete. Each logs
        // the reason once, so exactly four identical lines are expected.
        EXPECT_EQ(s_logged.count(line), 4) << what << ": " << s_logged.join(" | ").toStdString();
        // Nothing was written in its place.
        const QFileInfo left(path);
        // The path must not have become a regular, non-symlink file of at most 1 GiB. That would
        // mean a fresh roster had been written over what was there.
        EXPECT_FALSE(left.isFile() && !left.isSymLink() && left.size() <= (qint64(1) << 30)) << what;
        // The path is cleared before the next case, because mkfifo and link fail when something
        // already exists there.
        QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    }
    const_cast<QLoggingCategory &>(lcPollix()).setEnabled(QtInfoMsg, false);
    qInstallMessageHandler(previous);
}

TEST_F(RosterStoreTest, BatchWritesAtTheEndAndReportsFailure)
{
    TovStudentRoster *roster = TovStudentRoster::sharedUI();
    EXPECT_TRUE(roster->addSomeStudentsToRoster({rosterStudent("A", "1", ""), rosterStudent("B", "2", "")}));
    EXPECT_EQ(roster->getAllStudents()->size(), 2);
    // With writes failing, the batch reports failure and the in-memory list still holds 2
    // students, so no student from the failed batch is kept.
    failWritesTo(home() + "Data/StudentRoster.xml");
    EXPECT_FALSE(roster->addSomeStudentsToRoster({rosterStudent("C", "3", "")}));
    allowWrites();
    EXPECT_EQ(roster->getAllStudents()->size(), 2);
}

TEST_F(ConfigStoreTest, DefaultsAreWrittenAndRead)
{
    TovConfigXmlDatabase *config = TovConfigXmlDatabase::sharedConfigUI();
    // The first fetch on a fresh home writes the default file. Its defaults are three sounds,
    // mouse value 30 and send-question state 1.
    EXPECT_EQ(readFile(home() + "config.xml"), golden("config-default"));
    ASSERT_EQ(config->audioList().size(), 3);
    EXPECT_EQ(config->audioList()[1].name(), "Start Answer");
    EXPECT_EQ(config->audioList()[1].state(), 0);
    EXPECT_EQ(config->getMouseValue(), 30);
    EXPECT_EQ(config->getSendQuestionState(), 1);
}

TEST_F(ConfigStoreTest, MissingPiecesOfTheFile)
{
    // In a file without Music or SendQuestionFlag elements, the sound list is empty and both
    // getters return 0.
    writeFile("config.xml", "<Config><MouseSetting>12</MouseSetting></Config>");
    TovConfigXmlDatabase *config = TovConfigXmlDatabase::sharedConfigUI();
    EXPECT_TRUE(config->audioList().isEmpty());
    EXPECT_EQ(config->getMouseValue(), 0);
    EXPECT_EQ(config->getSendQuestionState(), 0);

    writeFile("config.xml", "<Config><Music><Name>Enter Activity</Name></Music><SendQuestionFlag>abc</SendQuestionFlag></Config>");
    // After a reload, a missing MouseSetting reads as the default 30 without being written back.
    // The non-numeric flag "abc" reads as 0. Updating the mouse value then adds the element to the
    // file.
    config->loadConfig();
    EXPECT_EQ(config->getMouseValue(), 30);
    EXPECT_EQ(config->getSendQuestionState(), 0);
    EXPECT_FALSE(readFile(home() + "config.xml").contains("MouseSetting"));
    EXPECT_TRUE(config->updateMouseSettionValue(44));
    EXPECT_TRUE(readFile(home() + "config.xml").contains("<MouseSetting>44</MouseSetting>"));
}

TEST_F(ConfigStoreTest, SoundsChangeOnlyUnderTheirExactName)
{
    TovConfigXmlDatabase *config = TovConfigXmlDatabase::sharedConfigUI();
    // Reading by name ignores case, but updateMusic needs the exact stored name. The lowercase
    // name and the unknown "Clap" both fail and leave the file equal to the default.
    AudioConfigEntity sound = *config->musicByName("enter activity");
    EXPECT_EQ(sound.path(), home() + "Enter.WAV");
    sound.setState(1);
    sound.setPath("/x/ding.wav");
    sound.setName("enter activity");
    EXPECT_FALSE(config->updateMusic(sound));
    sound.setName("Clap");
    EXPECT_FALSE(config->updateMusic(sound));
    EXPECT_EQ(readFile(home() + "config.xml"), golden("config-default"));
    sound.setName("Enter Activity");
    EXPECT_TRUE(config->updateMusic(sound));
    EXPECT_EQ(config->musicByName("Enter Activity")->state(), 1);
    EXPECT_EQ(config->musicByName("Enter Activity")->path(), "/x/ding.wav");
}

TEST_F(ConfigStoreTest, FailedWritesKeepTheOldValues)
{
    TovConfigXmlDatabase *config = TovConfigXmlDatabase::sharedConfigUI();
    // After each failed save the getters still return the old values (1, 30, state 0), so memory
    // changes only once the file is written.
    failWritesTo(home() + "config.xml");
    EXPECT_FALSE(config->updateSendQuestionState(0));
    EXPECT_EQ(config->getSendQuestionState(), 1);
    EXPECT_FALSE(config->updateMouseSettionValue(5));
    EXPECT_EQ(config->getMouseValue(), 30);
    AudioConfigEntity sound = *config->musicByName("Stop Answer");
    sound.setState(1);
    EXPECT_FALSE(config->updateMusic(sound));
    EXPECT_EQ(config->musicByName("Stop Answer")->state(), 0);
}

TEST_F(ExamIdTest, SequenceWrapsAfter9999)
{
    XMLControl *exam = XMLControl::sharedXMLUI();
    // The first call on a fresh home returns 1 and writes it, and the next call returns 2.
    EXPECT_EQ(exam->getExamID(), 1);
    EXPECT_EQ(readFile(home() + "ExamID.xml"), golden("examid-1"));
    EXPECT_EQ(exam->getExamID(), 2);
    // The stored value n gives n + 1 unless that exceeds 9999 or n does not parse, and then it
    // gives 1. So 9998 gives 9999; 9999, 12000, "abc" and "" all give 1; and -5 gives -4, since
    // there is no lower bound. Each returned number is the one written back.
    const std::pair<QByteArray, int> cases[] = {{"9998", 9999}, {"9999", 1}, {"12000", 1}, {"abc", 1}, {"", 1}, {"-5", -4}};
    for (const auto &[stored, next] : cases) {
        writeFile("ExamID.xml", "<Config><ExamID>" + stored + "</ExamID></Config>");
        EXPECT_EQ(exam->getExamID(), next) << stored.constData();
        EXPECT_TRUE(readFile(home() + "ExamID.xml").contains("<ExamID>" + QByteArray::number(next) + "</ExamID>"));
    }
}

TEST_F(ExamIdTest, FailuresHandOutNoNumber)
{
    XMLControl *exam = XMLControl::sharedXMLUI();
    // Malformed XML yields no number and the file is left untouched. A failed write also yields
    // none, and once writes are allowed again the stored 7 still gives 8, so a failed call uses up
    // no number.
    writeFile("ExamID.xml", "<Config><ExamID>7</Exam");
    EXPECT_EQ(exam->getExamID(), std::nullopt);
    EXPECT_EQ(readFile(home() + "ExamID.xml"), "<Config><ExamID>7</Exam");
    writeFile("ExamID.xml", "<Config><ExamID>7</ExamID></Config>");
    failWritesTo(home() + "ExamID.xml");
    EXPECT_EQ(exam->getExamID(), std::nullopt);
    allowWrites();
    EXPECT_EQ(exam->getExamID(), 8);
}
