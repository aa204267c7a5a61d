// What a start costs over a data folder of many sessions: each folder of sessions is listed once
// up to the first window, and that one listing still serves what the start looks for there (the
// side files interrupted writes left, and a change cut short without its journal).
#include "platform/disk/SideFiles.h"
#include "support/DialogAnswers.h"
#include "support/PollixTest.h"
#include "support/TracedRun.h"
#include "ui/app/MainwndController.h"
#include "ui/app/PollixProgram.h"
#include "ui/app/StartRecovery.h"
#include "ui/app/TabController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
class StartListingsTest : public PollixTest
{
protected:
    // The start as the program makes it, up to the welcome splash, its first window: whether its
    // recovery went through and the splash showed.
    bool startAsTheProgramDoes(const QString &folder)
    {
        startOn(folder);
        DialogAnswers answers;
        PollixProgram::installServices();
        bool shown = false;
        TabController::hooks().runSplash = [&](QWidget *) { shown = true; };
        TabController::hooks().runSystemChoice = [](QWidget *) {};
        app()->setIsLogin(false);
        const bool recovered = StartRecovery::run();
        {
            MainwndController controller;
            controller.initWindow();
        }
        TabController::resetHooks();
        return recovered && shown;
    }
};

void makeFile(const QString &path, const QByteArray &bytes = {})
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The listings of folder a trace (strace -y) shows: each ends with the call that finds no more.
int listingsOf(const QStringList &trace, const QString &folder)
{
    int n = 0;
    for (const QString &line : trace)
        n += line.contains("getdents64(") && line.contains("<" + folder + ">") && line.trimmed().endsWith("= 0");
    return n;
}
} // namespace

TEST_F(StartListingsTest, AStartListsTheSessionsAndThePointsOnlyFolderOnceUpToItsFirstWindow)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        EXPECT_TRUE(startAsTheProgramDoes(folder));
        return;
    }
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    for (int i = 0; i < 300; ++i)
        makeFile(QStringLiteral("%1/Data/Quiz/Session %2 2012-03-23T14:07:09.xml").arg(folder).arg(i),
                 "<Session><ID>" + QByteArray::number(i) + "</ID></Session>");
    makeFile(folder + "/Data/CourseGrade/Lab 2012-03-23T14:07:09.xml", "<Session><ID>lab</ID></Session>");
    // What interrupted writes left there, which the start removes from that one listing.
    const QString temporary =
        SideFiles::nameFor(folder + "/Data/Quiz/Session 3 2012-03-23T14:07:09.xml", SideFiles::Kind::Temporary, 0x0123);
    const QString staged =
        SideFiles::nameFor(folder + "/Data/CourseGrade/Lab 2012-03-23T14:07:09.xml", SideFiles::Kind::Staged, 0x89ab);
    makeFile(temporary);
    makeFile(staged);
    const TracedRun::Outcome run = TracedRun::runCurrentTest(folder, {"-y", "-e", "trace=getdents64"}, true);
    ASSERT_TRUE(run.passed) << run.output.toStdString();
    for (const char *below : {"/Data/Quiz", "/Data/CourseGrade"})
        EXPECT_EQ(listingsOf(run.trace, folder + below), 1) << below;
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_FALSE(QFileInfo::exists(staged));
}

// A look at a file of the data that fails (another program removed it between the folder's
// reading and the look, the disk's input/output error, a signal cutting the call short at every
// other look) is no crash of the start: what it could not tell is said, and the start goes on.
TEST_F(StartListingsTest, AStartSurvivesALookAtADataFileThatFails)
{
    if (const QString folder = TracedRun::childFolder(); !folder.isEmpty()) {
        startAsTheProgramDoes(folder);
        TracedRun::tell(folder, "started");
        return;
    }
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    // A data folder as a start finds it after a while of use: its files of several dates.
    const QStringList names{"Subjects.xml", "StudentRoster.xml", "UserList.xml", "Groups.xml", "Quiz/s.xml"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        makeFile(folder + "/Data/" + names.at(i), "<Data/>");
        QFile file(folder + "/Data/" + names.at(i));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime(QDate(2012, 3, 1), QTime(8, 0)).addDays(i * 3 % 5), QFileDevice::FileModificationTime);
    }
    const struct
    {
        const char *fault, *when;
    } faults[] = {{"ENOENT", "1"}, {"EIO", "1"}, {"EINTR", "1+2"}};
    for (const char *file : {"Subjects.xml", "StudentRoster.xml"}) {
        for (const auto &f : faults) {
            SCOPED_TRACE(QStringLiteral("%1 at %2's looks %3").arg(f.fault, file, f.when).toStdString());
            QFile::remove(folder + "/outcome");
            const TracedRun::Outcome run = TracedRun::runCurrentTest(
                folder, {"-P", folder + "/Data/" + file, "-e", "trace=statx,newfstatat", "-e",
                         QStringLiteral("inject=statx,newfstatat:error=%1:when=%2").arg(f.fault, f.when)},
                true);
            EXPECT_TRUE(run.ended && !run.killed) << run.output.toStdString();
            EXPECT_EQ(TracedRun::told(folder), "started");
        }
    }
}

