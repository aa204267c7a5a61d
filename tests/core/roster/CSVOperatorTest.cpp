/*
 * Checks CSVOperator, a grid of string cells numbered from 1 by row and column, along three paths:
 * setString and stringAtRow in memory, saveCSVTo and csvData writing comma-separated text with
 * CRLF line ends, and loadCSVFrom reading a file back. On reading it detects the encoding and the
 * separator and refuses files past set limits. Each failure is checked for its message, for its
 * system or detailed reason where one is asked for, and for leaving the earlier grid or file as it
 * was. Some tests move to a small disk or an ordinary user so that real filesystem errors occur.
 */
#include "core/roster/CSVOperator.h"
#include "platform/disk/AtomicFile.h"
#include "support/OrdinaryUser.h"
#include "support/PollixTest.h"
#include "support/SmallDisk.h"

#include <QDir>

using CSVOperatorTest = PollixTest;

TEST_F(CSVOperatorTest, SettingCellsRespectsColumnLimitAndGrowsRows)
{
    // A three-column grid: the write to column 4 is past the limit and is dropped without adding a
    // row. Writing row 5, column 2 grows the grid to five rows, and a read outside any row or
    // column gives an empty string.
    CSVOperator grid = CSVOperator::CSVWithColumns(3);
    grid.setString("x", 1, 4);
    EXPECT_EQ(grid.numOfRows(), 0);
    grid.setString("y", 5, 2);
    EXPECT_EQ(grid.numOfRows(), 5);
    EXPECT_EQ(grid.stringAtRow(1, 1), "");
    EXPECT_EQ(grid.stringAtRow(5, 2), "y");
    EXPECT_EQ(grid.stringAtRow(5, 3), "");
    EXPECT_EQ(grid.stringAtRow(9, 1), "");
    // A comma inside a cell is stored as a blank, and a null string leaves the cell as it was.
    grid.setString("a,b", 1, 1);
    EXPECT_EQ(grid.stringAtRow(1, 1), "a b");
    grid.setString(QString(), 1, 1);
    EXPECT_EQ(grid.stringAtRow(1, 1), "a b");
}

TEST_F(CSVOperatorTest, WriterQuotesOnlyWhereNeededAndPadsRows)
{
    // Quotes are added only for a leading blank, an inner quote (which is doubled) or a line feed;
    // a carriage return or a tab alone is written bare.
    EXPECT_EQ(CSVOperator::encodeStringToCSV(" x"), "\" x\"");
    EXPECT_EQ(CSVOperator::encodeStringToCSV("\"hi\""), "\"\"\"hi\"\"\"");
    EXPECT_EQ(CSVOperator::encodeStringToCSV("a\nb"), "\"a\nb\"");
    EXPECT_EQ(CSVOperator::encodeStringToCSV("a\rb"), "a\rb");
    EXPECT_EQ(CSVOperator::encodeStringToCSV("\tx"), "\tx");
    EXPECT_EQ(CSVOperator::encodeStringToCSV(""), "");

    // Every row is written out to the full column count, so row 1 ends in two empty fields and row
    // 2 has an empty field on each side of "Lee".
    CSVOperator grid = CSVOperator::CSVWithColumns(3);
    grid.setString("Name", 1, 1);
    grid.setString("Lee", 2, 2);
    const QString path = home() + "out.csv";
    ASSERT_TRUE(grid.saveCSVTo(path));
    EXPECT_EQ(readFile(path), QByteArray("Name,,\r\n,Lee,\r\n"));

    ASSERT_TRUE(CSVOperator::CSVWithColumns(2).saveCSVTo(path));
    EXPECT_EQ(readFile(path).size(), 0) << "a grid with no rows writes an empty file over the old one";
}

TEST_F(CSVOperatorTest, WriteFailuresKeepTheOldFile)
{
    QString why;
    // A folder already at the target path makes file creation fail.
    QDir().mkpath(home() + "folder.csv");
    EXPECT_FALSE(CSVOperator::CSVWithColumns(1).saveCSVTo(home() + "folder.csv", &why));
    EXPECT_EQ(why, "Create file failed");

    const QString path = writeFile("keep.csv", "old,file\r\n");
    // The hook returns true for any path, so the write fails; the old file's bytes must still be
    // there afterwards.
    AtomicFile::setFailureHook([](const QString &) { return true; });
    CSVOperator grid = CSVOperator::CSVWithColumns(1);
    grid.setString("new", 1, 1);
    EXPECT_FALSE(grid.saveCSVTo(path, &why));
    EXPECT_EQ(readFile(path), QByteArray("old,file\r\n"));
}

// Each failure of a real filesystem gets the message for its cause, and the system's reason.
TEST_F(CSVOperatorTest, WriteFailureMessagesFollowTheirCause)
{
    // A filesystem with 128 kilobytes and 8 inodes, so that both space and inodes can run out.
    POLLIX_ON_SMALL_DISK(.kilobytes = 128, .inodes = 8);
    CSVOperator grid = CSVOperator::CSVWithColumns(1);
    grid.setString("x", 1, 1);
    QString text, why;
    EXPECT_FALSE(grid.saveCSVTo(SmallDisk::folder() + "/no/such/folder/a.csv", &text, &why));
    EXPECT_EQ(text, "Create file failed");

    const QString path = SmallDisk::folder() + "/a.csv";
    ASSERT_TRUE(grid.saveCSVTo(path));
    // Once the disk is full the 5000-character row cannot be written. The message is "File is not
    // writable.", the system reason names the missing space, and the earlier "x" file survives.
    ASSERT_TRUE(SmallDisk::fill());
    CSVOperator big = CSVOperator::CSVWithColumns(1);
    big.setString(QString(5000, 'y'), 1, 1);
    EXPECT_FALSE(big.saveCSVTo(path, &text, &why));
    EXPECT_EQ(text, "File is not writable.");
    EXPECT_TRUE(why.contains("No space left", Qt::CaseInsensitive)) << why.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("x\r\n"));

    // Every inode taken: no file can be opened at all.
    for (int i = 0; i < 16; ++i)
        if (!QFile(SmallDisk::folder() + QStringLiteral("/i%1").arg(i)).open(QIODevice::WriteOnly))
            break;
    // With every inode taken by the loop above, opening fails before any writing, which gives a
    // different message from a full disk.
    EXPECT_FALSE(grid.saveCSVTo(path, &text, &why));
    EXPECT_EQ(text, "Get file handle failed.");
    EXPECT_EQ(readFile(path), QByteArray("x\r\n"));
}

TEST_F(CSVOperatorTest, WriteFailureMessagesForPermissions)
{
    // Permission bits only stop a user they bind, so this test runs as an ordinary user.
    POLLIX_AS_ORDINARY_USER();
    CSVOperator grid = CSVOperator::CSVWithColumns(1);
    grid.setString("new", 1, 1);
    const QString folder = home() + "Exports";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString kept = folder + "/kept.csv";
    ASSERT_TRUE(CSVOperator::CSVWithColumns(1).saveCSVTo(kept));
    QString text, why;

    // An owner-read-only file exists but refuses writing.
    ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner));
    EXPECT_FALSE(grid.saveCSVTo(kept, &text, &why));
    EXPECT_EQ(text, "File is not writable.");

    // A folder without write permission refuses a new file at creation; the reason names the
    // denied permission and no file is left behind.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(grid.saveCSVTo(folder + "/new.csv", &text, &why));
    EXPECT_EQ(text, "Create file failed");
    EXPECT_TRUE(why.contains("Permission denied", Qt::CaseInsensitive)) << why.toStdString();
    EXPECT_FALSE(QFile::exists(folder + "/new.csv"));
}

TEST_F(CSVOperatorTest, RoundTripsQuotesBlanksCommasAndNonAscii)
{
    CSVOperator grid = CSVOperator::CSVWithColumns(4);
    grid.setString(" x", 1, 1);
    grid.setString("\"hi\"", 1, 2);
    grid.setString("Zoë Ångström", 1, 3);
    grid.setString("two\nlines", 1, 4);
    const QString path = home() + "rt.csv";
    ASSERT_TRUE(grid.saveCSVTo(path));

    // On reading back, the leading blank of " x" is lost, the quotes around hi are dropped, the
    // non-ASCII text is unchanged, and the quoted line feed splits the row, giving 2 rows.
    CSVOperator back;
    ASSERT_TRUE(back.loadCSVFrom(path));
    ASSERT_EQ(back.numOfRows(), 2) << "a line feed inside a field starts a new row";
    EXPECT_EQ(back.stringAtRow(1, 1), "x");
    EXPECT_EQ(back.stringAtRow(1, 2), "hi");
    EXPECT_EQ(back.stringAtRow(1, 3), "Zoë Ångström");
    EXPECT_EQ(back.stringAtRow(1, 4), "two");
    EXPECT_EQ(back.stringAtRow(2, 1), "lines");
}

TEST_F(CSVOperatorTest, ReaderKeepsQuotedCommas)
{
    CSVOperator grid;
    // The quoted comma stays inside its field, and the doubled quotes in the third field are
    // dropped entirely, so "say ""hi"", then go" reads as say hi, then go.
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("q.csv", "\"Lee, Ann\",7,\"say \"\"hi\"\", then go\"\r\n")));
    ASSERT_EQ(grid.numOfRows(), 1);
    EXPECT_EQ(grid.numOfColumns(), 3);
    EXPECT_EQ(grid.stringAtRow(1, 1), "Lee, Ann");
    EXPECT_EQ(grid.stringAtRow(1, 2), "7");
    EXPECT_EQ(grid.stringAtRow(1, 3), "say hi, then go");
}

namespace {
// Every message the handler receives is gathered here, so the test can show that no name from the
// file reaches the log.
QList<QString> capturedLog;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    capturedLog << text;
}
} // namespace

TEST_F(CSVOperatorTest, OneStrayByteMarksItsOwnLineAndNoEncodingIsGuessed)
{
    // A UTF-8 roster in which one line carries a Latin-1 byte: every UTF-8 name stays as it is,
    // and only that line is marked, with U+FFFD where its byte was.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("José Núñez,1\r\n").toUtf8()
                             + QByteArray("M\xfcller,2\r\n") + QString::fromUtf8("Zoë,3\r\n").toUtf8();
    capturedLog.clear();
    // The handler is installed only around the load and the previous one is restored before any
    // assertion can return early.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    CSVOperator grid;
    const bool read = grid.loadCSVFrom(writeFile("mixed.csv", bytes));
    qInstallMessageHandler(previous);
    ASSERT_TRUE(read);
    ASSERT_EQ(grid.numOfRows(), 3);
    EXPECT_EQ(grid.stringAtRow(1, 1), QString::fromUtf8("José Núñez"));
    // Only the stray byte in row 2 becomes U+FFFD; the UTF-8 rows before and after it decode
    // normally.
    EXPECT_EQ(grid.stringAtRow(2, 1), QStringLiteral("M") + QChar::ReplacementCharacter + QStringLiteral("ller"));
    EXPECT_EQ(grid.stringAtRow(3, 1), QString::fromUtf8("Zoë"));
    // undecodedRows lists 1-based row numbers, here just the second row.
    EXPECT_EQ(grid.undecodedRows(), QList<int>{2});
    for (const QString &line : capturedLog)
        EXPECT_FALSE(line.contains(QStringLiteral("ller")) || line.contains(QStringLiteral("Zo"))) << "names stay out of the log";

    // UTF-16 with its byte-order mark, either byte order.
    const QString names = QString::fromUtf8("Łucja,Ørsted\r\n李,2\r\n");
    // Each code unit is split into its two bytes after the matching byte-order mark: low byte
    // first for le, high byte first for be. Every character here fits in one unit.
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : names) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    for (const QByteArray &file : {le, be}) {
        ASSERT_TRUE(grid.loadCSVFrom(writeFile("utf16.csv", file)));
        ASSERT_EQ(grid.numOfRows(), 2);
        EXPECT_EQ(grid.stringAtRow(1, 2), QString::fromUtf8("Ørsted"));
        EXPECT_EQ(grid.stringAtRow(2, 1), QString::fromUtf8("李"));
        EXPECT_TRUE(grid.undecodedRows().isEmpty());
    }
    // Without its mark UTF-16 is told by the zero bytes of its characters, and read the same; NUL
    // bytes that no UTF-16 text holds are no text.
    for (const QByteArray &file : {le.mid(2), be.mid(2)}) {
        // mid(2) drops the two-byte mark, leaving only the zero bytes of the characters to reveal
        // UTF-16.
        ASSERT_TRUE(grid.loadCSVFrom(writeFile("bare16.csv", file)));
        ASSERT_EQ(grid.numOfRows(), 2);
        EXPECT_EQ(grid.stringAtRow(1, 2), QString::fromUtf8("Ørsted"));
        EXPECT_EQ(grid.stringAtRow(2, 1), QString::fromUtf8("李"));
    }
    QString why;
    // The explicit length 11 keeps the embedded zero byte, where the literal would otherwise end;
    // that byte makes the file no text at all.
    EXPECT_FALSE(grid.loadCSVFrom(writeFile("nul.csv", QByteArray("a,b\r\nc\0,d\r\n", 11)), &why));
    EXPECT_EQ(why, "File is not a text file.");
}

// What database and DOS programs write loads: a line break inside a field, written as a vertical
// tab, stays in its field as a line feed, and the Ctrl-Z that closes the file makes no row. A
// file that is no text stays refused, with where its first such byte is.
TEST_F(CSVOperatorTest, FieldBreaksAndAClosingEndMarkAreRead)
{
    // Builds little-endian UTF-16 with its mark, so the same database cases can be run in a second
    // encoding.
    const auto utf16 = [](const QString &text) {
        QByteArray out("\xFF\xFE");
        for (QChar c : text)
            out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return out;
    };
    const QList<QStringList> expected{{"ID", "Name", "Address"}, {"S1", "Ann", "12 High St\nLeeds"}, {"S2", "Bo", ""}};
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString reason; // empty: the file loads as expected
    };
    // The column numbers count characters within the line. In "S1,Ann\x1A" the Ctrl-Z is character
    // 7. In "S1,A\0" the zero byte is character 5. The last case's 20 bytes are 9 + 10 + 1 across
    // its three lines.
    const Case cases[] = {
        {"a field's line break", "ID,Name,Address\r\nS1,Ann,12 High St\x0BLeeds\r\nS2,Bo,\r\n", {}},
        {"a closing Ctrl-Z", "ID,Name,Address\r\nS1,Ann,12 High St\x0BLeeds\r\nS2,Bo,\r\n\x1A", {}},
        {"a closing Ctrl-Z after the last row", "ID,Name,Address\nS1,Ann,12 High St\x0BLeeds\nS2,Bo,\x1A\x1A", {}},
        {"in UTF-16", utf16("ID,Name,Address\r\nS1,Ann,12 High St\x0BLeeds\r\nS2,Bo,\r\n\x1A"), {}},
        {"a Ctrl-Z before the end", "ID,Name,Address\r\nS1,Ann\x1A,x\r\n",
         "line 2, column 7 holds the control character 0x1A, which no text holds"},
        {"a zero byte", QByteArray("ID,Name\r\nS1,A\0nn\x0B\r\n\x1A", 20), "line 2, column 5 holds a zero byte, which no text holds"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a grid holding "keep", so a refused file can be shown to leave the
        // grid untouched.
        CSVOperator grid = CSVOperator::CSVWithColumns(1);
        grid.setString("keep", 1, 1);
        QString why, reason;
        const bool read = grid.loadCSVFrom(writeFile("db.csv", c.bytes), &why, &reason);
        EXPECT_EQ(read, c.reason.isEmpty()) << reason.toStdString();
        if (read) {
            EXPECT_EQ(grid.rows(), expected);
            EXPECT_EQ(grid.numOfColumns(), 3);
            EXPECT_TRUE(grid.undecodedRows().isEmpty());
        } else {
            EXPECT_EQ(why, "File is not a text file.");
            EXPECT_EQ(reason.toStdString(), c.reason.toStdString());
            EXPECT_EQ(grid.stringAtRow(1, 1), "keep");
        }
    }
}

TEST_F(CSVOperatorTest, FilesPastTheLimitsAreRefusedWithTheLimit)
{
    CSVOperator grid = CSVOperator::CSVWithColumns(1);
    grid.setString("keep", 1, 1);
    QString why, reason;
    // kMostFieldsPerRow commas make one field more than the limit of 256. Row 2 is named because
    // "a,b" is row 1.
    const QByteArray wide = QByteArray(CSVOperator::kMostFieldsPerRow, ',') + "\r\n";
    EXPECT_FALSE(grid.loadCSVFrom(writeFile("wide.csv", "a,b\r\n" + wide), &why, &reason));
    EXPECT_EQ(why, "File is not a text file.");
    EXPECT_EQ(reason, "row 2 has more than 256 fields");
    // One field fewer is a row like any other.
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("edge.csv", QByteArray(CSVOperator::kMostFieldsPerRow - 1, ','))));
    EXPECT_EQ(grid.numOfColumns(), CSVOperator::kMostFieldsPerRow);

    QByteArray tall;
    // The inclusive bound writes kMostRows + 1 lines, one past the 10000-row limit.
    for (int i = 0; i <= CSVOperator::kMostRows; ++i)
        tall += "x\n";
    EXPECT_FALSE(grid.loadCSVFrom(writeFile("tall.csv", tall), &why, &reason));
    EXPECT_EQ(reason, "more than 10000 rows");
    EXPECT_FALSE(grid.loadCSVFrom(writeFile("big.csv", QByteArray(CSVOperator::kMostFileBytes + 1, 'x')), &why, &reason));
    EXPECT_TRUE(reason.endsWith("is larger than 16 MB")) << reason.toStdString();
    // The one row is left from the accepted edge.csv read; the two refused files changed nothing.
    EXPECT_EQ(grid.numOfRows(), 1) << "a refused file leaves the last good read";
}

TEST_F(CSVOperatorTest, ReaderLineRules)
{
    CSVOperator grid;
    // The empty line makes no row, and the short second row reads as empty in column 3.
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("l.csv", "1,2,3\n\n4,5\r\n")));
    EXPECT_EQ(grid.numOfRows(), 2);
    EXPECT_EQ(grid.numOfColumns(), 3);
    EXPECT_EQ(grid.stringAtRow(2, 3), "");

    // A line of blanks is a row of one empty cell; the tab of the next line makes the file one
    // of tabs, while between commas a tab stands for a semicolon.
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("b.csv", "   \ra\tb\r")));
    ASSERT_EQ(grid.numOfRows(), 2);
    EXPECT_EQ(grid.rows()[0], QStringList{""});
    EXPECT_EQ(grid.rows()[1], QStringList({"a", "b"}));
    // In a comma file a tab between fields is read as a semicolon.
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("c.csv", "x,a\tb\r")));
    EXPECT_EQ(grid.rows()[0], QStringList({"x", "a;b"}));
}

TEST_F(CSVOperatorTest, SemicolonsAndTabsAreReadAsTheHeaderLineSeparatesItsFields)
{
    using Separator = CSVOperator::Separator;
    CSVOperator grid;
    // A title line without any separator, then the header line, as spreadsheets set to French
    // write them: commas are text there, and a quoted semicolon is text too.
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("fr.csv", "Classe 7A\r\nID;Nom;Adresse\r\n"
                                                     "S1;\"Dupont; Marie\";12, rue Victor Hugo\r\n")));
    EXPECT_EQ(grid.separatorRead(), Separator::Semicolon);
    EXPECT_EQ(grid.numOfColumns(), 3);
    EXPECT_EQ(grid.rows().at(2), QStringList({"S1", "Dupont; Marie", "12, rue Victor Hugo"}));

    ASSERT_TRUE(grid.loadCSVFrom(writeFile("tab.txt", "ID\tName\tNote\r\nS1\t\"Lee, Ann\"\t\"a;b\"\r\n")));
    EXPECT_EQ(grid.separatorRead(), Separator::Tab);
    EXPECT_EQ(grid.rows().at(1), QStringList({"S1", "Lee, Ann", "a;b"}));

    // Separators inside quotes do not count; on a tie commas win, as with none at all.
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("q.csv", "\"Name;Nick;Alias\",ID\r\nAnn;A,1\r\n")));
    EXPECT_EQ(grid.separatorRead(), Separator::Comma);
    EXPECT_EQ(grid.rows().at(1), QStringList({"Ann;A", "1"}));
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("tie.csv", "a;b,c\r\n")));
    EXPECT_EQ(grid.separatorRead(), Separator::Comma);
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("one.csv", "Ann\r\nBo\r\n")));
    EXPECT_EQ(grid.separatorRead(), Separator::Comma);

    // A separator given wins over the header line; the field limit counts that separator.
    grid.setSeparator(Separator::Comma);
    // With commas forced, a semicolon line stays one field.
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("fr.csv", "ID;Nom\r\nS1;Marie\r\n")));
    EXPECT_EQ(grid.rows().at(1), QStringList{"S1;Marie"});
    grid.setSeparator(Separator::Semicolon);
    QString why, reason;
    // 256 semicolons make 257 fields under the forced semicolon, so row 1 is refused.
    EXPECT_FALSE(grid.loadCSVFrom(writeFile("wide.csv", QByteArray(CSVOperator::kMostFieldsPerRow, ';')), &why, &reason));
    EXPECT_EQ(reason, "row 1 has more than 256 fields");

    // The writer keeps to commas whatever it read.
    ASSERT_TRUE(grid.loadCSVFrom(writeFile("fr.csv", "ID;Nom\r\n")));
    // The writer uses commas whatever separator was last read, and it quotes neither a semicolon
    // nor a tab.
    CSVOperator out = CSVOperator::CSVWithColumns(2);
    out.setString("a;b", 1, 1);
    out.setString("c\td", 1, 2);
    EXPECT_EQ(out.csvData(), QByteArray("a;b,c\td\r\n"));
}

TEST_F(CSVOperatorTest, FailedReadLeavesGridAsItWas)
{
    CSVOperator grid = CSVOperator::CSVWithColumns(2);
    grid.setString("keep", 1, 1);
    QString why;
    // A missing file and a folder are both refused, and the grid keeps its cell and its two
    // columns.
    EXPECT_FALSE(grid.loadCSVFrom(home() + "missing.csv", &why));
    EXPECT_EQ(why, "File is not exist.");
    QDir().mkpath(home() + "dir.csv");
    EXPECT_FALSE(grid.loadCSVFrom(home() + "dir.csv", &why));
    EXPECT_EQ(grid.stringAtRow(1, 1), "keep");
    EXPECT_EQ(grid.numOfColumns(), 2);
}
