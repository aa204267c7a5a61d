#include "core/store/TovClassXmlDatabase.h"
#include "platform/disk/FolderListing.h"
#include "support/DataFiles.h"
#include "support/PollixTest.h"

#include <QDir>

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
