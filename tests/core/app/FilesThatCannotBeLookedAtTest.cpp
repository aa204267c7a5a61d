// A file that Delete All Records or the start's tidying cannot look at (the disk answers with an
// error) is neither passed over as gone nor taken for another's: it stays, named with the reason.
#include "core/app/zipHelper.h"
#include "core/store/DataRecovery.h"
#include "platform/disk/RecordFile.h"
#include "support/PollixTest.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {
using FilesThatCannotBeLookedAtTest = PollixTest;
} // namespace

TEST_F(FilesThatCannotBeLookedAtTest, AFileWhoseLookFailsStaysNamedWithTheDisksReason)
{
    const auto reset = qScopeGuard([] { RecordFile::setLookHookForTesting({}); });
    const QString root = QFileInfo(home()).canonicalFilePath();
    const QString eio = QString::fromLocal8Bit(std::strerror(EIO));
    const struct
    {
        const char *step;
        QString file;
        std::function<QString()> act; // what the step names as staying
    } rows[] = {
        {"a delete of a folder's sessions", root + "/Data/Quiz/Week.xml",
         [&] {
             QString why;
             EXPECT_FALSE(zipHelper().DelRecordByPath(root + "/Data/Quiz", &why));
             return why;
         }},
        {"the start's tidying", root + "/Out/b.zip.part-0badf00d",
         [&] {
             QFile record(root + "/.unfinished-work");
             EXPECT_TRUE(record.open(QIODevice::WriteOnly));
             record.write("4000000\t" + QFile::encodeName(root) + "/Out/b.zip.part-0badf00d\n");
             record.close();
             QString why;
             DataRecovery::run(&why);
             return why;
         }},
    };
    for (const auto &row : rows) {
        writeFile(QFileInfo(row.file).absoluteFilePath().mid(root.size() + 1), "bytes");
        RecordFile::setLookHookForTesting([&](const QString &path) { return path == row.file ? EIO : 0; });
        const QString said = row.act();
        RecordFile::setLookHookForTesting({});
        EXPECT_TRUE(said.contains(QStringLiteral("%1 could not be looked at: %2").arg(row.file, eio))) << row.step << ": "
                                                                                                     << said.toStdString();
        EXPECT_TRUE(QFileInfo(row.file).isFile()) << row.step;
    }
    // The line of work stays for the next start, which removes nothing of an earlier version's.
    EXPECT_TRUE(readFile(root + "/.unfinished-work").contains("b.zip.part-0badf00d"));
}

// A folder with a file in it that cannot be looked at is not read whole: a delete over it removes
// none of its files, rather than the others alone, and names the one with the disk's reason.
TEST_F(FilesThatCannotBeLookedAtTest, ADeleteOverAFileThatCannotBeLookedAtRemovesNoneBesideIt)
{
    const auto reset = qScopeGuard([] { RecordFile::setLookHookForTesting({}); });
    const QString root = QFileInfo(home()).canonicalFilePath();
    writeFile("Data/Quiz/Monday.xml", "bytes");
    writeFile("Data/Quiz/Tuesday.xml", "bytes");
    const QString failing = root + "/Data/Quiz/Monday.xml";
    RecordFile::setLookHookForTesting([&](const QString &path) { return path == failing ? EIO : 0; });
    QString why;
    EXPECT_FALSE(zipHelper().DelRecordByPath(root + "/Data/Quiz", &why));
    EXPECT_TRUE(why.contains("nothing was deleted") && why.contains(failing + " could not be looked at")) << why.toStdString();
    EXPECT_TRUE(QFileInfo(root + "/Data/Quiz/Tuesday.xml").isFile());
}
