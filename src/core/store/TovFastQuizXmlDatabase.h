#pragma once

#include "TovSessionXmlParsedResult.h"
#include "platform/disk/ContentHash.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QuizEntity;
template <typename T> class Singleton;

// The fast session index: one header entry per file of the session folder (flag 1) and the
// points-only folder (flag 2), read by scanning only the start of each file. The session writers
// keep it in step with the disk: they change an entry only after the file was written or removed.
// Every list of the sessions takes it in step with the disk first (listAgain): each folder is
// listed, each file looked at, and a file's head is read again only where the file came, changed
// or was never looked at settled; so another program's change shows at the next list, and the
// sessions' files are not opened again while nothing changed. Entries stay in the listing's order
// (the writers' append); nothing sorts them. Main thread only.
class TovFastQuizXmlDatabase
{
public:
    // Progress while loading: files done, files in all (both folders).
    using Progress = std::function<void(int done, int total)>;

    // Created empty; nothing is loaded until reloadQuiz().
    static TovFastQuizXmlDatabase *sharedFastQuiz();

    // Forgets every entry, and which folders were found, and reads the head of every file of both
    // folders again (a folder missing then is one not made yet).
    void reloadQuiz(const Progress &progress = {});
    // Brings the list in step with both folders as they are now: one entry per file of each
    // folder that exists (a folder not made yet has none; one listed before and missing now fails
    // the list as an unreadable one does), in listing order. An entry is kept as it
    // is while its file keeps the stamp it had when its head was read (device, inode, size, times),
    // taken only where the file had settled by then (ContentHash::settledBefore); any other file
    // is read. progress is told of every file, kept or read.
    void listAgain(const Progress &progress = {});
    // Reads the head of every file of both folders on threads of its own, for the first list to
    // take: the start asks for it once its first window is up, so that the first list (the Report
    // window's first opening, the gradebook's picker) need not read 10,000 heads while the teacher
    // waits. What it read is taken as a list reads it: kept only while its file keeps the settled
    // stamp it had before the read. The first list waits for it to end. Nothing happens once the
    // index has listed; a reload forgets what it read.
    void readAhead();
    // Whether a read ahead asked for is still reading.
    bool readingAhead() const { return m_ahead && !m_ahead->done.load(); }
    // Why the last list holds no session: a folder of sessions could not be read ("" when both
    // could). The list is then empty, which says nothing of the sessions on disk.
    const QString &listingError() const { return m_listingError; }

    const QList<TovSessionXmlParsedResult> &allSessionXmlParsedResults() const { return m_results; }
    // Appends an entry the caller parsed itself (the import windows do).
    void addQSessionResult(const TovSessionXmlParsedResult &result);
    // A new entry for a file just written from quiz.
    void addQuizWithPath(const QString &path, const QString &uuid, int flag, const QuizEntity &quiz);
    // Refreshes the entry of path from quiz. dateCreated: "Default" takes the record's date
    // (a date value as its standard text "YYYY-MM-DD HH:MM:SS +0800"), "" keeps the entry's,
    // any other text is taken as it is. Mode, ID and flag stay. No entry: nothing happens.
    void updateQuizWithPath(const QString &path, const QString &dateCreated, const QuizEntity &quiz);
    void deleteQuizWithPath(const QString &path);
    // Reads the head of path's file again into its entry (a save refused over another program's
    // version of it). No entry: nothing happens.
    void readAgainWithPath(const QString &path);
    // The first entry whose path equals path exactly; valid until the list next changes.
    const TovSessionXmlParsedResult *session_resultByPath(const QString &path) const;

private:
    friend class Singleton<TovFastQuizXmlDatabase>;
    TovFastQuizXmlDatabase() = default;

    qsizetype indexOfPath(const QString &path) const;
    // Waits for the read ahead, and takes what it read for the files the index has no entry of.
    void takeReadAhead();

    // Shared by the copies a change that fails puts back (StoreTransaction::runAsOne); the last
    // one to go waits for the reading.
    struct ReadAhead
    {
        QFuture<void> reading;
        // Written by reading alone until done.
        QList<TovSessionXmlParsedResult> entries;
        QHash<QString, ContentHash::Stamp> stamps;
        std::atomic<bool> done{false};
        ~ReadAhead();
        // Waits for reading to end; entries and stamps are then the index's.
        void waitUntilRead();
    };
    std::shared_ptr<ReadAhead> m_ahead;
    bool m_listed = false;

    QList<TovSessionXmlParsedResult> m_results;
    QString m_listingError;
    // The list as it stood before a folder stopped answering, kept unshown until it answers again.
    QList<TovSessionXmlParsedResult> m_unlisted;
    // The stamp each entry's file had when the index read it; an entry the writers changed has none.
    QHash<QString, ContentHash::Stamp> m_stamps;
    // The folders of sessions a list found there since the last reload.
    QSet<QString> m_foundFolders;
};
