/*
 * Checks SystemCallObjects in three ways. The first test checks the real build: every object below
 * src is tested against systemCallOwners, then against the text of its sources. The second
 * compiles each form of a call with the system compiler into a fake checkout, writes
 * compile_commands.json once all compiles have ended, and expects objectsOf and then strays to
 * name each call once. The rest pass hand-built Object lists or incomplete build folders straight
 * to callsOf, strays, unwrappedInText and objectsOf.
 */
#include "FakeSources.h"
#include "SystemCallObjects.h"
#include "SystemCallOwners.h"
#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// gtest prints a QString argument of a failed check through this, as its text in quotes.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {
// Keeps the order of the strays, so that one QStringList comparison checks both the names and
// their order, and prints all of them on failure.
QStringList described(const QList<SystemCallObjects::Stray> &strays)
{
    QStringList out;
    for (const SystemCallObjects::Stray &s : strays)
        out << SystemCallObjects::describe(s);
    return out;
}

using Objects = QList<SystemCallObjects::Object>;
} // namespace

TEST(SystemCallObjects, EachSystemCallIsMadeInARoomThatOwnsItThroughTheWrapper)
{
    QString why;
    const std::optional<Objects> objects = SystemCallObjects::objectsOf(TestPaths::binaryDir(), TestPaths::sourceDir(), "src", &why);
    ASSERT_TRUE(objects) << why.toStdString();
    // Both checks take the same owners. strays looks only at the symbols of the objects.
    // unwrappedInText then reads the sources of the calls the rooms do own.
    const QStringList strays = described(SystemCallObjects::strays(*objects, systemCallOwners()));
    EXPECT_TRUE(strays.isEmpty()) << "Make these through a function of the room that owns the call (tests/tools/rooms/SystemCallOwners.h):\n"
                                  << strays.join('\n').toStdString();
    const QStringList unseen = described(SystemCallObjects::unwrappedInText(*objects, systemCallOwners(), TestPaths::sourceDir()));
    EXPECT_TRUE(unseen.isEmpty()) << "Write these as Uninterrupted::call([&] { return ::name(...); }) in the file whose object makes them:\n"
                                  << unseen.join('\n').toStdString();
}

// Each form is compiled as the build compiles, in a room that owns none of them.
TEST(SystemCallObjects, EveryFormOfACallIsFoundInTheObjectTheCompilerMakes)
{
    // Every row is built in core/roster, which owns only access and posix_fallocate here. So the
    // lockf row expects lockf alone, and the access row expects nothing. openat64 is expected
    // under its call's name, openat.
    const struct
    {
        QByteArray code;
        QString call; // empty: the room owns it
    } rows[] = {
        {"int f(int fd, bool ok) { return ok &fsync(fd); }", "fsync"},
        {"long f(int fd, long k, char *b) { return k *pread(fd, b, 4, 0); }", "pread"},
        {"int f(int fd, bool c) { return c ? 0 :fsync(fd); }", "fsync"},
        {"int f(int fd) { return::fsync(fd); }", "fsync"},
        {"bool f(int fd, int a) { return a >fsync(fd); }", "fsync"},
        {"int f(int fd) { return (fsync)(fd); }", "fsync"},
        {"int f(int fd) { auto s = &::fsync; return s(fd); }", "fsync"},
        {"#include <functional>\nint f(int fd) { return std::invoke(::fsync, fd); }", "fsync"},
        {"#define SYNC ::fsync\nint f(int fd) { return SYNC(fd); }", "fsync"},
        {"long f(int fd) { return ::syscall(SYS_fsync, fd); }", "syscall"},
        {"int f(int fd) { return ::lockf(fd, F_LOCK, 0) + ::posix_fallocate(fd, 0, 8); }", "lockf"},
        {"long f(int fd, iovec *v) { return ::readv(fd, v, 2); }", "readv"},
        {"int f(const char *p) { return ::chmod(p, 0600); }", "chmod"},
        {"int f(int fd) { return ::sync_file_range(fd, 0, 0, 0); }", "sync_file_range"},
        {"int f(int pid) { int s = 0; return ::waitpid(pid, &s, 0); }", "waitpid"},
        {"int f(int d, const char *n) { return ::openat64(d, n, O_RDONLY); }", "openat"},
        {"int f(const char *p) { return ::access(p, R_OK); }", ""},
    };
    FakeSources tree;
    // Writing this makes the objects folder exist before the compilers write their -o
    // objects/FormN.o there.
    tree.write("objects/.made", "");
    QJsonArray commands;
    std::vector<std::unique_ptr<QProcess>> compilers;
    QStringList expected;
    for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i) {
        // Padding to two digits ("Form02" before "Form10") keeps source order equal to row order,
        // which the expected list follows.
        const QString source = QStringLiteral("src/core/roster/Form%1.cpp").arg(i, 2, 10, QLatin1Char('0'));
        tree.write(source, "#include <fcntl.h>\n#include <sys/syscall.h>\n#include <sys/stat.h>\n#include <sys/uio.h>\n"
                           "#include <sys/wait.h>\n#include <unistd.h>\n" + rows[i].code + '\n');
        // The same relative command is run in tree.dir() and recorded with that directory, so
        // objectsOf resolves objects/FormN.o exactly where the compiler put it.
        const QString command = QStringLiteral("c++ -std=c++20 -O2 -c -o objects/Form%1.o %2").arg(i).arg(source);
        commands.append(QJsonObject{{"directory", tree.dir()}, {"command", command}, {"file", tree.dir() + '/' + source}});
        compilers.push_back(std::make_unique<QProcess>());
        compilers.back()->setWorkingDirectory(tree.dir());
        // All compilers run at once and are waited for below. mid(1) drops the program name that
        // start takes separately.
        compilers.back()->start("c++", QProcess::splitCommand(command).mid(1));
        if (!rows[i].call.isEmpty())
            expected << source + ": " + rows[i].call;
    }
    for (const std::unique_ptr<QProcess> &c : compilers)
        ASSERT_TRUE(c->waitForFinished(240000) && c->exitCode() == 0) << c->readAllStandardError().toStdString();
    // compile_commands.json is written only after every object exists; objectsOf fails on a listed
    // object that is missing.
    tree.write("compile_commands.json", QJsonDocument(commands).toJson());
    QString why;
    const std::optional<Objects> objects = SystemCallObjects::objectsOf(tree.dir(), tree.dir(), "src", &why);
    ASSERT_TRUE(objects) << why.toStdString();
    EXPECT_EQ(described(SystemCallObjects::strays(*objects, {{"core/roster", {"access", "posix_fallocate"}, "its own"}})), expected);
}

// Checks how symbols map to calls. Fortified, 64-bit and versioned library names map to their
// call, and the result is sorted by name. The last row holds names that only resemble calls, such
// as sanitizer hooks, a mangled SerialPort::read, fsyncAll, __open and open6, and each must yield
// nothing.
TEST(SystemCallObjects, EachCallIsKnownByEveryNameTheLibraryGivesItAndByNoOther)
{
    const struct
    {
        QStringList symbols;
        QStringList calls;
    } rows[] = {
        {{"open64", "__open_2", "__openat64_2", "fcntl64", "__read_chk", "__pread64_chk", "__poll_chk"},
         {"fcntl", "open", "openat", "poll", "pread", "read"}},
        {{"__xstat64", "__fxstatat", "__lxstat", "readdir64", "getdents64", "lockf64"}, {"fstatat", "getdents64", "lockf", "lstat", "readdir", "stat"}},
        {{"close", "closedir", "__tsan_read2", "__tsan_write_range", "__asan_report_load8", "_ZN10SerialPort4readER10QByteArray",
          "fsyncAll", "__open", "__fdelt_chk", "open6"},
         {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SystemCallObjects::callsOf({"src/core/store/X.cpp", "", row.symbols, {}}), row.calls) << row.symbols.join(' ').toStdString();
}

TEST(SystemCallObjects, ARoomMakesOnlyTheCallsItOwnsWhereItsTextShowsThemWrapped)
{
    FakeSources tree;
    tree.write("src/platform/disk/Swap.cpp", "void f() { Uninterrupted::call([&] { return ::fsync(fd); }); }\n");
    tree.write("src/core/keypad/Wait.h", "inline int g() { return Uninterrupted::call([&] { return ::poll(&p, 1, 0); }); }\n");
    tree.write("src/core/keypad/Nap.cpp", "void Nap::f() { poll(&p, 1, 0); }\n");
    tree.write("src/core/keypad/Own.cpp", "int Own::poll() { return 1; }\nvoid Own::f() { poll(); Uninterrupted::call([&] { return ::poll(&p, 1, 0); }); }\n");
    // platform/diskette must not count as platform/disk. main.cpp has no room, so __poll_chk there
    // is a stray poll. Wait.cpp's poll passes because Wait.h beside it wraps the call. Swap.cpp's
    // pread64 is owned but wrapped nowhere in its text. Own.cpp's bare poll() is its own
    // Own::poll, since it defines that function.
    const Objects objects{{"src/platform/disk/Swap.cpp", "", {"fsync", "pread64", "close"}, {}},
                          {"src/platform/diskette/Other.cpp", "", {"fsync"}, {}},
                          {"src/main.cpp", "", {"__poll_chk"}, {}},
                          {"src/core/keypad/Wait.cpp", "", {"read", "poll"}, {}},
                          {"src/core/keypad/Nap.cpp", "", {"poll"}, {"_ZN3Nap1fEv"}},
                          {"src/core/keypad/Own.cpp", "", {"poll"}, {"_ZN3Own4pollEv", "_ZN3Own1fEv"}}};
    // Two owners share core/keypad, so a room's calls are the union of its entries.
    const QList<SystemCallObjects::Owner> owners{{"platform/disk", {"fsync", "pread"}, ""}, {"core/keypad", {"poll"}, ""}, {"core/keypad", {"stat"}, ""}};
    EXPECT_EQ(described(SystemCallObjects::strays(objects, owners)),
              (QStringList{"src/platform/diskette/Other.cpp: fsync", "src/main.cpp: poll", "src/core/keypad/Wait.cpp: read"}));
    EXPECT_EQ(described(SystemCallObjects::unwrappedInText(objects, owners, tree.dir())),
              (QStringList{"src/platform/disk/Swap.cpp: pread", "src/core/keypad/Nap.cpp:1: poll", "src/core/keypad/Nap.cpp: poll"}));
}

// Covers three failures in turn: no compile_commands.json, a list with no source below src, and a
// listed source whose object was never made. Each one fails with its own reason in why.
TEST(SystemCallObjects, ABuildThatListsNoObjectOrLacksOneFailsSayingSo)
{
    FakeSources tree;
    QString why;
    EXPECT_FALSE(SystemCallObjects::objectsOf(tree.dir(), tree.dir(), "src", &why));
    EXPECT_TRUE(why.contains("compile_commands.json cannot be read")) << why.toStdString();
    const auto entry = [&](const QString &source) {
        return QJsonObject{{"directory", tree.dir()}, {"command", "c++ -c -o objects/X.o " + source}, {"file", tree.dir() + '/' + source}};
    };
    tree.write("compile_commands.json", QJsonDocument(QJsonArray{entry("tools/X.cpp")}).toJson());
    EXPECT_FALSE(SystemCallObjects::objectsOf(tree.dir(), tree.dir(), "src", &why));
    EXPECT_TRUE(why.contains("names no source below")) << why.toStdString();
    tree.write("compile_commands.json", QJsonDocument(QJsonArray{entry("tools/X.cpp"), entry("src/core/X.cpp")}).toJson());
    EXPECT_FALSE(SystemCallObjects::objectsOf(tree.dir(), tree.dir(), "src", &why));
    // The reason names the object as the command gives it, and its source as an absolute path.
    EXPECT_TRUE(why.contains("objects/X.o (of " + tree.dir() + "/src/core/X.cpp)")) << why.toStdString();
}
