/*
 * Builds, once per process, the surroundings the fuzz targets' readers run in, and gives the
 * targets helpers for their inputs and seeds. LLVMFuzzerInitialize makes a GUI application on the
 * offscreen platform, plus two temporary folders (an application home and a scratch folder for
 * inputs) under /dev/shm when it is a writable folder, or else under the system temporary folder.
 * It also makes an application delegate rooted in the home. All of these live in one static State
 * that the Fuzz helpers read, so the helpers must be called only after initialisation. With
 * POLLIX_FUZZ_WRITE_SEEDS set, initialisation writes the target's seeds into that folder and ends
 * the process. The test-data helpers walk the checkout's test data for files by suffix and,
 * optionally, by content.
 */
#include "FuzzSupport.h"
#include "FuzzCheckoutPaths.h" // made by CMake in the build folder

#include "core/app/Orvenda_AppDelegate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct State
{
    // Never deleted: Qt's own globals may be gone by the time static objects are destroyed.
    QGuiApplication *app = nullptr;
    // Destroyed at exit in reverse order, delegate first, then scratch and home; each
    // QTemporaryDir removes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QTemporaryDir> scratch;
    std::unique_ptr<Orvenda_AppDelegate> delegate;
};

State &state()
{
    // A function-local static, made on the first call.
    static State s;
    return s;
}

// A memory file system keeps the readers that write (restore, import) off the disk.
QString temporaryRoot()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        return shm.filePath();
    return QDir::tempPath();
}

void writeSeeds(const QString &folder)
{
    // The process ends with status 1 when the seed folder cannot be made or a seed cannot be
    // written.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "fuzz: cannot make %s\n", qPrintable(folder));
        std::exit(1);
    }
    const QList<QByteArray> seeds = fuzzSeeds();
    for (const QByteArray &seed : seeds) {
        // Named by content, as libFuzzer names its corpus files, so a second run adds nothing twice.
        const QString name = QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex());
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size()) {
            std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(f.fileName()));
            std::exit(1);
        }
    }
    std::printf("fuzz: %d seeds in %s\n", int(seeds.size()), qPrintable(folder));
    // Seeding never returns to the caller, and a target with no seeds ends with status 1.
    std::exit(seeds.isEmpty() ? 1 : 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    State &s = state();
    // A second call changes nothing.
    if (s.app)
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("POLLIX_NO_UDEV", "1");
    qunsetenv("POLLIX_SERIAL_PORTS");
    // Rejected inputs are the common case; their log lines would drown libFuzzer's own.
    qputenv("QT_LOGGING_RULES", "*=false");
    // The rule is set both in the environment and on the running process's filter.
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    // QGuiApplication keeps a reference to argc, so argc must outlive the application, which is
    // never deleted.
    s.app = new QGuiApplication(*argc, *argv);

    const QString root = temporaryRoot();
    // QTemporaryDir replaces the XXXXXX with random characters, so runs side by side get folders
    // of their own.
    s.home = std::make_unique<QTemporaryDir>(root + QStringLiteral("/pollix-fuzz-home-XXXXXX"));
    s.scratch = std::make_unique<QTemporaryDir>(root + QStringLiteral("/pollix-fuzz-input-XXXXXX"));
    if (!s.home->isValid() || !s.scratch->isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder in %s\n", qPrintable(root));
        std::exit(1);
    }
    qputenv("POLLIX_HOME", s.home->path().toUtf8());
    s.delegate = std::make_unique<Orvenda_AppDelegate>(s.home->path());
    Orvenda_AppDelegate::setAppDelegate(s.delegate.get());
    // The data folder is made now, so readers find it from the first input.
    QDir().mkpath(s.delegate->strDataFilePath());

    const QString seedFolder = qEnvironmentVariable("POLLIX_FUZZ_WRITE_SEEDS");
    if (!seedFolder.isEmpty())
        writeSeeds(seedFolder);
    return 0;
}

namespace Fuzz {

QString home()
{
    // Dereferences State's home, so it needs LLVMFuzzerInitialize to have run.
    return state().home->path() + QLatin1Char('/');
}

QString inputFile(const uint8_t *data, size_t size, const QString &name)
{
    // The same name overwrites the last input, and Truncate drops any longer tail it left.
    const QString path = state().scratch->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "fuzz: cannot write the input to %s\n", qPrintable(path));
        // abort ends the run at the first input that cannot be written.
        std::abort();
    }
    return path;
}

void clearDataFolder()
{
    const QString data = state().delegate->strDataFilePath();
    // Removed and made again, so the folder exists and is empty.
    QDir(data).removeRecursively();
    QDir().mkpath(data);
}

QString testDataDir()
{
    return QStringLiteral(POLLIX_CHECKOUT_TEST_DATA_DIR);
}

QStringList testDataPaths(const QStringList &suffixes, const QByteArray &mustContain)
{
    QStringList out;
    QDirIterator it(testDataDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        bool wanted = false;
        for (const QString &suffix : suffixes)
            wanted = wanted || path.endsWith(suffix, Qt::CaseInsensitive);
        if (!wanted)
            continue;
        // The whole file is read just to test for the bytes.
        if (!mustContain.isEmpty()) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly) || !f.readAll().contains(mustContain))
                continue;
        }
        out << path;
    }
    // Sorted so the order is the same from one run to the next.
    out.sort();
    return out;
}

QList<QByteArray> testDataFiles(const QStringList &suffixes, const QByteArray &mustContain)
{
    QList<QByteArray> out;
    for (const QString &path : testDataPaths(suffixes, mustContain)) {
        QFile f(path);
        // Unreadable files are skipped, so the list can be shorter than the paths found.
        if (f.open(QIODevice::ReadOnly))
            out << f.readAll();
    }
    return out;
}

} // namespace Fuzz
