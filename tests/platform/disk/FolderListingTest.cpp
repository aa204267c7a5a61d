#include "core/base/TakenFolderWords.h"
#include "platform/disk/FolderListing.h"
#include "platform/disk/TakenFolders.h"
#include "support/TracedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
void put(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

bool link(const QString &target, const QString &path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

// What a folder holds is listed whole, or the listing is the error of the folder that answered
// with one: never the part read before it, never an empty folder. The disk's errors are met where
// the disk gives them: the reading of the folder (getdents64) fails in a child run under strace.
TEST(FolderListing, AFolderThatCannotBeReadIsAnErrorNamingItAndListsNothing)
{
    if (const QString root = TracedRun::childFolder(); !root.isEmpty()) {
        QFile listed(root + "/listed");
        ASSERT_TRUE(listed.open(QIODevice::ReadOnly));
        const FolderListing listing = FolderListing::withExtension(root + "/" + QString::fromUtf8(listed.readAll()), "xml");
        TracedRun::tell(root, (sorted(listing.files()).join(",") + "|" + listing.error).toUtf8());
        return;
    }
    const struct
    {
        const char *name;
        std::function<void(const QString &root)> make;
        const char *listed; // below root
        const char *fault = ""; // the error the reading of failedFolder gets at its when-th call
        const char *failedFolder = "";
        int when = 1;
        QStringList files = {};
        QStringList others = {};
        bool missing = false;
        const char *error = ""; // the error holds this, and the folder, when not empty
    } rows[] = {
        {"files at any depth, the extension in any case",
         [](const QString &r) {
             put(r + "/Data/Quiz/a.xml");
             put(r + "/Data/Quiz/old/b.XML");
             put(r + "/Data/Quiz/notes.txt");
             QDir().mkpath(r + "/Data/Quiz/empty");
         },
         "Data/Quiz", "", "", 1, {"a.xml", "old/b.XML"}},
        {"a link to a file is the file, a link to nothing and a pipe are no files, a link to a folder is not entered",
         [](const QString &r) {
             put(r + "/outside/c.xml");
             put(r + "/outside/folder/d.xml");
             QDir().mkpath(r + "/Data/Quiz");
             link(r + "/outside/c.xml", r + "/Data/Quiz/c.xml");
             link(r + "/nothing.xml", r + "/Data/Quiz/gone.xml");
             link(r + "/outside/folder", r + "/Data/Quiz/folder");
             ::mkfifo(QFile::encodeName(r + "/Data/Quiz/pipe.xml").constData(), 0600);
         },
         "Data/Quiz", "", "", 1, {"c.xml"}, {"gone.xml", "pipe.xml"}},
        {"a folder not made yet", [](const QString &r) { QDir().mkpath(r + "/Data"); }, "Data/Quiz", "", "", 1, {}, {}, true},
        {"a file in the folder's place", [](const QString &r) { put(r + "/Data/Quiz"); }, "Data/Quiz", "", "", 1, {}, {}, false,
         "Data/Quiz"},
        {"a link leading nowhere in the folder's place",
         [](const QString &r) {
             QDir().mkpath(r + "/Data");
             link(r + "/away", r + "/Data/Quiz");
         },
         "Data/Quiz", "", "", 1, {}, {}, false, "Data/Quiz"},
        {"a folder below a link leading nowhere (a share's mount gone)",
         [](const QString &r) { link(r + "/away", r + "/Data"); }, "Data/Classes", "", "", 1, {}, {}, false, "Data is a symbolic link"},
        {"a folder not made yet below a link to a folder", [](const QString &r) {
             QDir().mkpath(r + "/share");
             link(r + "/share", r + "/Data");
         },
         "Data/Classes", "", "", 1, {}, {}, true},
        {"an input/output error in the folder listed",
         [](const QString &r) { put(r + "/Data/Quiz/a.xml"); }, "Data/Quiz", "EIO", "Data/Quiz", 1, {}, {}, false,
         "Input/output error"},
        {"an input/output error half-way in a folder below, after its first names and other files were listed",
         [](const QString &r) {
             put(r + "/Data/a.xml");
             put(r + "/Data/Quiz/b.xml");
             put(r + "/Data/Quiz/old/c.xml");
         },
         "Data", "EIO", "Data/Quiz/old", 2, {}, {}, false, "Input/output error"},
        {"a share whose server went away below",
         [](const QString &r) { put(r + "/Data/Classes/8C.xml"); }, "Data", "ENOTCONN", "Data/Classes", 1, {}, {}, false,
         "Transport endpoint is not connected"},
    };
    for (const auto &row : rows) {
        QTemporaryDir dir;
        const QString root = QFileInfo(dir.path()).canonicalFilePath();
        row.make(root);
        FolderListing listing;
        if (*row.fault) {
            QFile listed(root + "/listed");
            ASSERT_TRUE(listed.open(QIODevice::WriteOnly) && listed.write(row.listed) > 0);
            listed.close();
            const TracedRun::Outcome run = TracedRun::runCurrentTest(
                root, {"-P", root + "/" + row.failedFolder, "-e", "trace=getdents64", "-e",
                       QStringLiteral("inject=getdents64:error=%1:when=%2").arg(row.fault).arg(row.when)},
                true);
            ASSERT_TRUE(run.passed) << row.name << ": " << run.output.toStdString();
            EXPECT_TRUE(TracedRun::injected(run.trace)) << row.name << ": the folder's reading never failed";
            const QList<QByteArray> told = TracedRun::told(root).split('|');
            ASSERT_EQ(told.size(), 2) << row.name;
            if (!told.first().isEmpty())
                for (const QByteArray &file : told.first().split(','))
                    listing.items.append({QString::fromUtf8(file), RecordFile::Kind::File});
            listing.error = QString::fromUtf8(told.last());
        } else {
            listing = FolderListing::withExtension(root + "/" + row.listed, "xml");
        }
        QStringList others;
        for (const FolderListing::Item &item : listing.items)
            if (item.kind != RecordFile::Kind::File)
                others << item.relative;
        EXPECT_EQ(sorted(listing.files()), row.files) << row.name;
        EXPECT_EQ(sorted(others), row.others) << row.name;
        EXPECT_EQ(listing.missing, row.missing) << row.name;
        if (*row.error) {
            EXPECT_TRUE(listing.error.contains(row.error)) << row.name << ": " << listing.error.toStdString();
            const QString named = root + "/" + (*row.failedFolder ? row.failedFolder : row.listed);
            EXPECT_TRUE(listing.error.contains(named)) << row.name << ": " << listing.error.toStdString();
        } else {
            EXPECT_TRUE(listing.error.isEmpty()) << row.name << ": " << listing.error.toStdString();
        }
    }
}

// A folder missing below one Pollix goes through no more (the data folder's link from the start
// whose disk is away, or a data folder made a link while Pollix runs) is neither a folder not made
// yet nor one behind a link that merely leads nowhere: the listing says it as a save says it, with
// its way out.
TEST(FolderListing, AFolderBelowOnePollixGoesThroughNoMoreIsSaidAsASaveSaysIt)
{
    const struct
    {
        const char *name;
        std::function<void(const QString &root)> before, after; // the start between them
        bool missing = false;
        const char *error = ""; // the error holds this, and the data folder, when not empty
    } rows[] = {
        {"a data folder taken, its classes not made yet", [](const QString &r) { QDir().mkpath(r + "/Data"); }, {}, true},
        {"the data folder a link from the start, its disk away",
         [](const QString &r) {
             QDir().mkpath(r + "/share/Classes");
             link(r + "/share", r + "/Data");
         },
         [](const QString &r) { QDir().rename(r + "/share", r + "/share.away"); }, false, "cannot be reached now"},
        {"the data folder made a link since the start, to a folder without classes",
         [](const QString &r) { QDir().mkpath(r + "/Data/Classes"); },
         [](const QString &r) {
             QDir().rename(r + "/Data", r + "/Data.moved");
             QDir().mkpath(r + "/other");
             link(r + "/other", r + "/Data");
         },
         false, "became a link"},
    };
    const auto letGo = qScopeGuard([] { TakenFolders::take({}, {}, {}); });
    for (const auto &row : rows) {
        QTemporaryDir dir;
        const QString root = QFileInfo(dir.path()).canonicalFilePath();
        row.before(root);
        TakenFolders::take(root, root + "/Data", {"Quiz", "Classes"});
        if (row.after)
            row.after(root);
        const FolderListing listing = FolderListing::withExtension(root + "/Data/Classes", "xml");
        EXPECT_EQ(listing.missing, row.missing) << row.name;
        EXPECT_TRUE(listing.error.contains(row.error)) << row.name << ": " << listing.error.toStdString();
        if (*row.error) {
            EXPECT_TRUE(listing.error.contains(root + "/Data ")) << row.name << ": " << listing.error.toStdString();
        }
    }
}

// A folder refused where no words were set for its refusal (a program that takes folders without
// the teacher's words) is refused all the same, and the error is the refusal naming that folder:
// an empty one left the listing's own words with no reason after them.
TEST(FolderListing, AFolderRefusedWithoutWordsIsRefusedAllTheSameNamingIt)
{
    TakenFolderRefusals::setWording(nullptr);
    const auto letGo = qScopeGuard([] {
        TakenFolders::take({}, {}, {});
        TakenFolderWords::install();
    });
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    // The application folder's link, as the start took it, pointed at another application folder.
    QDir().mkpath(root + "/one/Data/Classes");
    put(root + "/two/Data/Classes/other.xml");
    link(root + "/one", root + "/app");
    TakenFolders::take(root + "/app", root + "/app/Data", {"Quiz", "Classes"});
    QFile::remove(root + "/app");
    link(root + "/two", root + "/app");
    const FolderListing listing = FolderListing::withExtension(root + "/app/Data/Classes", "xml");
    EXPECT_FALSE(listing.missing);
    EXPECT_TRUE(listing.files().isEmpty()) << listing.files().join(", ").toStdString();
    EXPECT_TRUE(listing.error.startsWith(root + "/app") && !listing.error.contains("/Classes")) << listing.error.toStdString();
}
