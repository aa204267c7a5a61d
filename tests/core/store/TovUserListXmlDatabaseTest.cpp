/*
 * Checks the user list store through its shared instance: the file a first start writes, how
 * logins compare names and passwords, and what updateUser does to both the file and the in-memory
 * list when it succeeds, fails, finds no account, or finds the file changed or deleted under it.
 * Each test starts from the store's own file unless it writes Data/UserList.xml before the first
 * sharedUI() call, and restart() makes the next call read the file again.
 */
#include "core/store/GlobalFunctions.h"
#include "core/store/TovUserListXmlDatabase.h"
#include "platform/disk/AtomicFile.h"
#include "platform/base/Singleton.h"
#include "support/PollixTest.h"

#include <QFile>

namespace {

UserEntity account(const QString &name, const QString &clearPassword)
{
    // The clear password is scrambled here because isValidUser compares scrambled forms, so
    // account(name, builtInPassword()) scrambles "wopa" twice and gets back the "wopa" the file
    // stores.
    UserEntity u;
    u.setName(name);
    u.setPassword(GlobalFunctions::encryptForPasswordString(clearPassword));
    return u;
}

// The built-in account's scrambled password is "wopa"; scrambling is its own inverse.
QString builtInPassword()
{
    return GlobalFunctions::encryptForPasswordString(QStringLiteral("wopa"));
}

} // namespace

class UserListTest : public PollixTest
{
protected:
    QString listPath() const { return app()->strDataFilePath() + "UserList.xml"; }
    // Resetting every singleton drops the cached list, so the next sharedUI() rereads
    // UserList.xml; without it a change would be checked only in memory.
    void restart() { SingletonRegistry::resetAll(); }
};

TEST_F(UserListTest, FirstStartWritesTheBuiltInAccountExactly)
{
    TovUserListXmlDatabase *db = TovUserListXmlDatabase::sharedUI();
    EXPECT_EQ(readFile(listPath()), testData("app/user-list-first-start/expected.xml"));
    ASSERT_EQ(db->userList().size(), 1);
    EXPECT_EQ(db->userList().first().firstName(), "Tovani");
}

TEST_F(UserListTest, NameIgnoresCasePasswordDoesNot)
{
    TovUserListXmlDatabase *db = TovUserListXmlDatabase::sharedUI();
    const QString pw = builtInPassword();
    EXPECT_TRUE(db->isValidUser(account("TOVANI", pw)));
    EXPECT_TRUE(db->isValidUser(account("tovani", pw)));
    // Flips the case of the whole scrambled password, using toLower when it is already all upper
    // case, so the result always differs from the stored one.
    EXPECT_FALSE(db->isValidUser(account("tovani", pw.toUpper() == pw ? pw.toLower() : pw.toUpper())));
    EXPECT_FALSE(db->isValidUser(account("tovan", pw)));
    // An empty password matches only an empty stored one.
    EXPECT_FALSE(db->isValidUser(account("tovani", "")));
}

TEST_F(UserListTest, ChangeHoldsAfterRestartAndOldNameStopsWorking)
{
    // The old name is given in upper case, so the lookup for the update also ignores case.
    ASSERT_TRUE(TovUserListXmlDatabase::sharedUI()->updateUser("TOVANI", "mrsmith", GlobalFunctions::encryptForPasswordString("secret")));
    restart();
    TovUserListXmlDatabase *db = TovUserListXmlDatabase::sharedUI();
    EXPECT_TRUE(db->isValidUser(account("MrSmith", "secret")));
    EXPECT_FALSE(db->isValidUser(account("tovani", "secret")));
    EXPECT_FALSE(db->isValidUser(account("tovani", builtInPassword())));
    // updateUser replaces only the name and password; the first name in the file stays.
    EXPECT_TRUE(readFile(listPath()).contains("<FirstName>Tovani</FirstName>"));
}

TEST_F(UserListTest, FailedWriteChangesNeitherFileNorMemory)
{
    TovUserListXmlDatabase *db = TovUserListXmlDatabase::sharedUI();
    const QByteArray before = readFile(listPath());
    // A hook that answers true for every path makes each AtomicFile write fail; it is cleared at
    // once so later writes succeed.
    AtomicFile::setFailureHook([](const QString &) { return true; });
    EXPECT_FALSE(db->updateUser("tovani", "other", GlobalFunctions::encryptForPasswordString("x")));
    AtomicFile::setFailureHook({});
    EXPECT_EQ(readFile(listPath()), before);
    EXPECT_TRUE(db->isValidUser(account("tovani", builtInPassword())));
    EXPECT_FALSE(db->isValidUser(account("other", "x")));
}

TEST_F(UserListTest, ChangeGoesToTheMatchingAccountOfSeveral)
{
    QByteArray two = testData("app/user-list-first-start/expected.xml");
    // The second account's password "zz" is written raw, so its UserEntity below sets it directly
    // rather than through account().
    two.replace("</ArrayOfTeacher>", "<Teacher><UserName>second</UserName><Password>zz</Password></Teacher></ArrayOfTeacher>");
    writeFile("Data/UserList.xml", two);
    TovUserListXmlDatabase *db = TovUserListXmlDatabase::sharedUI();
    UserEntity second;
    second.setName("Second");
    second.setPassword("zz");
    EXPECT_TRUE(db->isValidUser(second));
    EXPECT_TRUE(db->isValidUser(account("tovani", builtInPassword())));

    ASSERT_TRUE(db->updateUser("SECOND", "third", "yy"));
    const QByteArray after = readFile(listPath());
    EXPECT_TRUE(after.contains("<UserName>tovani</UserName><Password>wopa</Password>"));
    EXPECT_TRUE(after.contains("<UserName>third</UserName><Password>yy</Password>"));
    QString why;
    EXPECT_FALSE(db->updateUser("nobody", "x", "y", &why));
    EXPECT_TRUE(why.contains("no account named nobody")) << why.toStdString();
    // Another program's change since the file was read: the account is known here, not there.
    writeFile("Data/UserList.xml", testData("app/user-list-first-start/expected.xml"));
    why.clear();
    EXPECT_FALSE(db->updateUser("third", "fourth", "ww", &why));
    EXPECT_TRUE(why.contains("no longer holds the account third")) << why.toStdString();
}

TEST_F(UserListTest, FileDeletedWhileRunning)
{
    TovUserListXmlDatabase *db = TovUserListXmlDatabase::sharedUI();
    ASSERT_TRUE(db->updateUser("tovani", "bob", "b1"));
    // With the file gone, logins still come from memory, and the next update writes a new file
    // from the in-memory accounts, first name included.
    QFile::remove(listPath());
    UserEntity bob;
    bob.setName("bob");
    bob.setPassword("b1");
    EXPECT_TRUE(db->isValidUser(bob)); // memory still serves logins
    ASSERT_TRUE(db->updateUser("bob", "carol", "c1"));
    const QByteArray after = readFile(listPath());
    EXPECT_TRUE(after.contains("<UserName>carol</UserName><Password>c1</Password><FirstName>Tovani</FirstName>"));
}

TEST_F(UserListTest, UnreadableFileLetsNobodyIn)
{
    // Truncated XML fails to parse: the list is left empty rather than filled with the built-in
    // account, so even its password is refused.
    writeFile("Data/UserList.xml", "<ArrayOfTeacher><Teacher><UserName>tovani");
    EXPECT_TRUE(TovUserListXmlDatabase::sharedUI()->userList().isEmpty());
    EXPECT_FALSE(TovUserListXmlDatabase::sharedUI()->isValidUser(account("tovani", builtInPassword())));
}
