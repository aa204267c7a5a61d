#include "core/store/MyXmlParser.h"
#include "core/store/TovSessionXmlParsedResult.h"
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

// What the current test, run in a child on a fresh folder whose Session.xml holds session, told,
// with calls traced there and injected into as injected says; a note of what went wrong instead.
QByteArray toldUnder(const QByteArray &session, const QString &calls, const QString &injected)
{
    QTemporaryDir home;
    const QString root = QFileInfo(home.path()).canonicalFilePath();
    QFile file(root + "/Session.xml");
    if (!file.open(QIODevice::WriteOnly) || file.write(session) != session.size())
        return "(not written)";
    file.close();
    const TracedRun::Outcome run =
        TracedRun::runCurrentTest(root, {"-e", "trace=" + calls, "-P", root + "/Session.xml", "-e", injected}, true);
    if (!run.passed)
        return "(the child failed) " + run.output;
    if (!TracedRun::injected(run.trace))
        return "(nothing was injected)";
    return TracedRun::told(root);
}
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
        const QByteArray told = toldUnder(session, "read", row.injected);
        EXPECT_TRUE(told.startsWith(row.outcome)) << row.injected.toStdString() << ": " << told.toStdString();
    }
}

// A session's head is judged by what its one read met: a look at the file that a signal cut
// short or the disk failed (the list's own, or another program's) never makes a whole session
// "empty", and a read the disk refuses says so with the system's words.
TEST(TagScanner, ASessionIsEmptyOnlyWhenItsReadFoundNoBytes)
{
    if (const QString root = TracedRun::childFolder(); !root.isEmpty()) {
        TovSessionXmlParsedResult head;
        head.parseXMLFile(root + "/Session.xml");
        TracedRun::tell(root, "[" + head.damage().toUtf8() + "]");
        return;
    }
    const QByteArray session = "<?xml version=\"1.0\"?><Session><ID>s1</ID><Title>Week 3</Title><Questions/></Session>";
    const struct
    {
        QString injected;
        QByteArray damage;
    } rows[] = {
        {"inject=statx,newfstatat:error=EINTR:when=1+2", "[]"},
        {"inject=read:error=EIO", "[the file cannot be opened (it could not be read: Input/output error)]"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(toldUnder(session, "statx,newfstatat,read", row.injected), row.damage) << row.injected.toStdString();
}
