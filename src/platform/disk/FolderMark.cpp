/*
 * Writes, checks and removes a small note file in a folder held open. The note's bytes are a
 * per-kind header plus the folder's own device and inode, so holds rebuilds the note from the
 * folder's current stat and compares it with what the disk holds. write and remove each end with a
 * sync of the folder.
 */
#include "FolderMark.h"

#include "FolderHandle.h"

#include <QList>

namespace {
// Cap on the bytes read of a note; a genuine note is only a header and two numbers.
constexpr qint64 kMostNoteBytes = 4096;

QByteArray noteFor(FolderMark::Kind kind, const struct stat &st)
{
    const QByteArray header = kind == FolderMark::Kind::Kept ? "Pollix kept folder 1" : "Pollix restored folder 1";
    // E.g. Kept on device 2049, inode 131 gives "Pollix kept folder 1\n2049\n131\n".
    return header + '\n' + QByteArray::number(quint64(st.st_dev)) + '\n' + QByteArray::number(quint64(st.st_ino)) + '\n';
}
} // namespace

namespace FolderMark {

QString noteName(Kind kind)
{
    return kind == Kind::Kept ? QStringLiteral(".pollix-kept") : QStringLiteral(".pollix-restored");
}

bool write(const FolderHandle &folder, Kind kind, QString *why)
{
    const std::optional<struct stat> st = folder.stat();
    if (!st) {
        if (why)
            *why = QStringLiteral("%1 is not open").arg(folder.path());
        return false;
    }
    if (folder.kindAt(noteName(kind)) != RecordFile::Kind::Missing && !folder.removeFile(noteName(kind), why))
        return false;
    return folder.createFile(noteName(kind), noteFor(kind, *st), why) && folder.sync(why);
}

bool holds(const FolderHandle &folder, Kind kind, QString *why, bool *unread)
{
    if (unread)
        *unread = false;
    const std::optional<struct stat> st = folder.stat();
    // A folder not open, or with no note, answers false with *why left as it was.
    if (!st || folder.kindAt(noteName(kind)) == RecordFile::Kind::Missing)
        return false;
    QString problem;
    const std::optional<QByteArray> note = folder.readFile(noteName(kind), kMostNoteBytes, &problem, unread);
    // Byte-for-byte equality: a copied folder has another inode, so its note no longer matches.
    if (note && *note == noteFor(kind, *st))
        return true;
    if (why)
        *why = note ? QStringLiteral("%1 was not set aside by Pollix here (its note %2 names another folder: a copy)")
                          .arg(folder.path(), noteName(kind))
                    : problem;
    return false;
}

bool remove(const FolderHandle &folder, Kind kind, QString *why)
{
    return folder.removeFile(noteName(kind), why) && folder.sync(why);
}

} // namespace FolderMark
