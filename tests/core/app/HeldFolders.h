#pragma once

// What the tests of the folders Pollix holds open share: an application folder made as a teacher's,
// the changes a teacher makes to it, and a look at everything below a folder.
#include "core/app/BackupWriter.h"
#include "core/app/ZipArchive.h"
#include "core/app/RecordDeletion.h"
#include "core/app/ReplacedData.h"
#include "core/app/SystemFileUnpacker.h"
#include "core/app/zipHelper.h"
#include "core/reports/SessionImport.h"
#include "core/roster/RosterEdits.h"
#include "core/store/DataRecovery.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/TovClassXmlDatabase.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/FolderMark.h"
#include "platform/disk/FolderSwap.h"
#include "platform/base/ProcessStart.h"
#include "platform/disk/TakenFolders.h"
#include "support/DataFiles.h"
#include "support/EventWait.h"
#include "support/PollixTest.h"
#include "support/RunningPollix.h"
#include "support/SmallDisk.h"
#include "support/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HeldFolders {
using Files = QMap<QString, QByteArray>;

using DataFiles::classFile;

inline QByteArray session(const char *id)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Session><ID>") + id +
           "</ID><DateCreated>2024-05-01</DateCreated><Name>Week</Name><Mode>1</Mode><ClassName>8C</ClassName><Subject>Science"
           "</Subject><TeacherName>ann</TeacherName><Type>Exam</Type><TotalMark>10</TotalMark><Questions><Question><No>1</No>"
           "<CAnswer>A</CAnswer></Question></Questions></Session>";
}

inline void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Everything in and below folder, links and pipes too, by path: files with their bytes, the rest
// with what they are.
inline Files everythingBelow(const QString &folder)
{
    Files out;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        QFile f(fi.filePath());
        out.insert(root.relativeFilePath(fi.filePath()),
                   fi.isSymLink() ? "link to " + fi.symLinkTarget().toUtf8()
                   : fi.isDir()   ? QByteArray("folder")
                   : fi.isFile() && f.open(QIODevice::ReadOnly) ? f.readAll()
                                                                : QByteArray("other"));
    }
    return out;
}

// path moved aside and a link to target put in its place.
inline bool linkInstead(const QString &path, const QString &target)
{
    return QFile::rename(path, path + ".moved") && QFile::link(target, path);
}

inline bool addStudent(const char *id, QString *why)
{
    StudentEntity student;
    student.setId(id);
    const RosterEdits::Result r = RosterEdits::addNewStudent(student, TovClassXmlDatabase::sharedClassUI()->classNoByName("8C"), 400);
    *why = r.errorText;
    return r.ok();
}

using Step = std::function<bool(const QString &root, QString *why)>;

// The changes a teacher makes to the data, each as the program makes it.
struct DataStep
{
    const char *label;
    Step act;
};

const DataStep kStudentAdded{"a student added", [](const QString &, QString *why) { return addStudent("A8", why); }};
const DataStep kSessionSaved{"a session saved", [](const QString &root, QString *why) {
                                 return GlobalFunctions::createQXmlFileAtPath(root + "/Data/Quiz/Tuesday.xml", session("t"), why);
                             }};
const DataStep kBackup{"a backup", [](const QString &root, QString *why) { return zipHelper().backupFilTo(root + "/Out/backup.zip", why); }};
const DataStep kRestore{"a restore", [](const QString &root, QString *why) {
                            const QString archive = makeZipArchive(root + "/Out/friday.zip", {{"/Quiz/Friday.xml", session("f")},
                                                                                                {"//Quiz/Friday.xml", session("f")},
                                                                                                {"//UserList.xml", DataFiles::accounts()}});
                            QString kept;
                            return zipHelper().recoverFileFrom(archive, why, {}, &kept);
                        }};
const DataStep kDeleteAll{"Delete All Records", [](const QString &, QString *why) { return zipHelper().DelAllRecords(why); }};
const DataStep kClearActivities{"Clear Activity Records", [](const QString &, QString *why) { return zipHelper().clearSession(why); }};

class HeldFoldersTest : public PollixTest
{
protected:
    void TearDown() override
    {
        AtomicFile::setBeginHook({});
        RecordDeletion::setListedHook({});
        BackupWriter::setPartSyncedHook({});
        PollixTest::TearDown();
    }
    // The bytes of the regular file at path (a link followed), read without waiting on a pipe.
    static QByteArray contentOf(const QString &path)
    {
        return QFileInfo(path).isFile() ? readFile(path) : QByteArray("no regular file");
    }
    // An application folder at root as a teacher's: a class, a session, the login, a folder for
    // backups of the teacher's and Pollix's Backups, and the manuals' folder; justBefore is done
    // right before Pollix starts on it.
    void prepare(const QString &root, bool finishWork = false, const std::function<void()> &justBefore = {})
    {
        put(root + "/Data/Quiz/Monday.xml", session("m"));
        put(root + "/Data/Classes/8C.xml", classFile("8C"));
        put(root + "/Data/UserList.xml", DataFiles::accounts());
        for (const char *folder : {"Data/CourseGrade", "Out", "Backups", "Help"})
            QDir().mkpath(root + "/" + folder);
        if (justBefore)
            justBefore();
        startOn(root, finishWork);
        // The classes are read now, as at a start, not through a link put in place later.
        EXPECT_GT(TovClassXmlDatabase::sharedClassUI()->classNoByName("8C"), 0);
    }
};
} // namespace HeldFolders
