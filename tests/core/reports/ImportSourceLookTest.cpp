#include "core/reports/SessionImport.h"
#include "core/roster/CSVOperator.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

// The file a teacher picks to import is looked at first: one that is not there is "not found",
// but a look the disk refuses (a folder that may no longer be searched, a share gone) says the
// disk's reason, and a folder picked is refused as one; the roster's reason names the file.
TEST(ImportSourceLook, AFailedLookAtTheFilePickedIsNoFileMissing)
{
    POLLIX_AS_ORDINARY_USER();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("shut") && QDir(dir.path()).mkpath("folder.xml"));
    const QString shut = dir.filePath("shut");
    QFile inside(shut + "/Session.xml");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0), 0);
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const struct
    {
        QString path;
        QString session; // SessionImport::check's reason
        QString roster;  // CSVOperator::loadCSVFrom's reason
    } rows[] = {
        {dir.filePath("gone.xml"), "The file could not be found.", dir.filePath("gone.xml") + ": no such file"},
        {shut + "/Session.xml", "The file could not be looked at: " + denied + ".", shut + "/Session.xml: " + denied},
        {dir.filePath("folder.xml"), "The file could not be opened: it is a folder.", dir.filePath("folder.xml") + " is a folder"},
    };
    for (const auto &row : rows) {
        QString why;
        EXPECT_FALSE(SessionImport::check(row.path, &why).has_value());
        EXPECT_EQ(why.toStdString(), row.session.toStdString());
        CSVOperator roster;
        QString text, reason;
        EXPECT_FALSE(roster.loadCSVFrom(row.path, &text, &reason));
        EXPECT_EQ(reason.toStdString(), row.roster.toStdString());
    }
    ::chmod(QFile::encodeName(shut).constData(), 0700);
}
