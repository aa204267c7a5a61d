/*
 * Tests SourceLength against the real tree and against small fake trees. The first test holds
 * every file in the five source folders to kMaxLines. The second fixes how lineCount numbers
 * lines. The third builds files just at and just past the limit, with CRLF endings, without a last
 * newline, with other suffixes, and outside the folders looked at, so that the expected list shows
 * which of them count and how their length is written.
 */
#include "FakeSources.h"
#include "SourceLength.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a QString as quoted text, so a failed comparison of lists shows the paths
// themselves.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {
// The most lines a source file may have; a longer one is split along its roles.
constexpr int kMaxLines = 1000;
const QStringList kSourceFolders{"src", "tools", "tests", "fuzz", "bench"};

// lines(3) gives "int line1;\nint line2;\nint line3;\n", three lines, each ending with end.
QByteArray lines(int count, const QByteArray &end = "\n")
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "int line" + QByteArray::number(i) + ";" + end;
    return text;
}
} // namespace

TEST(SourceLength, NoSourceFileIsLongerThanAReaderCanHold)
{
    const QStringList tooLong = SourceLength::filesOver(TestPaths::sourceDir(), kSourceFolders, kMaxLines);
    EXPECT_TRUE(tooLong.isEmpty()) << "Source files over " << kMaxLines << " lines:\n"
                                   << tooLong.join(QLatin1Char('\n')).toStdString();
}

TEST(SourceLength, LinesAreCountedAsAnEditorNumbersThem)
{
    EXPECT_EQ(SourceLength::lineCount(""), 0);
    // A final newline ends a line without starting another, so "\n" is one line and "one\ntwo" is
    // two.
    EXPECT_EQ(SourceLength::lineCount("\n"), 1);
    EXPECT_EQ(SourceLength::lineCount("one"), 1);
    EXPECT_EQ(SourceLength::lineCount("one\ntwo"), 2);
    // "\r\n" counts once, so CRLF files come out the same length as LF files.
    EXPECT_EQ(SourceLength::lineCount("one\r\ntwo\r\n"), 2);
    EXPECT_EQ(SourceLength::lineCount("\n\n\n"), 3);
}

TEST(SourceLength, FilesOverTheLimitInTheSourceFoldersAreNamedWithTheirLength)
{
    FakeSources tree;
    tree.write("src/core/Limit.cpp", lines(1000));
    tree.write("src/core/Over.cpp", lines(1001));
    tree.write("src/ui/deep/er/Long.h", lines(1200, "\r\n"));
    // The line after the last newline still counts, so 1000 full lines plus "int last;" make 1001,
    // one over the limit.
    tree.write("tests/NoLastNewline.cpp", lines(1000) + "int last;");
    tree.write("fuzz/Plain.c", lines(1500));
    tree.write("bench/Header.hpp", lines(1001));
    tree.write("tools/Fine.cpp", lines(10));
    // Not sources, or not in the folders looked at.
    tree.write("src/core/Notes.txt", lines(2000));
    // Only the suffix decides, so ".orig" is not read as a source even though the name starts like
    // one.
    tree.write("src/core/Over.cpp.orig", lines(2000));
    tree.write("resources/Generated.cpp", lines(2000));

    // Files are named in path order, each with its counted length. Limit.cpp, at exactly 1000
    // lines, is not named.
    EXPECT_EQ(SourceLength::filesOver(tree.dir(), kSourceFolders, kMaxLines),
              (QStringList{"bench/Header.hpp: 1001 lines", "fuzz/Plain.c: 1500 lines", "src/core/Over.cpp: 1001 lines",
                           "src/ui/deep/er/Long.h: 1200 lines", "tests/NoLastNewline.cpp: 1001 lines"}));
    // A folder that is not there has nothing too long.
    EXPECT_EQ(SourceLength::filesOver(tree.dir(), {"gone"}, kMaxLines), QStringList());
}
