#include "core/store/DataManager.h"
#include "core/store/TovClassXmlDatabase.h"
#include "core/store/TovFastQuizXmlDatabase.h"
#include "platform/FolderListing.h"
#include "support/DataFiles.h"
#include "support/PollixTest.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {
class UnlistedFoldersTest : public PollixTest
{
protected:
    void TearDown() override
    {
        FolderListing::setReadHookForTesting({});
        PollixTest::TearDown();
    }
    // Every reading of the folder below the data folder fails with code.
    void failIn(const QString &folder, int code)
    {
        const QString path = QDir::cleanPath(home() + "Data/" + folder);
        FolderListing::setReadHookForTesting([=](const QString &p) { return QDir::cleanPath(p) == path ? code : 0; });
    }
};
} // namespace

// A folder of sessions that cannot be read gives no sessions and its reason, never the sessions of
// the other folder as if they were all: the index and the course grade's sessions alike.
TEST_F(UnlistedFoldersTest, SessionsOfAFolderThatCannotBeReadAreUnknownNotNone)
{
    writeFile("Data/Quiz/Monday.xml", "<Session><ID>m</ID><ClassName>8C</ClassName></Session>");
    writeFile("Data/CourseGrade/Marks.xml", "<Session><ID>p</ID><ClassName>8C</ClassName></Session>");
    const struct
    {
        const char *folder;
        int code;
        const char *reason;
    } rows[] = {
        {"Quiz", EACCES, "Permission denied"},
        {"CourseGrade", ENOTCONN, "Transport endpoint is not connected"},
        {"CourseGrade/old", EIO, "Input/output error"},
    };
    writeFile("Data/CourseGrade/old/April.xml", "<Session><ID>q</ID></Session>");
    for (const auto &row : rows) {
        failIn(row.folder, row.code);
        const QString said = QDir::cleanPath(home() + "Data/" + row.folder) + " cannot be read: " + row.reason;
        QString why;
        EXPECT_TRUE(TovFastQuizXmlDatabase::readHeaders({}, &why).isEmpty()) << row.folder;
        EXPECT_TRUE(why.contains(said)) << row.folder << ": " << why.toStdString();
        TovFastQuizXmlDatabase *index = TovFastQuizXmlDatabase::sharedFastQuiz();
        index->reloadQuiz();
        EXPECT_TRUE(index->allSessionXmlParsedResults().isEmpty()) << row.folder;
        EXPECT_TRUE(index->listingError().contains(said)) << row.folder;
        why.clear();
        EXPECT_FALSE(DataManager::getAllQuizsWhereClassName("8C", "", "", "2000-01-01", "2099-12-31", &why).has_value()) << row.folder;
        EXPECT_TRUE(why.contains(said)) << row.folder << ": " << why.toStdString();
    }
    FolderListing::setReadHookForTesting({});
    TovFastQuizXmlDatabase::sharedFastQuiz()->reloadQuiz();
    EXPECT_EQ(TovFastQuizXmlDatabase::sharedFastQuiz()->allSessionXmlParsedResults().size(), 3);
    EXPECT_TRUE(TovFastQuizXmlDatabase::sharedFastQuiz()->listingError().isEmpty());
}

// A class folder that cannot be read hides its classes: no class is added beside them (a second
// "Demo Class"), and once the folder answers again the classes are there without a restart.
TEST_F(UnlistedFoldersTest, AClassIsNotAddedBesideClassesThatCannotBeListed)
{
    writeFile("Data/Classes/Demo Class.xml", DataFiles::classFile("Demo Class"));
    const struct
    {
        int code;
        const char *reason;
    } rows[] = {{EACCES, "Permission denied"}, {EIO, "Input/output error"}, {ENOTCONN, "Transport endpoint is not connected"}};
    for (const auto &row : rows) {
        failIn("Classes", row.code);
        TovClassXmlDatabase *classes = TovClassXmlDatabase::sharedClassUI();
        classes->loadClasses();
        EXPECT_EQ(classes->classCount(), 0) << row.reason;
        EXPECT_TRUE(classes->listingError().contains(QDir::cleanPath(home() + "Data/Classes") + " cannot be read: " + row.reason))
            << classes->listingError().toStdString();
        QString why;
        EXPECT_EQ(classes->addClassWithName("Demo Class", &why), -1) << row.reason;
        EXPECT_EQ(why, classes->listingError());
        EXPECT_EQ(QDir(home() + "Data/Classes").entryList(QDir::Files), QStringList{"Demo Class.xml"}) << row.reason;
    }
    FolderListing::setReadHookForTesting({});
    TovClassXmlDatabase *classes = TovClassXmlDatabase::sharedClassUI();
    EXPECT_EQ(classes->addClassWithName("Demo Class"), 1);
    EXPECT_EQ(classes->classCount(), 1);
    EXPECT_TRUE(classes->listingError().isEmpty());
    EXPECT_EQ(QDir(home() + "Data/Classes").entryList(QDir::Files), QStringList{"Demo Class.xml"});
}
