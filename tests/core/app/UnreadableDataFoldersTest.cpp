#include "core/app/zipHelper.h"
#include "platform/disk/FolderListing.h"
#include "platform/disk/SideFiles.h"
#include "support/DataFiles.h"
#include "support/OrdinaryUser.h"
#include "support/PollixTest.h"
#include "support/TracedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

#include <sys/stat.h>

namespace {
const QByteArray kSession = "<Session><ID>m</ID></Session>";

// The folder below the data folder whose reading fails (every reading, or the nth alone), with
// the error a disk gives.
struct Failure
{
    const char *folder; // "" for the data folder itself
    int code;
    int nth = 0; // 0: every reading
};
} // namespace

class UnreadableDataFoldersTest : public PollixTest
{
protected:
    void SetUp() override
    {
        PollixTest::SetUp();
        writeFile("Data/Quiz/Monday.xml", kSession);
        writeFile("Data/CourseGrade/Marks.xml", "<Session><ID>p</ID><TotalMark>9</TotalMark></Session>");
        writeFile("Data/Classes/Demo Class.xml", DataFiles::classFile("Demo Class"));
        writeFile("Data/UserList.xml", DataFiles::accounts());
    }
    void TearDown() override
    {
        FolderListing::setReadHookForTesting({});
        PollixTest::TearDown();
    }
    void fail(const Failure &failure)
    {
        const QString folder = QDir::cleanPath(home() + "Data/" + failure.folder);
        auto readings = std::make_shared<int>(0);
        FolderListing::setReadHookForTesting([=](const QString &path) {
            if (QDir::cleanPath(path) != folder)
                return 0;
            ++*readings;
            return failure.nth == 0 || *readings == failure.nth ? failure.code : 0;
        });
    }
    QString named(const Failure &failure) const { return QDir::cleanPath(home() + "Data/" + failure.folder); }

    QTemporaryDir scratch;
};

// A backup holds every file of the data or is not written: a folder of the data that cannot be
// read (at the first reading or only at the data folder's own pass) is named with the disk's
// reason, and no archive is left.
TEST_F(UnreadableDataFoldersTest, ABackupOverAFolderThatCannotBeReadIsNotWrittenAndSaysWhichAndWhy)
{
    const struct
    {
        const char *name;
        Failure failure;
        const char *reason;
    } rows[] = {
        {"the sessions", {"Quiz", EACCES}, "Permission denied"},
        {"the points-only sessions on a share gone", {"CourseGrade", ENOTCONN}, "Transport endpoint is not connected"},
        {"the classes", {"Classes", EIO}, "Input/output error"},
        {"the classes at the data folder's pass alone", {"Classes", EIO, 2}, "Input/output error"},
        {"the data folder itself", {"", EIO}, "Input/output error"},
    };
    for (const auto &row : rows) {
        fail(row.failure);
        const QString archive = scratch.filePath(QString("%1.zip").arg(row.name));
        QString why;
        EXPECT_FALSE(zipHelper().backupFilTo(archive, &why)) << row.name;
        EXPECT_TRUE(why.contains(named(row.failure) + " cannot be read: " + row.reason)) << row.name << ": " << why.toStdString();
        EXPECT_FALSE(why.contains("nothing to back up")) << row.name << ": " << why.toStdString();
        EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << row.name;
        // A data folder that cannot be listed is not said to hold nothing before a place is asked for.
        EXPECT_TRUE(zipHelper::nothingToBackUp().isEmpty()) << row.name;
    }
    FolderListing::setReadHookForTesting({});
    QString why;
    EXPECT_TRUE(zipHelper().backupFilTo(scratch.filePath("answering again.zip"), &why)) << why.toStdString();
}

// Clear Activity Records and Delete All Records delete nothing where a folder they would empty
// cannot be read, and call it a folder that cannot be read, not a file that could not be deleted.
TEST_F(UnreadableDataFoldersTest, ADeleteOverAFolderThatCannotBeReadDeletesNothingAndNamesTheFolder)
{
    const struct
    {
        const char *name;
        std::function<bool(QString *)> act;
        Failure failure;
    } rows[] = {
        {"Clear Activity Records, the points-only folder", [](QString *why) { return zipHelper().clearSession(why); },
         {"CourseGrade", EACCES}},
        {"Clear Activity Records, the session folder", [](QString *why) { return zipHelper().clearSession(why); },
         {"Quiz", EIO}},
        {"Delete All Records, the class folder", [](QString *why) { return zipHelper().DelAllRecords(why); }, {"Classes", EIO}},
        {"Delete All Records, the data folder", [](QString *why) { return zipHelper().DelAllRecords(why); }, {"", ENOTCONN}},
    };
    for (const auto &row : rows) {
        const QMap<QString, QByteArray> before = filesBelow(home() + "Data");
        fail(row.failure);
        QString why;
        EXPECT_FALSE(row.act(&why)) << row.name;
        EXPECT_TRUE(why.contains("nothing was deleted") && why.contains(named(row.failure) + " cannot be read: "))
            << row.name << ": " << why.toStdString();
        EXPECT_FALSE(why.contains("These files")) << row.name << ": " << why.toStdString();
        EXPECT_EQ(filesBelow(home() + "Data"), before) << row.name;
    }
}

// The same with folders this account may read but not search, or not read at all, as a teacher's
// account meets them: no backup, and a delete over such a folder removes nothing, naming it.
TEST_F(UnreadableDataFoldersTest, FoldersThisAccountMayNotSearchOrReadStopABackupAndADelete)
{
    POLLIX_AS_ORDINARY_USER();
    writeFile("Data/Quiz/old/April.xml", kSession);
    const struct
    {
        const char *folder;
        mode_t mode;
        bool deletedBelowQuiz; // the sessions deleted by path: the folder lies below
    } rows[] = {{"Quiz", 0600, true}, {"CourseGrade", 0600, false}, {"Classes", 0600, false}, {"Quiz/old", 0, true},
                {"Quiz/old", 0600, true}};
    for (const auto &row : rows) {
        const QString folder = home() + "Data/" + row.folder;
        const QMap<QString, QByteArray> before = filesBelow(home() + "Data");
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), row.mode), 0);
        const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0700); });
        QString why;
        EXPECT_FALSE(zipHelper().backupFilTo(scratch.filePath("backup.zip"), &why)) << row.folder;
        EXPECT_TRUE(why.contains(folder) && why.contains("Permission denied")) << row.folder << ": " << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(scratch.filePath("backup.zip"))) << row.folder;
        if (row.deletedBelowQuiz) {
            why.clear();
            EXPECT_FALSE(zipHelper().DelRecordByPath(home() + "Data/Quiz", &why)) << row.folder;
            EXPECT_TRUE(why.contains("nothing was deleted") && why.contains(folder)) << row.folder << ": " << why.toStdString();
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        EXPECT_EQ(filesBelow(home() + "Data"), before) << row.folder;
    }
}

// Whatever call of the disk fails as Clear Activity Records or Delete All Records runs (a folder's
// reading, a removal, an opening), what the delete says is what happened: done only when every
// file it meant to delete is gone, "nothing was deleted" only when every one stays, and otherwise
// each file that stays named and each folder's files that went counted.
TEST_F(UnreadableDataFoldersTest, WhatADeleteSaysIsWhatHappenedWhicheverCallOfTheDiskFails)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        startOn(folder);
        QString why;
        const bool done = readFile(folder + "/act") == "clear" ? zipHelper().clearSession(&why) : zipHelper().DelAllRecords(&why);
        TracedRun::tell(folder, (done ? "done\n" : "not done\n") + why.toUtf8());
        return;
    }
    const struct
    {
        const char *act;
        const char *call;
        QStringList folders; // below the application folder: whose calls are counted
    } rows[] = {
        {"clear", "getdents64", {"Data/Quiz", "Data/CourseGrade"}},
        {"clear", "unlinkat", {"Data/Quiz", "Data/CourseGrade"}},
        {"clear", "openat", {"Data", "Data/Quiz", "Data/CourseGrade"}},
        {"delete all", "getdents64", {"Data", "Data/Quiz", "Data/CourseGrade", "Data/Classes"}},
        {"delete all", "unlinkat", {"Data", "Data/Quiz", "Data/CourseGrade", "Data/Classes"}},
        {"delete all", "openat", {"", "Data", "Data/Quiz"}},
    };
    int failedCalls = 0;
    for (const auto &row : rows) {
        for (int n = 1;; ++n) {
            const std::string label = std::string(row.act) + ", " + row.call + " #" + std::to_string(n);
            QTemporaryDir dir;
            const QString root = QFileInfo(dir.path()).canonicalFilePath();
            const auto put = [&](const QString &relative, const QByteArray &bytes) {
                QDir().mkpath(QFileInfo(root + "/" + relative).path());
                QFile f(root + "/" + relative);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
            };
            for (const char *session : {"Data/Quiz/Monday.xml", "Data/Quiz/Tuesday.xml", "Data/CourseGrade/Marks.xml"})
                put(session, kSession);
            put("Data/Classes/Demo Class.xml", DataFiles::classFile("Demo Class"));
            put("Data/UserList.xml", DataFiles::accounts());
            put(QFileInfo(SideFiles::nameBeside(root + "/Data/Quiz/Monday.xml", SideFiles::Kind::Temporary)).fileName().prepend("Data/Quiz/"),
                "half a save");
            put("act", row.act);
            const bool clear = QByteArray(row.act) == "clear";
            const QStringList meant = clear ? QStringList{"Data/Quiz/Monday.xml", "Data/Quiz/Tuesday.xml", "Data/CourseGrade/Marks.xml"}
                                            : QStringList(filesBelow(root + "/Data").keys()).replaceInStrings(QRegularExpression("^"), "Data/");
            QStringList strace{"-e", QString("trace=") + row.call, "-e", QString("inject=%1:error=EIO:when=%2").arg(row.call).arg(n)};
            for (const QString &folder : row.folders)
                strace << "-P" << QDir::cleanPath(root + "/" + folder);
            const TracedRun::Outcome run = TracedRun::runCurrentTest(root, strace, true);
            if (!TracedRun::injected(run.trace))
                break;
            ++failedCalls;
            ASSERT_TRUE(run.passed) << label << ": " << run.output.toStdString();
            const QString said = QString::fromUtf8(TracedRun::told(root));
            QStringList stayed;
            QHash<QString, int> went;
            for (const QString &file : meant) {
                if (QFileInfo::exists(root + "/" + file))
                    stayed << file;
                else
                    ++went[QFileInfo(root + "/" + file).path()];
            }
            EXPECT_EQ(said.startsWith("done\n"), stayed.isEmpty()) << label << ": " << said.toStdString();
            if (stayed.isEmpty())
                continue;
            if (said.contains("nothing was deleted")) {
                EXPECT_EQ(stayed, meant) << label << ": " << said.toStdString();
                continue;
            }
            for (const QString &file : stayed)
                EXPECT_TRUE(said.contains(root + "/" + file + " ")) << label << ": " << file.toStdString() << " in " << said.toStdString();
            for (auto it = went.cbegin(); it != went.cend(); ++it)
                EXPECT_TRUE(said.contains(QString("%1 file%2 in %3").arg(it.value()).arg(it.value() == 1 ? "" : "s").arg(it.key())))
                    << label << ": " << said.toStdString();
            EXPECT_EQ(went.isEmpty(), said.contains("Nothing was deleted.")) << label << ": " << said.toStdString();
        }
    }
    EXPECT_GE(failedCalls, 12) << "too few calls failed to tell anything";
}
