#include "DiskChanges.h"
#include "FakeSources.h"
#include "SourceFiles.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

// A folder is listed through the one listing (FolderListing for the data folder and its folders,
// FolderHandle's names and entries, its read of one folder held open), which tells a folder that
// cannot be read from an empty one and leaves out what is no data. Qt's and the C library's own
// listings pass over such a folder as if it held nothing, and a backup or a purge built on them
// works from part of the data: none is used anywhere else, the platform layer included.
namespace {
QStringList listingsIn(const QByteArray &text)
{
    static const QRegularExpression ways(QStringLiteral(
        "\\b(QDirIterator|entryList|entryInfoList|opendir|fdopendir|readdir|readdir_r|scandir|scandirat|getdents64|getdents|"
        "directory_iterator|recursive_directory_iterator|QDirListing)\\b"));
    const QString code = QString::fromUtf8(DiskChanges::codeOnly(text));
    QStringList out;
    for (auto it = ways.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out << QStringLiteral("%1 %2").arg(QStringView(code).left(m.capturedStart()).count(QLatin1Char('\n')) + 1).arg(m.captured(1));
    }
    return out;
}

// Every listing outside the one listing's own files below root, as "file:line what".
QStringList listingsBelow(const QString &root)
{
    QStringList out;
    for (const QString &file : SourceFiles::below(root, QStringLiteral("src"))) {
        if (file.startsWith(QLatin1String("src/platform/disk/FolderListing.")))
            continue;
        for (const QString &found : listingsIn(SourceFiles::read(QDir(root).filePath(file)).value_or(QByteArray()))) {
            const qsizetype blank = found.indexOf(QLatin1Char(' '));
            out << QStringLiteral("%1:%2: %3").arg(file, found.left(blank), found.mid(blank + 1));
        }
    }
    return out;
}
} // namespace

TEST(FolderListings, NoCodeButTheOneListingListsAFolderItsOwnWay)
{
    const QStringList found = listingsBelow(TestPaths::sourceDir());
    EXPECT_TRUE(found.isEmpty()) << "List with FolderListing (src/platform/disk/FolderListing.h), or a folder held open's names() or entries():\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

TEST(FolderListings, EveryOtherWayOfListingIsFoundAndNothingElse)
{
    const struct
    {
        QByteArray code;
        QStringList found;
    } rows[] = {
        {"QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);", {"1 QDirIterator", "1 QDirIterator"}},
        {"for (auto &n : QDir(p).entryList(QDir::Files)) {}\nconst auto l = dir.entryInfoList();", {"1 entryList", "2 entryInfoList"}},
        {"DIR *d = ::opendir(p);\nwhile (auto *e = readdir(d)) {}\nfdopendir(fd);", {"1 opendir", "2 readdir", "3 fdopendir"}},
        {"for (auto &e : std::filesystem::recursive_directory_iterator(p)) {}\nscandir(p, &l, nullptr, alphasort);",
         {"1 recursive_directory_iterator", "2 scandir"}},
        // The listings of the platform layer, comments and literals.
        {"const FolderListing l = FolderListing::withExtension(p, \"xml\");\nfolder.names(&why);\nfolder.entries();", {}},
        {"// QDirIterator passes over a folder it cannot read\nlog(\"readdir failed\");", {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(listingsIn(row.code), row.found) << row.code.toStdString();
}

TEST(FolderListings, EverySourceButTheOneListingsOwnIsLookedAt)
{
    FakeSources tree;
    tree.write("src/platform/disk/FolderListing.cpp", "DIR *d = fdopendir(fd);\n");
    tree.write("src/platform/disk/ChangeJournal.cpp", "const QStringList l = dir.entryList(QDir::Files, QDir::Time);\n");
    tree.write("src/core/store/Store.cpp", "\nQDirIterator it(p);\n");
    tree.write("src/ui/app/Window.cpp", "const QStringList l = QDir(p).entryList();\n");
    tree.write("tests/core/Check.cpp", "QDirIterator it(p);\n");
    EXPECT_EQ(listingsBelow(tree.dir()), (QStringList{"src/core/store/Store.cpp:2: QDirIterator", "src/platform/disk/ChangeJournal.cpp:1: entryList",
                                                      "src/ui/app/Window.cpp:1: entryList"}));
}
