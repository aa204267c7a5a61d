#include "TovFastQuizXmlDatabase.h"

#include "GlobalFunctions.h"
#include "QuizEntity.h"
#include "core/base/AppDelegateBase.h"
#include "platform/FolderListing.h"
#include "platform/Log.h"
#include "platform/Singleton.h"

#include <QPair>

#include <ctime>

namespace {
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

void TovFastQuizXmlDatabase::reloadQuiz(const Progress &progress)
{
    m_stamps.clear();
    m_foundFolders.clear();
    listAgain(progress);
}

void TovFastQuizXmlDatabase::listAgain(const Progress &progress)
{
    const AppDelegateBase *app = AppDelegateBase::getAppDelegate();
    if (!app)
        return;
    const QList<QPair<QString, int>> folders{{app->strQuizXmlDataFilePath(), 1}, {app->strCourseGradeFilePath(), 2}};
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
    timespec started{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &started);
    const qint64 startedNs = qint64(started.tv_sec) * 1000000000 + started.tv_nsec;

    QList<TovSessionXmlParsedResult> entries;
    QHash<QString, ContentHash::Stamp> stamps;
    entries.reserve(total);
    stamps.reserve(total);
    int done = 0;
    for (qsizetype f = 0; f < folders.size(); ++f) {
        for (const FolderListing::Item &item : listings.at(f).items) {
            if (item.kind != RecordFile::Kind::File)
                continue;
            const QString path = folders.at(f).first + QLatin1Char('/') + item.relative;
            const std::optional<ContentHash::Stamp> stamp = ContentHash::stampOf(path);
            const qsizetype kept = stamp ? read.value(path, -1) : -1;
            if (kept >= 0 && m_stamps.value(path) == *stamp) {
                entries.append(std::move(before[kept]));
                stamps.insert(path, *stamp);
            } else {
                TovSessionXmlParsedResult entry;
                entry.setFilePath(path);
                entry.setFlag(folders.at(f).second);
                entry.parseXMLFile(path);
                entries.append(std::move(entry));
                // Read in the step of the disk's clock its file last changed in, a head may be older
                // than a write in that step that keeps the stamp: such a file is read again next time.
                if (stamp && ContentHash::settledBefore(*stamp, startedNs))
                    stamps.insert(path, *stamp);
            }
            if (progress)
                progress(++done, int(total));
        }
    }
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
