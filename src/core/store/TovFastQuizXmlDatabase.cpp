#include "TovFastQuizXmlDatabase.h"

#include "GlobalFunctions.h"
#include "QuizEntity.h"
#include "core/base/AppDelegateBase.h"
#include "platform/disk/FolderListing.h"
#include "platform/base/Log.h"
#include "platform/base/Singleton.h"

#include <QFuture>
#include <QPair>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

namespace {
constexpr int kMostHeadReaders = 8;

// The header fields an add and an update both take from the record (not Mode, ID, DateCreated).
void fillFromRecord(QuizSummary &entry, const QuizEntity &quiz)
{
    entry.setName(quiz.name());
    entry.setTitle(quiz.title());
    entry.setType(quiz.sessionType());
    entry.setClassName(quiz.className());
    entry.setSubject(quiz.subject());
    entry.setTeacherName(quiz.teacherName());
    entry.setModel(quiz.machineName());
    entry.setPassGrade(quiz.passGrade());
    entry.setGroups(quiz.group());
    entry.setStartTime(quiz.startTime());
    entry.setEndTime(quiz.endTime());
    entry.setTimeElapsed(quiz.timeElapsed());
    entry.setTotalMark(quiz.totalMark());
}

// The clock the file system dates changes by.
qint64 coarseNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A file whose head the list reads, at its place in the list; settled: the stamp it had before,
// when a later write cannot keep it.
struct HeadToRead
{
    qsizetype at = 0;
    std::optional<ContentHash::Stamp> settled;
};

// How many threads read n heads, the one that asks included: one per 64 heads, no more than the
// cores, and never more than 8.
int headReaderCount(size_t heads)
{
    constexpr size_t kHeadsPerReader = 64;
    const size_t wanted = (heads + kHeadsPerReader - 1) / kHeadsPerReader;
    return int(std::clamp<size_t>(std::min<size_t>(wanted, std::thread::hardware_concurrency()), 1, size_t(kMostHeadReaders)));
}

// The index's threads are pools of its own: Qt's global pool serves other work of the program,
// which the heads should neither queue behind nor hold up. They live as long as the program, as
// the index does: the program's end does not wait for a read ahead still reading.
QThreadPool *poolOf(int threads)
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(threads);
    return pool;
}

// The threads that read heads beside the one that asks (a list, the read ahead).
QThreadPool &headReaders()
{
    static QThreadPool *const pool = poolOf(kMostHeadReaders - 1);
    return *pool;
}

// The read ahead's thread: not one of headReaders, whose work it waits for.
QThreadPool &aheadReader()
{
    static QThreadPool *const pool = poolOf(1);
    return *pool;
}

// The heads of entries at toRead's places, each read into its own entry: on several threads when
// there are many (the first list after a start reads every session's), since a head's read waits
// on the disk and its scan on one core. told: how many are read so far, on this thread only.
void readHeads(QList<TovSessionXmlParsedResult> &entries, const std::vector<HeadToRead> &toRead,
               const std::function<void(int)> &told)
{
    TovSessionXmlParsedResult *const at = entries.data();
    const size_t count = toRead.size();
    std::atomic<size_t> next{0};
    std::atomic<int> finished{0};
    // A reader's last touch of what the readers share is its take of a place past the end.
    const auto readUntilNoneLeft = [&, count](bool tells) {
        for (size_t i = next++; i < count; i = next++) {
            TovSessionXmlParsedResult &entry = at[toRead[i].at];
            entry.parseXMLFile(entry.filePath());
            const int now = ++finished;
            if (tells)
                told(now);
        }
    };
    QList<QFuture<void>> helpers;
    const int readers = headReaderCount(toRead.size());
    for (int t = 1; t < readers; ++t)
        helpers << QtConcurrent::run(&headReaders(), readUntilNoneLeft, false);
    readUntilNoneLeft(true);
    for (QFuture<void> &helper : helpers)
        helper.waitForFinished();
    // Qt's wait orders the helpers' work before what follows through a lock of its own, which
    // ThreadSanitizer does not see into: this acquire of their last touch says it where it sees.
    next.load(std::memory_order_acquire);
    if (!helpers.isEmpty())
        told(finished);
}

// What a read ahead takes for the first list: the head of every file of folders that had settled
// before it began, with the stamp it had then.
void readHeadsAhead(const QList<QPair<QString, int>> &folders, QList<TovSessionXmlParsedResult> &entries,
                    QHash<QString, ContentHash::Stamp> &stamps)
{
    const qint64 startedNs = coarseNow();
    std::vector<HeadToRead> toRead;
    for (const auto &[folder, flag] : folders) {
        // A folder that cannot be listed now is told by the list that needs it.
        const FolderListing listing = FolderListing::withExtension(folder, QStringLiteral("xml"));
        const bool exact = ContentHash::stampsExactAt(folder);
        for (const FolderListing::Item &item : listing.items) {
            if (item.kind != RecordFile::Kind::File)
                continue;
            const QString path = folder + QLatin1Char('/') + item.relative;
            // One the list would not keep is left to it.
            const std::optional<ContentHash::Stamp> stamp = ContentHash::stampOf(path);
            if (!stamp || !ContentHash::settledBefore(*stamp, startedNs, exact))
                continue;
            TovSessionXmlParsedResult entry;
            entry.setFilePath(path);
            entry.setFlag(flag);
            entries.append(std::move(entry));
            toRead.push_back({entries.size() - 1, stamp});
        }
    }
    readHeads(entries, toRead, [](int) {});
    for (const HeadToRead &head : toRead)
        stamps.insert(entries.at(head.at).filePath(), *head.settled);
}

// Both folders of sessions, each with the flag of its entries.
QList<QPair<QString, int>> sessionFolders(const AppDelegateBase &app)
{
    return {{app.strQuizXmlDataFilePath(), 1}, {app.strCourseGradeFilePath(), 2}};
}

QString recordDateText(const QuizEntity &quiz)
{
    if (quiz.date().userType() == QMetaType::QDateTime)
        return GlobalFunctions::standardDateText(quiz.date().toDateTime());
    return quiz.date().toString();
}
} // namespace

TovFastQuizXmlDatabase *TovFastQuizXmlDatabase::sharedFastQuiz()
{
    return Singleton<TovFastQuizXmlDatabase>::instance();
}

TovFastQuizXmlDatabase::ReadAhead::~ReadAhead()
{
    waitUntilRead();
}

void TovFastQuizXmlDatabase::ReadAhead::waitUntilRead()
{
    reading.waitForFinished();
    // As readHeads' helpers: done, set last by the reading, hands its heads over where
    // ThreadSanitizer sees it.
    done.load(std::memory_order_acquire);
}

void TovFastQuizXmlDatabase::readAhead()
{
    const AppDelegateBase *app = AppDelegateBase::getAppDelegate();
    if (!app || m_listed || m_ahead)
        return;
    m_ahead = std::make_shared<ReadAhead>();
    m_ahead->reading = QtConcurrent::run(&aheadReader(), [folders = sessionFolders(*app), ahead = m_ahead.get()] {
        readHeadsAhead(folders, ahead->entries, ahead->stamps);
        ahead->done.store(true, std::memory_order_release);
    });
}

void TovFastQuizXmlDatabase::takeReadAhead()
{
    if (!m_ahead)
        return;
    m_ahead->waitUntilRead();
    QSet<QString> known;
    for (const TovSessionXmlParsedResult &entry : m_results)
        known.insert(entry.filePath());
    // A writer's entry (a session saved meanwhile) is newer than the head read ahead.
    for (TovSessionXmlParsedResult &entry : m_ahead->entries) {
        const auto stamp = m_ahead->stamps.constFind(entry.filePath());
        if (stamp == m_ahead->stamps.constEnd() || known.contains(entry.filePath()))
            continue;
        m_stamps.insert(entry.filePath(), *stamp);
        m_results.append(std::move(entry));
    }
    m_ahead->entries.clear();
    m_ahead->stamps.clear();
    m_ahead.reset();
}

void TovFastQuizXmlDatabase::reloadQuiz(const Progress &progress)
{
    takeReadAhead();
    m_stamps.clear();
    m_foundFolders.clear();
    listAgain(progress);
}

void TovFastQuizXmlDatabase::listAgain(const Progress &progress)
{
    const AppDelegateBase *app = AppDelegateBase::getAppDelegate();
    if (!app)
        return;
    takeReadAhead();
    m_listed = true;
    const QList<QPair<QString, int>> folders = sessionFolders(*app);
    QList<FolderListing> listings;
    qsizetype total = 0;
    for (const auto &[folder, flag] : folders) {
        listings << FolderListing::withExtension(folder, QStringLiteral("xml"));
        // Only a first start finds a folder not made yet: one listed before and missing now was
        // moved or removed under Pollix, and its sessions are as unknown as an unreadable folder's.
        if (listings.last().missing && m_foundFolders.contains(folder))
            listings.last().error = QStringLiteral("%1 is not there: it was moved, renamed or removed since Pollix listed its "
                                                   "sessions")
                                        .arg(folder);
        else if (!listings.last().missing && !listings.last().failed())
            m_foundFolders.insert(folder);
        // Sessions of a folder that cannot be read are unknown, not none: the list holds none of
        // either folder then, so that nothing takes part of the sessions for all of them.
        if (listings.last().failed()) {
            PollixLog(QStringLiteral("Folder %1").arg(listings.last().error));
            if (m_listingError.isEmpty())
                m_unlisted = std::move(m_results);
            m_results.clear();
            m_listingError = listings.last().error;
            return;
        }
        total += listings.last().files().size();
    }
    QList<TovSessionXmlParsedResult> &before = m_listingError.isEmpty() ? m_results : m_unlisted;
    QHash<QString, qsizetype> read;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (m_stamps.contains(before.at(i).filePath()) && !read.contains(before.at(i).filePath()))
            read.insert(before.at(i).filePath(), i);
    // A write from here on gives its file a change time that the file's stamp tells apart.
    const qint64 startedNs = coarseNow();

    QList<TovSessionXmlParsedResult> entries;
    QHash<QString, ContentHash::Stamp> stamps;
    std::vector<HeadToRead> toRead;
    entries.reserve(total);
    stamps.reserve(total);
    int done = 0;
    for (qsizetype f = 0; f < folders.size(); ++f) {
        // A disk whose stamps step coarser than this computer's clock (whole seconds, FAT's two,
        // exFAT's hundredths, a share's server) keeps one stamp for writes a step apart.
        const bool exact = ContentHash::stampsExactAt(folders.at(f).first);
        for (const FolderListing::Item &item : listings.at(f).items) {
            if (item.kind != RecordFile::Kind::File)
                continue;
            const QString path = folders.at(f).first + QLatin1Char('/') + item.relative;
            const std::optional<ContentHash::Stamp> stamp = ContentHash::stampOf(path);
            const qsizetype kept = stamp ? read.value(path, -1) : -1;
            if (kept >= 0 && m_stamps.value(path) == *stamp) {
                entries.append(std::move(before[kept]));
                stamps.insert(path, *stamp);
                if (progress)
                    progress(++done, int(total));
                continue;
            }
            TovSessionXmlParsedResult entry;
            entry.setFilePath(path);
            entry.setFlag(folders.at(f).second);
            entries.append(std::move(entry));
            // Read in the step of the disk's clock its file last changed in, a head may be older
            // than a write in that step that keeps the stamp: such a file is read again next time.
            toRead.push_back({entries.size() - 1, stamp && ContentHash::settledBefore(*stamp, startedNs, exact)
                                                      ? stamp
                                                      : std::nullopt});
        }
    }
    readHeads(entries, toRead, [&](int readSoFar) {
        if (progress)
            progress(done + readSoFar, int(total));
    });
    for (const HeadToRead &head : toRead)
        if (head.settled)
            stamps.insert(entries.at(head.at).filePath(), *head.settled);
    m_results = std::move(entries);
    m_stamps = std::move(stamps);
    m_unlisted.clear();
    m_listingError.clear();
}

void TovFastQuizXmlDatabase::addQSessionResult(const TovSessionXmlParsedResult &result)
{
    m_stamps.remove(result.filePath());
    m_results.append(result);
}

void TovFastQuizXmlDatabase::addQuizWithPath(const QString &path, const QString &uuid, int flag, const QuizEntity &quiz)
{
    TovSessionXmlParsedResult entry;
    entry.setFilePath(path);
    entry.setID(uuid);
    entry.setFlag(flag);
    fillFromRecord(entry, quiz);
    entry.setMode(quiz.actionType());
    entry.setDateCreated(recordDateText(quiz));
    m_stamps.remove(path);
    m_results.append(entry);
}

void TovFastQuizXmlDatabase::updateQuizWithPath(const QString &path, const QString &dateCreated, const QuizEntity &quiz)
{
    const qsizetype i = indexOfPath(path);
    if (i < 0)
        return;
    // The file was written again: the stamp noted is no longer its own.
    m_stamps.remove(path);
    TovSessionXmlParsedResult &entry = m_results[i];
    fillFromRecord(entry, quiz);
    if (dateCreated == QLatin1String("Default"))
        entry.setDateCreated(recordDateText(quiz));
    else if (!dateCreated.isEmpty())
        entry.setDateCreated(dateCreated);
}

void TovFastQuizXmlDatabase::deleteQuizWithPath(const QString &path)
{
    const qsizetype i = indexOfPath(path);
    m_stamps.remove(path);
    if (i >= 0)
        m_results.removeAt(i);
}

void TovFastQuizXmlDatabase::readAgainWithPath(const QString &path)
{
    const qsizetype i = indexOfPath(path);
    if (i < 0)
        return;
    TovSessionXmlParsedResult entry;
    entry.setFilePath(path);
    entry.setFlag(m_results.at(i).flag());
    entry.parseXMLFile(path);
    m_stamps.remove(path);
    m_results[i] = entry;
}

const TovSessionXmlParsedResult *TovFastQuizXmlDatabase::session_resultByPath(const QString &path) const
{
    const qsizetype i = indexOfPath(path);
    return i < 0 ? nullptr : &m_results.at(i);
}

qsizetype TovFastQuizXmlDatabase::indexOfPath(const QString &path) const
{
    for (qsizetype i = 0; i < m_results.size(); ++i)
        if (m_results.at(i).filePath() == path)
            return i;
    return -1;
}
