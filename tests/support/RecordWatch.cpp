/*
 * Watches the data folder across a test's steps for records that vanish, or contents that change,
 * without Pollix having said it removed or saved them. Watchers on DataRemovals and DataSaves
 * collect each told removal and save under a mutex, possibly from other threads. check() takes
 * those batches and runs census(), which stats and reads every kept file and the roster. It then
 * compares the resulting set of (file, student) records with the set from the check before. The
 * first check only sets the baseline.
 */
#include "RecordWatch.h"

#include "core/base/AppDelegateBase.h"
#include "core/store/DataFolderLayout.h"
#include "core/store/DataRemovals.h"
#include "core/store/DataSaves.h"
#include "core/store/GlobalFunctions.h"
#include "core/store/StudentRosterXmlHelper.h"
#include "core/store/TovStudentRoster.h"
#include "platform/disk/ContentHash.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>

RecordWatch::RecordWatch(std::function<bool()> acting) : m_acting(std::move(acting))
{
    m_data = DataFolderLayout::dataFolder();
    if (const AppDelegateBase *app = AppDelegateBase::getAppDelegate())
        m_classes = QDir(m_data).relativeFilePath(app->strClassXmlDataFilePath());
    m_roster = QString::fromLatin1(TovStudentRoster::kFileName);
    // The watchers capture this, and the destructor clears both, so no call reaches a destroyed
    // watch.
    DataRemovals::setWatcher([this](const QString &path, const QString &studentID) { told(path, studentID); });
    DataSaves::setWatcher([this](const QString &path, const QByteArray &bytes) { toldSave(path, bytes); });
}

RecordWatch::~RecordWatch()
{
    DataRemovals::setWatcher({});
    DataSaves::setWatcher({});
}

std::optional<QString> RecordWatch::relativeOf(const QString &path) const
{
    // Paths are compared after cleanPath. With data "/h/data", the path "/h/data/classes/a.xml"
    // gives "classes/a.xml", the folder itself gives "" (the whole folder), and "/h/database"
    // gives nullopt.
    const QString clean = QDir::cleanPath(path);
    if (clean == m_data)
        return QString();
    if (!clean.startsWith(m_data + QLatin1Char('/')))
        return std::nullopt;
    return clean.mid(m_data.size() + 1);
}

void RecordWatch::told(const QString &path, const QString &studentID)
{
    const std::optional<QString> relative = relativeOf(path);
    if (!relative)
        return;
    Removal removal;
    removal.relative = *relative;
    removal.studentID = studentID.toCaseFolded();
    // acted is judged when the removal is told, on the telling thread. With no acting callback, no
    // removal counts as acted, so none excuses anything.
    removal.acted = m_acting && m_acting();
    const QMutexLocker lock(&m_mutex);
    m_removals << removal;
}

void RecordWatch::toldSave(const QString &path, const QByteArray &bytes)
{
    const std::optional<QString> relative = relativeOf(path);
    // A save of the data folder itself is ignored, and only the digest of the bytes is kept.
    if (!relative || relative->isEmpty())
        return;
    const Save save{*relative, ContentHash::of(bytes)};
    const QMutexLocker lock(&m_mutex);
    m_saves << save;
}

QSet<RecordWatch::Record> RecordWatch::census(QStringList &unreadable, QStringList &changed)
{
    QStringList files;
    for (const DataFolderLayout::File &file : DataFolderLayout::filesOfKeptFolders())
        files << file.relative;
    if (QFileInfo::exists(m_data + QLatin1Char('/') + m_roster))
        files << m_roster;
    // Duplicates are removed, so the roster is listed once even if a kept folder already yields
    // it.
    files.removeDuplicates();
    QSet<Record> out;
    QSet<QString> seen;
    for (const QString &relative : files) {
        const QString path = m_data + QLatin1Char('/') + relative;
        struct stat st {};
        // A file that does not stat is left out of seen, so its cached state is erased below and
        // its records are missing from this census.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // The stamp holds size, mtime, ctime and inode, so any write or replacement by rename
        // forces a reread. An unchanged stamp reuses the cached problem, digest and students.
        const QString stamp = QStringLiteral("%1 %2.%3 %4.%5 %6")
                                  .arg(st.st_size)
                                  .arg(st.st_mtim.tv_sec)
                                  .arg(st.st_mtim.tv_nsec)
                                  .arg(st.st_ctim.tv_sec)
                                  .arg(st.st_ctim.tv_nsec)
                                  .arg(st.st_ino);
        // Sessions list students too, but only as they took part: the students are the roster's
        // and the classes'.
        const bool holdsStudents = relative == m_roster || relative.startsWith(m_classes + QLatin1Char('/'));
        seen.insert(relative);
        FileState &state = m_files[relative];
        if (state.stamp != stamp) {
            state.stamp = stamp;
            QFile file(path);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            // A file that will not open gets the open error as its problem, and its bytes are
            // empty.
            state.problem = file.isOpen() ? DataFolderLayout::contentProblem(relative, bytes) : file.errorString();
            // A file that no longer reads is named for that alone.
            const QByteArray digest = ContentHash::of(bytes);
            // A file counts as changed only if it had a digest before, its digest differs now, and
            // it reads fine. New files and files that stopped reading never land in changed.
            if (!state.digest.isEmpty() && digest != state.digest && state.problem.isEmpty())
                changed << relative;
            state.digest = digest;
            pugi::xml_document doc;
            // A file that does not read keeps the students it was last seen with: it is named
            // once as unreadable, not again for each of them.
            if (holdsStudents && state.problem.isEmpty() && GlobalFunctions::parseXmlBytes(bytes, doc)) {
                state.students.clear();
                for (pugi::xml_node student : StudentRosterXmlHelper::studentsIn(doc).children("Student"))
                    state.students << QString::fromUtf8(student.child_value("ID")).toCaseFolded();
            }
        }
        if (!state.problem.isEmpty())
            unreadable << relative;
        // The roster is no record of its own, only its students are. Every other file also has a
        // record with an empty student.
        if (relative != m_roster)
            out.insert({relative, QString()});
        for (const QString &id : std::as_const(state.students))
            out.insert({relative, id});
    }
    // A file gone is judged as gone; one put under its name later is a new file.
    for (auto it = m_files.begin(); it != m_files.end();)
        it = seen.contains(it.key()) ? std::next(it) : m_files.erase(it);
    return out;
}

bool RecordWatch::excused(const Record &record, const QList<Removal> &removals) const
{
    // An acted removal with an empty path covers every file. Otherwise it covers its own path and
    // everything below that path. An empty student covers all of a file's students. For example,
    // {"sessions/2", ""} excuses ("sessions/2/a.xml", "x") but not ("sessions/20.xml", "").
    return std::any_of(removals.cbegin(), removals.cend(), [&](const Removal &r) {
        const bool file = r.relative.isEmpty() || record.first == r.relative
                          || record.first.startsWith(r.relative + QLatin1Char('/'));
        return r.acted && file && (r.studentID.isEmpty() || r.studentID == record.second);
    });
}

QString RecordWatch::describe(const Record &record) const
{
    if (!record.second.isEmpty())
        return record.first == m_roster ? QStringLiteral("the student %1 of the school roster").arg(record.second)
                                        : QStringLiteral("the student %1 of %2").arg(record.second, record.first);
    if (record.first == m_roster)
        return QStringLiteral("the school roster");
    // Any file that is neither the roster nor under the classes folder is named a session.
    return (record.first.startsWith(m_classes + QLatin1Char('/')) ? QStringLiteral("the class ")
                                                                  : QStringLiteral("the session "))
           + record.first;
}

RecordWatch::Findings RecordWatch::check()
{
    // A removal is told once the disk changed, maybe on another thread while the census reads:
    // those told since the check before this one excuse what this census finds gone.
    QList<Removal> removals;
    {
        const QMutexLocker lock(&m_mutex);
        // Removals told after this swap fall into the next check's batch.
        removals.swap(m_removals);
    }
    QStringList unreadable, changed;
    const QSet<Record> now = census(unreadable, changed);
    // A save is told before its write: each one the census may have read is told by now.
    QList<Save> saves;
    {
        const QMutexLocker lock(&m_mutex);
        saves.swap(m_saves);
    }
    // Each batch of removals excuses both this check and the one after it.
    const QList<Removal> excuses = m_lastRemovals + removals;
    m_lastRemovals = removals;
    Findings out;
    for (const Save &save : std::as_const(saves)) {
        m_toldSaves[save.relative] << save.digest;
        out.saves << save.relative;
    }
    out.saves.removeDuplicates();
    for (const Removal &r : std::as_const(removals))
        out.removals << QStringLiteral("%1%2%3")
                            .arg(r.relative.isEmpty() ? QStringLiteral("the whole data folder") : r.relative,
                                 r.studentID.isEmpty() ? QString() : QStringLiteral(", student ") + r.studentID,
                                 r.acted ? QString() : QStringLiteral(" (told while no step acted)"));
    QSet<QString> lostIn;
    // The first check has no earlier records to compare with.
    if (!m_first)
        for (const Record &record : std::as_const(m_kept))
            if (!now.contains(record) && !excused(record, excuses)) {
                out.failures << describe(record) + QStringLiteral(" is gone, and no Delete of Pollix's took it");
                lostIn.insert(record.first);
            }
    // A file that holds what Pollix said it would write has taken that save and those told before
    // it; one that holds anything else changed otherwise, unless named already for a record lost.
    for (auto it = m_toldSaves.begin(); it != m_toldSaves.end();) {
        // The file's current digest is looked up among the digests told for it, and that digest
        // and every earlier one are dropped. For example, told [d1, d2, d3] with the file holding
        // d2 leaves [d3]. A digest that is not found keeps the whole list. A gone file looks up an
        // empty digest.
        const qsizetype taken = it->indexOf(m_files.value(it.key()).digest);
        if (taken >= 0)
            it->remove(0, taken + 1);
        // A change that matches a told save is no failure. Lists left empty are erased.
        if (changed.contains(it.key()) && taken >= 0)
            changed.removeAll(it.key());
        it = it->isEmpty() ? m_toldSaves.erase(it) : std::next(it);
    }
    for (const QString &relative : std::as_const(changed))
        if (!lostIn.contains(relative) && !excused({relative, QString()}, excuses))
            out.failures << describe({relative, QString()}) + QStringLiteral(" holds what no save of Pollix's wrote there");
    QSet<QString> stillUnreadable;
    for (const QString &relative : std::as_const(unreadable)) {
        stillUnreadable.insert(relative);
        // A file is reported only on the check where it first stops reading. Because m_unreadable
        // is replaced each time, a file that reads again and then fails again is reported again.
        if (!m_unreadable.contains(relative))
            out.failures << relative + QStringLiteral(" no longer reads: ") + m_files.value(relative).problem;
    }
    m_unreadable = stillUnreadable;
    m_kept = now;
    m_first = false;
    // Sorting keeps the order of the failures independent of QSet's iteration order.
    std::sort(out.failures.begin(), out.failures.end());
    return out;
}
