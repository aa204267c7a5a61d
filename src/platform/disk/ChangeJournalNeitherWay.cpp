// A change of Pollix's own whose side files are gone both ways (another Pollix's start on a disk
// without the system's locks removed the old bytes of a file it had moved, and the change failed
// as it put its files back): no start can make its files agree again, so the teacher is told which
// of them hold the change, to edit those records again.
#include "ChangeJournalNeitherWay.h"

#include "ContentHash.h"
#include "FolderHandle.h"
#include "RecordFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include <unistd.h>

namespace ChangeJournal {

namespace {
// Names as a sentence gives them: "a", "a and b", "a, b and c".
QString listed(const QStringList &names)
{
    if (names.size() < 2)
        return names.value(0);
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}
} // namespace

QString neitherWayText(const QString &journalPath, const QList<Step> &steps, Direction direction, const QString &why)
{
    static const FolderHandle none;
    const QDir base = QFileInfo(journalPath).absoluteDir();
    QStringList all, changed, before, untold;
    for (const Step &s : steps) {
        const QString name = base.relativeFilePath(s.target), fileName = QFileInfo(s.target).fileName();
        const FolderHandle &folder = s.folder ? *s.folder : none;
        all << name;
        QString readWhy;
        const RecordFile::Kind kind = folder.kindAt(fileName, nullptr, &readWhy);
        if (kind == RecordFile::Kind::Missing) {
            // No file is what the change leaves of one it removes, and what was there before one it makes.
            if (s.staged.isEmpty())
                changed << QStringLiteral("%1 (removed)").arg(name);
            else if (s.kept.isEmpty())
                before << QStringLiteral("%1 (not made)").arg(name);
            else
                untold << QStringLiteral("%1 is missing").arg(name);
            continue;
        }
        // Told by what the file holds, as the start tells a later save: its name says nothing.
        const int fd = kind == RecordFile::Kind::Failed ? -1 : folder.openFile(fileName, &readWhy);
        const std::optional<QByteArray> now = fd < 0 ? std::nullopt : ContentHash::ofDescriptor(fd, &readWhy);
        if (fd >= 0)
            ::close(fd);
        if (!now)
            untold << QStringLiteral("%1 could not be read (%2)").arg(name, readWhy);
        else if (!s.newDigest.isEmpty() && *now == s.newDigest)
            changed << name;
        else if (!s.oldDigest.isEmpty() && *now == s.oldDigest)
            before << name;
        else
            untold << QStringLiteral("%1 holds neither, as it was saved again since").arg(name);
    }
    QStringList said{QStringLiteral("A change of %1 cut short earlier can be neither finished nor put back, as files it needs "
                                    "either way are gone (%2), so the files of that change disagree now.")
                         .arg(all.join(QStringLiteral(", ")), why)};
    if (!changed.isEmpty())
        said << (changed.size() == 1 ? QStringLiteral("%1 keeps the change (its new bytes).")
                                     : QStringLiteral("%1 keep the change (their new bytes)."))
                    .arg(listed(changed));
    if (!before.isEmpty())
        said << (before.size() == 1 ? QStringLiteral("%1 keeps what it held before the change (its old bytes).")
                                    : QStringLiteral("%1 keep what they held before the change (their old bytes)."))
                    .arg(listed(before));
    // A change that failed notes going back only the files it had moved: the rest it never reached.
    if (direction == Direction::Back)
        said << QStringLiteral("Any other file the change was to write keeps its old bytes too: the change failed before "
                               "it got to it.");
    if (!untold.isEmpty())
        said << QStringLiteral("Which bytes the others hold cannot be told: %1.").arg(untold.join(QStringLiteral("; ")));
    said << QStringLiteral("To make them agree, look at the records that change saved and edit them again (a student's "
                           "Save, for one, writes the roster and every class that holds the student anew). Pollix changes "
                           "none of these files itself, and tells of this at every start until they are saved again");
    return said.join(QLatin1Char(' '));
}

} // namespace ChangeJournal
