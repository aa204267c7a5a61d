// A change of several files cut short after its journal was removed, or before it was written,
// told by the side files it left: what a start then leaves as it is, and why.
#include "ChangeJournal.h"

#include "ContentHash.h"
#include "FolderHandle.h"
#include "RecordFile.h"
#include "SideFiles.h"

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace ChangeJournal {

LeftAloneList cutShortWithoutJournal(const FolderHandle &folder, const QStringList &needed)
{
    return cutShortWithoutJournal(SideFiles::listIn(folder, {SideFiles::Kind::Staged, SideFiles::Kind::Kept}, true, needed));
}

LeftAloneList cutShortWithoutJournal(const QList<SideFiles::Found> &sideFiles)
{
    LeftAloneList moved;
    bool movesLeft = false;
    // Whether two side files (or a side file and its target) in at are one file or hold the same
    // bytes (a copy, on a disk without second names).
    const auto alike = [](const FolderHandle &at, const QString &one, const struct stat &oneStat, const QString &other) {
        struct stat otherStat{};
        if (at.kindAt(other, &otherStat) != RecordFile::Kind::File)
            return false;
        if (otherStat.st_dev == oneStat.st_dev && otherStat.st_ino == oneStat.st_ino)
            return true;
        const auto digest = [&](const QString &file) {
            const int fd = at.openFile(file);
            const std::optional<QByteArray> out = fd < 0 ? std::nullopt : ContentHash::ofDescriptor(fd, nullptr);
            if (fd >= 0)
                ::close(fd);
            return out;
        };
        const std::optional<QByteArray> first = digest(one);
        return first && first == digest(other);
    };
    for (const SideFiles::Found &found : sideFiles) {
        if (found.kind != SideFiles::Kind::Staged && found.kind != SideFiles::Kind::Kept)
            continue;
        const FolderHandle &at = *found.at;
        const QString &name = found.name;
        const std::optional<QString> target = SideFiles::targetIn(at, name);
        if (found.kind == SideFiles::Kind::Staged) {
            // The old file exchanged out of its place, as its kept name tells: a move made. Else
            // new bytes not in place yet. The kept names are among those found in its folder: the
            // folder is not listed again.
            bool exchanged = false;
            if (target)
                for (const SideFiles::Found &other : sideFiles)
                    exchanged = exchanged || (other.at == found.at && other.kind == SideFiles::Kind::Kept &&
                                              SideFiles::isBeside(at.pathOf(other.name), at.pathOf(*target), SideFiles::Kind::Kept) &&
                                              alike(at, name, found.st, other.name));
            movesLeft = movesLeft || !exchanged;
            continue;
        }
        // Old bytes still the file in place (or a copy of what it holds): its move not made.
        if (target && alike(at, name, found.st, *target)) {
            movesLeft = true;
            continue;
        }
        const bool gone = !target || at.kindAt(*target) == RecordFile::Kind::Missing;
        const QString path = at.pathOf(name);
        const QString targetName = target.value_or(name.left(name.lastIndexOf(QLatin1Char('.'))));
        moved << LeftAlone{path, gone ? QStringLiteral("%1 holds what %2 held before a change of several files that removed it "
                                                       "was cut short, and the change's journal is gone: other files of that "
                                                       "change may not agree with that now, and Pollix cannot tell which, so it "
                                                       "leaves the change's files as they are; to take the change back, give "
                                                       "this file the name %2")
                                            .arg(path, targetName)
                                      : QStringLiteral("%1 holds what %2 held before a change of several files that replaced it "
                                                       "was cut short, and the change's journal is gone: other files of that "
                                                       "change may not agree with %2 now, and Pollix cannot tell which, so it "
                                                       "leaves the change's files as they are; to take the change back in %2, "
                                                       "put this file in its place")
                                            .arg(path, targetName)};
    }
    return movesLeft ? moved : LeftAloneList();
}

} // namespace ChangeJournal
