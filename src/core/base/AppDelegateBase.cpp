/*
 * Works out the application's folder layout from one root folder and keeps a process-wide pointer
 * to the registered delegate. The constructor fixes every path and points the change journal at
 * the data folder. registerAppDelegate then hands the data folder and three of its subfolders to
 * TakenFolders. The destructor undoes both, but only while this object is still the registered one
 * or still owns the journal folder. The static helpers turn activity, question and device numbers
 * or names into code strings.
 */
#include "AppDelegateBase.h"
#include "TakenFolderWords.h"

#include "platform/disk/ChangeJournal.h"
#include "platform/disk/TakenFolders.h"

#include <QDir>
#include <QList>

#include <atomic>

namespace {
// Atomic so that getAppDelegate can be read while a registration or destructor swaps the pointer.
std::atomic<AppDelegateBase *> g_appDelegate{nullptr};

constexpr char kData[] = "Data";
constexpr char kClasses[] = "Data/Classes";
constexpr char kQuiz[] = "Data/Quiz";
constexpr char kCourseGrade[] = "Data/CourseGrade";
} // namespace

AppDelegateBase::AppDelegateBase(const QString &rootFolder)
{
    QString root = rootFolder.isEmpty() ? defaultApplicationFolder() : rootFolder;
    // cleanPath strips any trailing slash and the next step adds exactly one, so every derived
    // path has a single separator after the root.
    root = QDir::cleanPath(root);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    m_strPollixFilePath = root;
    m_strStandardFilePath = root + QStringLiteral("Template.xml");
    // Only the data path keeps a trailing slash; the three subfolder paths below have none.
    m_strDataFilePath = root + QLatin1String(kData) + QLatin1Char('/');
    m_strClassXmlDataFilePath = root + QLatin1String(kClasses);
    m_strQuizXmlDataFilePath = root + QLatin1String(kQuiz);
    m_strCourseGradeFilePath = root + QLatin1String(kCourseGrade);
    // Changes of several files note themselves down in the data folder first.
    ChangeJournal::setFolder(m_strDataFilePath);
}

AppDelegateBase::~AppDelegateBase()
{
    AppDelegateBase *self = this;
    // The compare-exchange clears the pointer and releases the folders only if this object is the
    // one registered, so destroying an unregistered delegate leaves another's registration in
    // place.
    if (g_appDelegate.compare_exchange_strong(self, nullptr))
        TakenFolders::take(QString(), QString(), {});
    if (ChangeJournal::folder() == QDir::cleanPath(m_strDataFilePath))
        ChangeJournal::setFolder(QString());
}

AppDelegateBase *AppDelegateBase::getAppDelegate()
{
    return g_appDelegate.load();
}

void AppDelegateBase::registerAppDelegate(AppDelegateBase *delegate)
{
    g_appDelegate.store(delegate);
    // Registered as the program takes its folder: the links an administrator put in place of the
    // data folder's own folders are noted now, before anything there is read or changed.
    if (!delegate) {
        TakenFolders::take(QString(), QString(), {});
        return;
    }
    // What became of a folder taken is told in the teacher's words from here on.
    TakenFolderWords::install();
    const QDir data(delegate->strDataFilePath());
    // Subfolders are passed relative to the data folder. With root /r/, the data folder is
    // /r/Data/ and the quiz path /r/Data/Quiz becomes "Quiz".
    TakenFolders::take(delegate->strPollixFilePath(), delegate->strDataFilePath(),
                       {data.relativeFilePath(delegate->strQuizXmlDataFilePath()),
                        data.relativeFilePath(delegate->strCourseGradeFilePath()),
                        data.relativeFilePath(delegate->strClassXmlDataFilePath())});
}

QString AppDelegateBase::defaultApplicationFolder()
{
    // A non-empty environment variable overrides the home-based default completely.
    const QString env = qEnvironmentVariable("POLLIX_HOME");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.local/share/Pollix/");
}

// Gives the data folder and its three subfolders as cleaned paths without trailing slashes. For
// example, /r gives /r/Data and /r/Data/Classes.
QStringList AppDelegateBase::savedFolders(const QString &applicationFolder)
{
    const QDir root(QDir::cleanPath(applicationFolder));
    QStringList out;
    for (const char *folder : {kData, kClasses, kQuiz, kCourseGrade})
        out << root.filePath(QLatin1String(folder));
    return out;
}

QString AppDelegateBase::getActModeByNo(int activityNo)
{
    // Number 6 and anything outside 0 to 11 give the literal text NULL, so the result is never
    // empty.
    switch (activityNo) {
    case 0: return QStringLiteral("1");
    case 1: return QStringLiteral("2");
    case 2: return QStringLiteral("3");
    case 3: return QStringLiteral("4");
    case 4: return QStringLiteral("5");
    case 5: return QStringLiteral("6");
    case 7: return QStringLiteral("15");
    case 8: return QStringLiteral("13");
    case 9: return QStringLiteral("20");
    case 10: return QStringLiteral("21");
    case 11: return QStringLiteral("22");
    default: return QStringLiteral("NULL");
    }
}

// Matching is exact and case-sensitive. A name not in the table comes back unchanged, so passing a
// code such as "13" returns "13".
QString AppDelegateBase::getActNoByName(const QString &name)
{
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("Normal Quiz"), QStringLiteral("1")},   {QStringLiteral("Paper Quiz"), QStringLiteral("2")},
        {QStringLiteral("HomeWork"), QStringLiteral("3")},      {QStringLiteral("Rush Quiz"), QStringLiteral("4")},
        {QStringLiteral("Elimination"), QStringLiteral("5")},   {QStringLiteral("Multiple Mode"), QStringLiteral("6")},
        {QStringLiteral("Vote"), QStringLiteral("15")},         {QStringLiteral("Attendance"), QStringLiteral("13")}};
    for (const auto &[key, code] : table)
        if (key == name)
            return code;
    return name;
}

QString AppDelegateBase::getQueTypeByNo(int questionType)
{
    // 4 and any number other than 0 to 3 and 5 give the literal text NULL.
    switch (questionType) {
    case 0: return QStringLiteral("1");
    case 1: return QStringLiteral("2");
    case 2: return QStringLiteral("3");
    case 3: return QStringLiteral("4");
    case 5: return QStringLiteral("5");
    default: return QStringLiteral("NULL");
    }
}

QString AppDelegateBase::getMachineTypeByNo(int deviceType)
{
    if (deviceType >= 0 && deviceType <= 4)
        return QString::number(deviceType);
    return QStringLiteral("NULL");
}
