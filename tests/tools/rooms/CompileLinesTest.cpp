#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

// A compiler cache shared by several checkouts of one commit (a worktree, CI's clean clone) makes
// the paths of a compile line's arguments relative to the checkout, but not a path inside the value
// of a definition: a file whose text expands one compiles again in every other checkout. Qt's test
// module puts two of its own on every line it links (QT_TESTCASE_BUILDDIR and _SOURCEDIR), which no
// code of Pollix's expands: the cache finds those files by their preprocessed text.
TEST(CompileLines, NoDefinitionOnACompileLineHoldsTheCheckoutsOrTheBuildFoldersPath)
{
    QFile file(TestPaths::binaryDir() + QStringLiteral("/compile_commands.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "./dev configures the build with CMAKE_EXPORT_COMPILE_COMMANDS: "
                                                << file.fileName().toStdString();
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_GT(entries.size(), 100);
    QStringList found;
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        for (const QString &argument : QProcess::splitCommand(object.value(QStringLiteral("command")).toString())) {
            if (argument.startsWith(QLatin1String("-D")) && !argument.startsWith(QLatin1String("-DQT_TESTCASE_")) &&
                (argument.contains(TestPaths::sourceDir()) || argument.contains(TestPaths::binaryDir())))
                found << object.value(QStringLiteral("file")).toString() + QStringLiteral(": ") + argument;
        }
    }
    EXPECT_TRUE(found.isEmpty()) << "Give these paths through a header made in the build folder (tests/support/TestPaths.cpp):\n"
                                 << found.mid(0, 10).join(QLatin1Char('\n')).toStdString();
}
