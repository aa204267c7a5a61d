// A disk mounted again at a folder's place is the folder the start took when it holds this start's
// note; a restore onto a data folder that is the root of a mount is refused before its question.
#include "HeldFolders.h"

#include "core/base/TakenFolderWords.h"
#include "support/ChildTestRun.h"
#include "support/LogLines.h"

#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>

#include <thread>

using namespace HeldFolders;


// A disk mounted again at the place of a folder the start took hands that folder other numbers:
// the same device with other inodes (an exFAT stick, a FUSE disk), another device (an ext4 disk
// plugged in again). The folder there is the one taken when it holds the note this start left in
// it: a session then saves through into it. A folder put there that holds no such note (an empty
// one, the folder a disk was mounted on, a copy made before this start) is still refused as the
// folder it is not, and nothing is saved there. Each for a folder of the data folder linked to a
// disk, the data folder itself linked, and the application folder itself.
TEST_F(HeldFoldersTest, AFolderAtItsPlaceHoldingThisStartsNoteIsTheFolderTakenAndNoOtherIs)
{
    enum class There { CopyWithNote, Empty, CopyFromBefore };
    const struct
    {
        const char *what;
        const char *taken; // below the application folder; "" for the application folder itself
        There there;
        const char *refused; // what the refusal says, where the save is refused
    } rows[] = {
        {"Quiz's disk mounted again", "Data/Quiz", There::CopyWithNote, nullptr},
        {"the data folder's disk mounted again", "Data", There::CopyWithNote, nullptr},
        {"the application folder's disk mounted again", "", There::CopyWithNote, nullptr},
        {"an empty folder where Quiz's was", "Data/Quiz", There::Empty, "another folder was put at"},
        {"an empty folder where the data folder's was", "Data", There::Empty, "another folder was put at"},
        {"a copy of Quiz's folder made before the start", "Data/Quiz", There::CopyFromBefore, "another folder was put at"},
        {"a copy of the application folder made before the start", "", There::CopyFromBefore,
         "is no longer the folder it was when Pollix started"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir rootDir, diskDir;
        const QString root = QFileInfo(rootDir.path()).canonicalFilePath() + "/app";
        const QString taken = QString(row.taken);
        const QString disk = QFileInfo(diskDir.path()).canonicalFilePath();
        const QString place = taken.isEmpty() ? root : disk + "/" + QFileInfo(taken).fileName();
        put(root + "/Data/Quiz/Monday.xml", session("m"));
        if (!taken.isEmpty()) {
            ASSERT_TRUE(QDir().rename(root + "/" + taken, place) && QFile::link(place, root + "/" + taken));
        }
        if (row.there == There::CopyFromBefore) {
            prepare(root);
            TakenFolders::keepMarks();
            ASSERT_EQ(QProcess::execute("cp", {"-a", place, place + ".before"}), 0);
        }
        const LogLines log;
        prepare(root);
        TakenFolders::keepMarks();
        if (!taken.isEmpty()) {
            EXPECT_EQ(log.containing(QString("%1/%2 is a symbolic link to %3: Pollix goes through it").arg(root, taken, place)).size(), 1);
        }
        ASSERT_EQ(QDir(place).entryList({TakenFolders::markName() + "-*"}, QDir::Files | QDir::Hidden).size(), 1);

        ASSERT_TRUE(QDir().rename(place, place + ".away"));
        switch (row.there) {
        case There::CopyWithNote: ASSERT_EQ(QProcess::execute("cp", {"-a", place + ".away", place}), 0); break;
        case There::Empty: ASSERT_TRUE(QDir().mkdir(place)); break;
        case There::CopyFromBefore: ASSERT_TRUE(QDir().rename(place + ".before", place)); break;
        }
        const QString below = taken.isEmpty() ? "/Data/Quiz" : taken == "Data" ? "/Quiz" : "";
        const QString quiz = place + below;
        QString why;
        const bool saved = kSessionSaved.act(root, &why);
        EXPECT_EQ(saved, row.refused == nullptr) << why.toStdString();
        if (row.refused) {
            EXPECT_TRUE(why.contains(row.refused)) << why.toStdString();
            EXPECT_FALSE(QFileInfo::exists(quiz + "/Tuesday.xml"));
        } else {
            EXPECT_TRUE(readFile(quiz + "/Tuesday.xml").contains("<ID>t</ID>"));
            EXPECT_TRUE(readFile(quiz + "/Monday.xml").contains("<ID>m</ID>"));
        }
        if (row.refused) {
            // Taken again as a new start takes it (as a start does that finds its data folder
            // replaced in the moment it took it), but never another application folder than the
            // one that holds this start's lock.
            EXPECT_EQ(TakenFolders::takeAgain(), !taken.isEmpty());
            EXPECT_EQ(kSessionSaved.act(root, &why), !taken.isEmpty()) << why.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(place + ".away" + below + "/Tuesday.xml"));
    }
}

// An ext4 disk that held a folder of the data, unmounted and mounted again from another device (as
// plugged in again): the folder is the one taken, and the session saves into it. Mounted from the
// same device, it is the very folder by its numbers too. An ordinary user can set up no ext4 disk:
// there the test runs again in a mount namespace of its own, where disks in memory (tmpfs) stand in
// for it, the same disk mounted again at its place by a bind mount, and its files on a new one
// mounted there for another device; its result names the disks it used.
TEST_F(HeldFoldersTest, AnExtFourDiskMountedAgainFromAnotherDeviceIsTheFolderItWas)
{
    const bool inMemory = ::geteuid() != 0 || !SmallDisk::folder().isEmpty();
    if (inMemory) {
        POLLIX_ON_SMALL_DISK(.kilobytes = 1024);
        RecordProperty("disk", "tmpfs in a mount namespace of its own: this user can set up no ext4 disk");
    } else {
        RecordProperty("disk", "ext4 on loop devices");
    }
    QTemporaryDir rootDir, diskDir;
    const QString root = QFileInfo(rootDir.path()).canonicalFilePath();
    const QString base = inMemory ? SmallDisk::folder() : QFileInfo(diskDir.path()).canonicalFilePath();
    const QString image = base + "/disk.img", at = base + "/at";
    QStringList devices; // loop devices, or folders a tmpfs is mounted on
    const auto detached = qScopeGuard([&] {
        ::umount2(QFile::encodeName(at).constData(), MNT_DETACH);
        for (const QString &device : std::as_const(devices))
            if (inMemory)
                ::umount2(QFile::encodeName(device).constData(), MNT_DETACH);
            else
                QProcess::execute("losetup", {"-d", device});
    });
    // One more device for the disk each time: the disk mounted again lies on another one.
    const auto attach = [&] {
        if (inMemory) {
            const QString held = base + "/device" + QString::number(devices.size());
            const bool made = QDir().mkpath(held) &&
                              ::mount("tmpfs", QFile::encodeName(held).constData(), "tmpfs", 0, "size=256k") == 0 &&
                              (devices.isEmpty() || QProcess::execute("cp", {"-a", devices.last() + "/.", held}) == 0);
            devices << held;
            return made ? held : QString();
        }
        QProcess losetup;
        losetup.start("losetup", {"-f", "--show", image});
        const bool made = losetup.waitForFinished(60000) && losetup.exitCode() == 0;
        devices << (made ? QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed() : QString());
        return devices.last();
    };
    const auto mount = [&](const QString &device) {
        if (inMemory)
            return ::mount(QFile::encodeName(device).constData(), QFile::encodeName(at).constData(), nullptr, MS_BIND, nullptr) == 0;
        return QProcess::execute("mount", {"-t", "ext4", device, at}) == 0;
    };
    if (!inMemory) {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(8 * 1024 * 1024));
        ASSERT_EQ(QProcess::execute("mkfs.ext4", {"-q", "-F", image}), 0);
    }
    ASSERT_TRUE(QDir().mkpath(at) && mount(attach()));
    ASSERT_TRUE(QDir().mkpath(at + "/Quiz") && QDir().mkpath(root + "/Data") && QFile::link(at + "/Quiz", root + "/Data/Quiz"));
    prepare(root);
    TakenFolders::keepMarks();
    struct stat before{};
    ASSERT_EQ(::stat(QFile::encodeName(at + "/Quiz").constData(), &before), 0);
    for (const bool otherDevice : {false, true}) {
        SCOPED_TRACE(otherDevice ? "mounted again from another device" : "mounted again from the same device");
        ASSERT_EQ(::umount2(QFile::encodeName(at).constData(), 0), 0) << std::strerror(errno);
        ASSERT_TRUE(mount(otherDevice ? attach() : devices.last()));
        struct stat now{};
        ASSERT_EQ(::stat(QFile::encodeName(at + "/Quiz").constData(), &now), 0);
        EXPECT_EQ(now.st_dev == before.st_dev, !otherDevice);
        const QString name = otherDevice ? "Wednesday.xml" : "Tuesday.xml";
        QString why;
        EXPECT_TRUE(GlobalFunctions::createQXmlFileAtPath(root + "/Data/Quiz/" + name, session("t"), &why)) << why.toStdString();
        EXPECT_TRUE(readFile(at + "/Quiz/" + name).contains("<ID>t</ID>"));
    }
}

// A disk that took no note as Pollix started (read-only then), or whose note was removed since,
// mounted again from another device: nothing tells the folder there from another, so the save is
// refused, and not with "Mount that disk again" alone, which it is: the way out said works, a new
// start, or, for work only a window holds, a folder in the link's place.
TEST_F(HeldFoldersTest, ADiskThatTookNoNoteAtTheStartSaysSoOnceItIsBackWithAWayOutThatSaves)
{
    POLLIX_ON_SMALL_DISK(.kilobytes = 1024);
    const struct
    {
        const char *what;
        bool noteRemoved; // else the disk was read-only at the start
        const char *says;
    } rows[] = {{"read-only at the start", false, "could leave no note in that folder"},
                {"its note removed since", true, "does not hold the note Pollix left in it"}};
    const QString base = SmallDisk::folder(), at = base + "/at";
    const auto mountAt = [&](const QString &from, unsigned long flags) {
        return ::mount(QFile::encodeName(from).constData(), QFile::encodeName(at).constData(), nullptr, flags, nullptr) == 0;
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir rootDir;
        const QString root = QFileInfo(rootDir.path()).canonicalFilePath();
        const auto unmounted = qScopeGuard([&] {
            ::umount2(QFile::encodeName(at).constData(), MNT_DETACH);
            for (const char *device : {"/first", "/second"})
                ::umount2(QFile::encodeName(base + device).constData(), MNT_DETACH);
        });
        for (const char *device : {"/first", "/second", "/at"})
            ASSERT_TRUE(QDir().mkpath(base + device));
        for (const char *device : {"/first", "/second"})
            ASSERT_EQ(::mount("tmpfs", QFile::encodeName(base + device).constData(), "tmpfs", 0, "size=256k"), 0) << std::strerror(errno);
        ASSERT_TRUE(mountAt(base + "/first", MS_BIND) && QDir().mkpath(at + "/Quiz"));
        ASSERT_TRUE(QDir().mkpath(root + "/Data") && QFile::link(at + "/Quiz", root + "/Data/Quiz"));
        prepare(root);
        if (!row.noteRemoved) {
            ASSERT_TRUE(mountAt({}, MS_BIND | MS_REMOUNT | MS_RDONLY)) << std::strerror(errno);
        }
        TakenFolders::keepMarks();
        if (row.noteRemoved) {
            const QStringList notes = QDir(at + "/Quiz").entryList({TakenFolders::markName() + "*"}, QDir::Files | QDir::Hidden);
            ASSERT_EQ(notes.size(), 1);
            ASSERT_TRUE(QFile::remove(at + "/Quiz/" + notes.first()));
        }
        ASSERT_EQ(::umount2(QFile::encodeName(at).constData(), 0), 0) << std::strerror(errno);
        ASSERT_EQ(QProcess::execute("cp", {"-a", base + "/first/.", base + "/second"}), 0);
        ASSERT_TRUE(mountAt(base + "/second", MS_BIND));

        QString why;
        EXPECT_FALSE(kSessionSaved.act(root, &why));
        EXPECT_TRUE(why.contains(row.says)) << why.toStdString();
        EXPECT_TRUE(why.contains("Quit Pollix and start it again", Qt::CaseInsensitive)) << why.toStdString();
        EXPECT_EQ(why.contains("Mount that disk", Qt::CaseInsensitive), row.noteRemoved) << why.toStdString();
        {
            const TakenFolderWords::UnsavedWork unsaved("the run's answers", "press OK (or F1) again");
            EXPECT_FALSE(kSessionSaved.act(root, &why));
            EXPECT_TRUE(why.contains(row.says)) << why.toStdString();
            EXPECT_TRUE(why.contains("make an empty folder named Quiz in its place and press OK (or F1) again")) << why.toStdString();
            ASSERT_TRUE(QDir().rename(root + "/Data/Quiz", root + "/Data/Quiz.link") && QDir().mkdir(root + "/Data/Quiz"));
            EXPECT_TRUE(kSessionSaved.act(root, &why)) << why.toStdString();
            EXPECT_TRUE(readFile(root + "/Data/Quiz/Tuesday.xml").contains("<ID>t</ID>"));
        }
    }
}

// Two classroom computers whose data folders are links to one share, started at the same moment:
// each start's note is its own, so that neither is lost to the other's and, the share mounted
// again (a copy, at other numbers), each saves through its link. The two starts are this test
// again in two processes of its own, which take the share together, round after round, each
// round a share of its own; a start after they ended keeps no note of them.
TEST_F(HeldFoldersTest, EachOfTwoStartsOnOneSharedDataFolderKnowsItMountedAgain)
{
    constexpr int kRounds = 16;
    QTemporaryDir dir;
    const QString given = qEnvironmentVariable("POLLIX_OTHER_START");
    const QString top = given.isEmpty() ? QFileInfo(dir.path()).canonicalFilePath() : QFileInfo(given).path();
    const QString role = QFileInfo(given).fileName();
    const auto shareOf = [&](int round) { return top + "/share" + QString::number(round); };
    // Each start waits for the other at a step, by a file each makes there.
    const auto meet = [&](const QString &step) {
        QFile mine(top + "/" + step + "-" + role);
        if (!mine.open(QIODevice::WriteOnly))
            return false;
        const QString other = top + "/" + step + "-" + (role == "first" ? "second" : "first");
        for (QDeadlineTimer deadline(60000); !QFileInfo::exists(other);) {
            if (deadline.hasExpired())
                return false;
            QThread::usleep(200);
        }
        return true;
    };
    if (!given.isEmpty()) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            const QString n = QString::number(round), shared = shareOf(round), root = top + "/" + role + n;
            ASSERT_TRUE(QDir().mkpath(root) && QFile::link(shared, root + "/Data"));
            prepare(root);
            ASSERT_TRUE(meet("start" + n));
            TakenFolders::keepMarks();
            ASSERT_TRUE(meet("marked" + n));
            if (role == "first") {
                ASSERT_TRUE(QDir().rename(shared, shared + ".away"));
                ASSERT_EQ(QProcess::execute("cp", {"-a", shared + ".away", shared}), 0);
            }
            ASSERT_TRUE(meet("mounted" + n));
            const QString day = role + n + ".xml";
            QString why;
            EXPECT_TRUE(GlobalFunctions::createQXmlFileAtPath(root + "/Data/Quiz/" + day, session("s"), &why)) << why.toStdString();
            EXPECT_EQ(readFile(shared + "/Quiz/" + day), session("s"));
        }
        return;
    }
    for (int round = 0; round < kRounds; ++round)
        put(shareOf(round) + "/Quiz/Monday.xml", session("m"));
    ChildTestRun::Outcome first{}, second{};
    std::thread other([&] { second = ChildTestRun::runCurrentTest("POLLIX_OTHER_START", (top + "/second").toStdString(), [] { return true; }); });
    first = ChildTestRun::runCurrentTest("POLLIX_OTHER_START", (top + "/first").toStdString(), [] { return true; });
    other.join();
    EXPECT_EQ(first, ChildTestRun::Outcome::Passed);
    EXPECT_EQ(second, ChildTestRun::Outcome::Passed);
    const auto notes = [](const QString &folder) {
        return QDir(folder).entryList({TakenFolders::markName() + "-*"}, QDir::Files | QDir::Hidden).size();
    };
    EXPECT_EQ(notes(shareOf(0)), 2) << "a note for each start";
    // A computer copied from this one, host name and all: its start's process number means
    // nothing here.
    const QByteArray copied = "Pollix taken folder 1\n" + QByteArray(32, 'c') + ' ' + QSysInfo::machineHostName().toUtf8() +
                              " 999999 0123456789abcdef\n";
    put(shareOf(0) + "/" + TakenFolders::markName() + "-" + QString(32, 'c'), copied);
    const QString root = top + "/later";
    ASSERT_TRUE(QDir().mkpath(root) && QFile::link(shareOf(0), root + "/Data"));
    prepare(root);
    TakenFolders::keepMarks();
    EXPECT_EQ(notes(shareOf(0)), 2) << "the starts that ended are dropped, the other computer's stays";
}

// A disk mounted right at a folder of the data (no link), or one level above the folder a link
// leads to, is taken at the start with that folder. While it is away, every step is refused, naming
// where to mount it again, and nothing is written into the folder it was mounted on; mounted again
// (a copy of it, at other numbers), the step goes through.
TEST_F(HeldFoldersTest, AFolderOfTheDataOnADiskThatIsAwayIsRefusedAndGoneThroughOnceItIsBack)
{
    POLLIX_ON_SMALL_DISK(.kilobytes = 4096);
    const QString disk = QFileInfo(SmallDisk::folder()).canonicalFilePath();
    const struct
    {
        const char *what;
        const char *mountedAt; // below the application folder
        const char *linked;    // a link from there to the folder one level below the mount; "": none
        DataStep step;
        bool backGoesThrough;
    } rows[] = {
        {"a disk at the sessions' folder, a session saved", "Data/Quiz", "", kSessionSaved, true},
        {"a disk at the sessions' folder, a backup", "Data/Quiz", "", kBackup, true},
        {"a disk at the sessions' folder, a restore", "Data/Quiz", "", kRestore, false},
        {"a disk at the data folder, a student added", "Data", "", kStudentAdded, true},
        {"a disk at the data folder, a session saved", "Data", "", kSessionSaved, true},
        {"a disk at the classes' folder, a student added", "Data/Classes", "", kStudentAdded, true},
        {"a disk above the folder the sessions' link leads to", "Mounted", "Data/Quiz", kSessionSaved, true},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir rootDir;
        const QString root = QFileInfo(rootDir.path()).canonicalFilePath();
        const QString at = root + "/" + row.mountedAt, held = disk + "/" + QString::number(++n);
        const auto bind = [&](const QString &from) {
            return ::mount(QFile::encodeName(from).constData(), QFile::encodeName(at).constData(), nullptr, MS_BIND, nullptr) == 0;
        };
        const auto unmounted = qScopeGuard([&] { ::umount2(QFile::encodeName(at).constData(), MNT_DETACH); });
        ASSERT_TRUE(QDir().mkpath(at) && QDir().mkpath(held) && bind(held)) << std::strerror(errno);
        if (*row.linked) {
            ASSERT_TRUE(QDir().mkpath(at + "/Quiz") && QDir().mkpath(root + "/Data") && QFile::link(at + "/Quiz", root + "/" + row.linked));
        }
        prepare(root);
        TakenFolders::keepMarks();

        ASSERT_EQ(::umount2(QFile::encodeName(at).constData(), 0), 0) << std::strerror(errno);
        if (*row.linked) {
            ASSERT_TRUE(QDir().mkpath(at + "/Quiz")); // a folder of the disk below, where the link leads now
        } else {
            // A copy of the disk's note where the disk was mounted makes that folder no disk.
            for (const QString &note : QDir(held).entryList({TakenFolders::markName() + "*"}, QDir::Files | QDir::Hidden))
                ASSERT_TRUE(QFile::copy(held + "/" + note, at + "/" + note));
        }
        const Files left = everythingBelow(at);
        QString why;
        EXPECT_FALSE(row.step.act(root, &why));
        EXPECT_TRUE(why.contains(QString("Mount that disk at %1 again").arg(at))) << why.toStdString();
        EXPECT_FALSE(why.contains("..")) << why.toStdString();
        EXPECT_FALSE(TakenFolders::refusalOnTheWayTo(root + "/" + (*row.linked ? row.linked : row.mountedAt) + "/a.xml").isEmpty());
        EXPECT_EQ(everythingBelow(at), left) << "nothing written where the disk was mounted";

        ASSERT_EQ(QProcess::execute("cp", {"-a", held, held + ".again"}), 0);
        ASSERT_TRUE(bind(held + ".again"));
        why.clear();
        EXPECT_EQ(row.step.act(root, &why), row.backGoesThrough) << why.toStdString();
        EXPECT_EQ(why.contains("Mount that disk"), false) << why.toStdString();
    }
}

// A data folder that is the root of a mounted disk (a link to a disk's root, or a disk mounted
// over the data folder itself) cannot be swapped for the restored one: the restore is refused
// before anything is asked, saying why and the way to a data folder a restore can replace, and
// nothing changes. The data folder linked to a folder on that disk is restored as ever.
TEST_F(HeldFoldersTest, ARestoreOntoADataFolderThatIsTheRootOfAMountIsRefusedBeforeItsQuestion)
{
    POLLIX_ON_SMALL_DISK(.kilobytes = 4096);
    const QString disk = QFileInfo(SmallDisk::folder()).canonicalFilePath();
    const struct
    {
        const char *what;
        QString target; // where the data folder lies: on the disk, linked, or mounted over it
        bool linked;
        QString said; // %1 the folder, %2 the data folder, %3 where the disk is mounted; empty: restored
        const char *at = "Data"; // where the disk is mounted, when it is not linked
        bool disksOwn = false;   // the disk's own lost+found at its root, which stays where it is
    } rows[] = {
        {"a link to the disk's root", disk, true,
         "%1, the folder the data folder %2 leads to, is the root of a disk or share mounted there. A restore puts the "
         "restored data in the data folder's place by renaming folders, and the root of a mount cannot be renamed, so nothing "
         "was replaced. To restore, quit Pollix, move everything in %1 into a folder of its own there (%1/Pollix Data, say), "
         "point the link %2 to that folder, then start Pollix again and restore again."},
        {"the disk mounted over the data folder", disk + "/over", false,
         "The data folder %2 is the root of a disk or share mounted there. A restore puts the restored data in the data "
         "folder's place by renaming folders, and the root of a mount cannot be renamed, so nothing was replaced. To restore, "
         "quit Pollix, mount that disk or share elsewhere, move everything on it into a folder of its own there, put a link to "
         "that folder in the place of %2, then start Pollix again and restore again."},
        {"a link to a folder on the disk", disk + "/Pollix Data", true, {}},
        {"the disk mounted at the sessions' folder", disk + "/quiz", false,
         "%3 is the root of a disk or share mounted there, in the data folder %2. A restore puts the restored data in the data "
         "folder's place by renaming folders, and would carry what is mounted in it along with the data it replaces, so "
         "nothing was replaced. To restore, quit Pollix, mount each such disk or share elsewhere, move everything on it into a "
         "folder of its own there, put a link to that folder in the place where it was mounted, then start Pollix again and "
         "restore again.",
         "Data/Quiz"},
        {"a link to the root of a disk with its lost+found", disk, true,
         "%1, the folder the data folder %2 leads to, is the root of a disk or share mounted there. A restore puts the "
         "restored data in the data folder's place by renaming folders, and the root of a mount cannot be renamed, so nothing "
         "was replaced. To restore, quit Pollix, move everything in %1 but the disk's own lost+found folder into a folder of "
         "its own there (%1/Pollix Data, say), point the link %2 to that folder, then start Pollix again and restore again.",
         "Data", true},
        {"a disk with its lost+found mounted over the data folder", disk + "/over", false,
         "The data folder %2 is the root of a disk or share mounted there. A restore puts the restored data in the data "
         "folder's place by renaming folders, and the root of a mount cannot be renamed, so nothing was replaced. To restore, "
         "quit Pollix, mount that disk or share elsewhere, move everything on it but the disk's own lost+found folder into a "
         "folder of its own there, put a link to that folder in the place of %2, then start Pollix again and restore again.",
         "Data", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        if (row.disksOwn) {
            ASSERT_TRUE(QDir().mkpath(row.target + "/lost+found"));
        }
        const auto lostAndFound = qScopeGuard([&] {
            if (row.disksOwn)
                QDir().rmdir(row.target + "/lost+found");
        });
        QTemporaryDir rootDir;
        const QString root = QFileInfo(rootDir.path()).canonicalFilePath(), data = root + "/Data", at = root + "/" + row.at;
        ASSERT_TRUE(QDir().mkpath(row.target) && QDir().mkpath(at));
        if (row.linked)
            ASSERT_TRUE(QDir().rmdir(data) && QFile::link(row.target, data));
        else
            ASSERT_EQ(::mount(QFile::encodeName(row.target).constData(), QFile::encodeName(at).constData(), nullptr, MS_BIND,
                              nullptr),
                      0)
                << std::strerror(errno);
        const auto unmounted = qScopeGuard([&] {
            if (!row.linked)
                ::umount2(QFile::encodeName(at).constData(), MNT_DETACH);
        });
        prepare(root);
        const QString archive = makeZipArchive(root + "/Out/friday.zip", {{"/Quiz/Friday.xml", session("f")},
                                                                            {"//Quiz/Friday.xml", session("f")},
                                                                            {"//UserList.xml", DataFiles::accounts()}});
        const Files before = everythingBelow(row.target);
        const QString said = QString(row.said).replace("%1", row.target).replace("%2", data).replace("%3", at);
        EXPECT_EQ(zipHelper::restoreRefused().toStdString(), said.toStdString());
        QString why, kept;
        EXPECT_EQ(zipHelper().recoverFileFrom(archive, &why, {}, &kept), said.isEmpty()) << why.toStdString();
        if (said.isEmpty()) {
            EXPECT_EQ(readFile(data + "/Quiz/Friday.xml"), session("f"));
            continue;
        }
        EXPECT_TRUE(why.startsWith(said)) << why.toStdString();
        EXPECT_EQ(everythingBelow(row.target), before);
        EXPECT_EQ(QDir(root + "/Backups").entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    }
}

// A restore through a data folder linked from the start carries the start's note into the restored
// folder, also as a copy where the disk makes no hard links: that folder, its disk mounted again,
// is still the one taken; and the note left with the replaced data goes with them once their
// archive is written, leaving no folder of them behind in Backups.
TEST_F(HeldFoldersTest, ARestoredFolderKeepsTheStartsNoteAndTheDataItReplacedLeaveNoneBehind)
{
    const auto refusals = qScopeGuard([] { FolderHandle::setRefusalsForTesting({}); });
    QTemporaryDir rootDir, diskDir;
    const QString root = QFileInfo(rootDir.path()).canonicalFilePath();
    const QString place = QFileInfo(diskDir.path()).canonicalFilePath() + "/Data";
    put(root + "/Data/Quiz/Monday.xml", session("m"));
    ASSERT_TRUE(QDir().rename(root + "/Data", place) && QFile::link(place, root + "/Data"));
    prepare(root);
    TakenFolders::keepMarks();
    FolderHandle::setRefusalsForTesting({.hardLinks = true});
    const QString archive = makeZipArchive(root + "/Out/friday.zip", {{"/Quiz/Friday.xml", session("f")},
                                                                        {"//Quiz/Friday.xml", session("f")},
                                                                        {"//UserList.xml", DataFiles::accounts()}});
    QString why, kept, keptArchive;
    ASSERT_TRUE(zipHelper().recoverFileFrom(archive, &why, {}, &kept)) << why.toStdString();
    ASSERT_TRUE(ReplacedData::archiveKeptFolder(kept, &keptArchive, &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(kept)) << everythingBelow(kept).keys().join(", ").toStdString();
    EXPECT_TRUE(QFileInfo(keptArchive).isFile());

    ASSERT_TRUE(QDir().rename(place, place + ".away"));
    ASSERT_EQ(QProcess::execute("cp", {"-a", place + ".away", place}), 0);
    EXPECT_TRUE(kSessionSaved.act(root, &why)) << why.toStdString();
    EXPECT_TRUE(readFile(place + "/Quiz/Tuesday.xml").contains("<ID>t</ID>"));
    EXPECT_EQ(readFile(place + "/Quiz/Friday.xml"), session("f"));
}
