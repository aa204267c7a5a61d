/*
 * Checks that frame traces written through PollixFrameLog and PollixFrameLogf stay silent until
 * the logging rules switch on the "pollix.frames" debug category. A message handler that records
 * each message's category, type and text captures them.
 */
#include "platform/base/Log.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {
struct Line
{
    QString category;
    QtMsgType type;
    QString text;
};
QList<Line> s_lines;

// Keeps every message in s_lines, so the test can check messages that were never printed.
void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    s_lines.append({QString::fromLatin1(context.category), type, text});
}
} // namespace

TEST(Log, FrameTracesAreOffUntilTheLoggingRulesTurnThemOn)
{
    s_lines.clear();
    const auto previous = qInstallMessageHandler(capture);
    PollixFrameLog(QStringLiteral("Receive:f4  00 c0  01  35"));
    PollixFrameLogf("0x%02x", 0xF5);
    EXPECT_TRUE(s_lines.isEmpty()) << "a trace by default";

    QLoggingCategory::setFilterRules(QStringLiteral("pollix.frames.debug=true"));
    PollixFrameLog(QStringLiteral("Receive:f4  00 c0  01  35"));
    PollixFrameLogf("0x%02x", 0xF5);
    // Clearing the rules turns the category off again, so "after" is not recorded and exactly two
    // lines remain.
    QLoggingCategory::setFilterRules(QString());
    PollixFrameLog(QStringLiteral("after"));
    // Restored before the checks, so a failing check cannot leave later tests' messages landing in
    // s_lines.
    qInstallMessageHandler(previous);

    ASSERT_EQ(s_lines.size(), 2);
    EXPECT_EQ(s_lines[0].category, QStringLiteral("pollix.frames"));
    EXPECT_EQ(s_lines[0].type, QtDebugMsg);
    EXPECT_EQ(s_lines[0].text, QStringLiteral("Receive:f4  00 c0  01  35"));
    // "%02x" gives lowercase hex, so 0xF5 becomes "0xf5".
    EXPECT_EQ(s_lines[1].text, QStringLiteral("0xf5"));
}
