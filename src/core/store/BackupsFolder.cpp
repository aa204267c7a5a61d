/*
 * Builds the Backups folder's path under the application folder and opens it as a FolderHandle,
 * refusing a link in its place. It also composes the names and user-facing sentences used when a
 * restore keeps replaced data there. open and refusal both treat a symbolic link at that path as
 * the reason nothing can be kept. freeStem probes the disk to pick a name that no existing entry
 * uses.
 */
#include "BackupsFolder.h"

#include "GlobalFunctions.h"
#include "core/base/PermissionRefusal.h"
#include "core/base/TakenFolderWords.h"
#include "platform/disk/FolderHandle.h"
#include "platform/disk/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace BackupsFolder {

QString path()
{
    return GlobalFunctions::pathInApplicationFolder(QStringLiteral("Backups"));
}

FolderHandle open(bool make, QString *why)
{
    const QString backups = path();
    if (backups.isEmpty()) {
        GlobalFunctions::failWith(why, QStringLiteral("no application folder"));
        return {};
    }
    const QFileInfo info(backups);
    // The application folder itself may lie behind a link; Backups in it may not.
    const FolderHandle application = FolderHandle::open(info.absolutePath(), true, why);
    if (!application.isOpen())
        return {};
    FolderHandle folder = make ? application.makeFolder(info.fileName(), why) : application.openFolder(info.fileName(), why);
    // The kind is checked only after a failed open, so the link wording is reported only where a
    // link sits at that name.
    if (!folder.isOpen() && application.kindAt(info.fileName()) == RecordFile::Kind::Link)
        GlobalFunctions::failWith(why, TakenFolderWords::neverThroughLink(backups));
    return folder;
}

QString refusal()
{
    const QString backups = path();
    // Only a link counts here; a missing folder yields an empty text.
    return !backups.isEmpty() && RecordFile::kindAt(backups) == RecordFile::Kind::Link
               ? TakenFolderWords::neverThroughLink(backups)
               : QString();
}

namespace {
const QLatin1String kBeforeRestore("Before restore ");
} // namespace

QString beforeRestoreStem(const QDateTime &when)
{
    const QString folder = path();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + kBeforeRestore + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

bool isBeforeRestoreName(const QString &name)
{
    // The prefix includes its trailing space, so "Before restored" does not match.
    return name.startsWith(kBeforeRestore);
}

QString notArchivedYet(const QString &refusal, const QString &archiveName)
{
    const QString archive = archiveName.isEmpty() ? QStringLiteral("an archive") : QStringLiteral("the archive \"%1\"").arg(archiveName);
    // A full stop is added only when refusal lacks one, so the sentences never end in two.
    return refusal + (refusal.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) +
           QStringLiteral(" Pollix tries again each time it starts: once that is mended, it saves them there as %1, which "
                          "Restore can bring back.")
               .arg(archive);
}

QString notTakenYet(const QString &why)
{
    const QString backups = QDir::toNativeSeparators(path());
    // Waiting mends no permission, nor an unchangeable folder or a disk mounted read-only.
    const QString mend = PermissionRefusal::holds(why)
                             ? QStringLiteral("Make %1 writable for this account (ask whoever manages this computer where you "
                                              "cannot), and the next start moves them there")
                                   .arg(backups)
                             : QStringLiteral("Once %1 takes them, the next start moves them there").arg(backups);
    return QStringLiteral("%1 takes no folder now (%2). Pollix tries again to move them there each time it starts; until then "
                          "they are no archive, and Restore cannot bring them back. %3 and saves them as an archive, which "
                          "Restore can bring back.")
        .arg(backups, why, mend);
}

QString freeStem(const QString &stem, const QStringList &endings)
{
    const auto taken = [&](const QString &path) {
        return std::any_of(endings.cbegin(), endings.cend(), [&](const QString &ending) {
            const QFileInfo info(path + ending);
            // exists() follows links, so a link to nothing reports false; isSymLink catches that
            // case.
            return info.exists() || info.isSymLink();
        });
    };
    QString path = stem;
    // Numbering starts at 2 and has no upper bound. With endings {".zip"} and both "X.zip" and "X
    // (2).zip" present, the result is "X (3)".
    for (int n = 2; taken(path); ++n)
        path = QStringLiteral("%1 (%2)").arg(stem).arg(n);
    return path;
}

} // namespace BackupsFolder
