// Backup archives, checked and unpacked as Restore does it (into the application folder of the
// fuzz run, which starts empty for each input).

#include "FuzzSupport.h"

#include "core/app/zipHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A data folder laid out from the committed test files, backed up by Backup itself.
QByteArray backupOf(const QList<std::pair<QString, QString>> &files)
{
    const QString data = Fuzz::home() + QStringLiteral("Data/");
    for (const auto &[test, target] : files) {
        QDir().mkpath(QFileInfo(data + target).absolutePath());
        // The data folder is emptied after every backup, so each backup starts from only the files
        // listed for it.
        QFile::copy(Fuzz::testDataDir() + QLatin1Char('/') + test, data + target);
    }
    const QString archive = Fuzz::home() + QStringLiteral("seed.zip");
    QByteArray bytes;
    // bytes stays empty when the backup fails; fuzzSeeds drops such seeds.
    if (zipHelper().backupFilTo(archive)) {
        QFile f(archive);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    QFile::remove(archive);
    // Removing the archive and clearing the data folder leave the home empty for the next seed and
    // for the first input.
    Fuzz::clearDataFolder();
    return bytes;
}

} // namespace

QList<QByteArray> fuzzSeeds()
{
    // The committed .zip archives, taken as they are.
    QList<QByteArray> seeds = Fuzz::testDataFiles({QStringLiteral(".zip")});
    seeds << backupOf({{QStringLiteral("store/session-full/expected.xml"), QStringLiteral("Quiz/Week 3.xml")},
                       {QStringLiteral("store/session-attendance/expected.xml"), QStringLiteral("Quiz/Roll call.xml")},
                       {QStringLiteral("store/session-points-only/input.xml"), QStringLiteral("CourseGrade/Grades.xml")},
                       {QStringLiteral("store/class-one-student/expected.xml"), QStringLiteral("Classes/Class 1.xml")},
                       {QStringLiteral("store/roster-one/expected.xml"), QStringLiteral("StudentRoster.xml")},
                       {QStringLiteral("store/teachers-one/expected.xml"), QStringLiteral("TeacherRoster.xml")},
                       {QStringLiteral("store/subjects-two/expected.xml"), QStringLiteral("Subjects.xml")},
                       {QStringLiteral("app/user-list-first-start/expected.xml"), QStringLiteral("UserList.xml")}});
    // A second backup holding only the user list.
    seeds << backupOf({{QStringLiteral("app/user-list-first-start/expected.xml"), QStringLiteral("UserList.xml")}});
    // Drops the backups that came out empty.
    seeds.removeAll(QByteArray());
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = Fuzz::inputFile(data, size, QStringLiteral("backup.zip"));
    QString why;
    // Neither the result nor the reason is read; the unpacking itself is what each input
    // exercises.
    zipHelper().recoverFileFrom(archive, &why);
    // Whatever the restore unpacked is removed, so the next input starts with an empty data
    // folder.
    Fuzz::clearDataFolder();
    return 0;
}
