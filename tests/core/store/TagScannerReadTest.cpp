#include "core/store/MyXmlParser.h"
#include "support/TracedRun.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class Count : public MyXmlParser::Delegate
{
public:
    int ended = 0;
    void myParserDidStartElement(MyXmlParser &, const QString &) override {}
    void myParserFoundCharacters(MyXmlParser &, const QString &) override {}
    void myParserDidEndElement(MyXmlParser &, const QString &) override { ++ended; }
};

constexpr int kStudents = 400; // a file of many reads of the scanner's chunks
} // namespace

// A read of a session that the disk answers with an error is no end of the file: the scan says it
// failed, rather than handing on the head of a session as all of it. A read a signal cut short is
// made again and the scan reads all.
TEST(TagScanner, AReadTheDiskRefusesFailsTheScanAndAReadCutShortIsMadeAgain)
{
    if (const QString root = TracedRun::childFolder(); !root.isEmpty()) {
        MyXmlParser parser(root + "/Session.xml");
        Count count;
        parser.setDelegate(&count);
        const bool parsed = parser.parse();
        TracedRun::tell(root, QByteArray(parsed ? "read " : "failed ") + QByteArray::number(count.ended));
        return;
    }
    QByteArray session = "<Session>";
    for (int i = 0; i < kStudents; ++i)
        session += "<Student><Name>Student " + QByteArray::number(i) + "</Name></Student>";
    session += "</Session>";
    const QByteArray whole = "read " + QByteArray::number(2 * kStudents + 1);
    const struct
    {
        QString injected; // strace's injection into the reads of the file
        QByteArray outcome;
    } rows[] = {
        {"inject=read:error=EINTR:when=1+2", whole},
        {"inject=read:error=EIO:when=3", "failed "},
        {"inject=read:error=EIO", "failed 0"},
    };
    for (const auto &row : rows) {
        QTemporaryDir home;
        const QString root = QFileInfo(home.path()).canonicalFilePath();
        QFile file(root + "/Session.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(session) == session.size());
        file.close();
        const TracedRun::Outcome run =
            TracedRun::runCurrentTest(root, {"-e", "trace=read", "-P", root + "/Session.xml", "-e", row.injected}, true);
        ASSERT_TRUE(run.passed) << run.output.toStdString();
        EXPECT_TRUE(TracedRun::injected(run.trace)) << row.injected.toStdString();
        EXPECT_TRUE(TracedRun::told(root).startsWith(row.outcome)) << row.injected.toStdString() << ": " << TracedRun::told(root).toStdString();
    }
}
