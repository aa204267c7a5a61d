#include "BareSystemCalls.h"
#include "FakeSources.h"
#include "SystemCallOwners.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace {
QStringList found(const QByteArray &code)
{
    QStringList out;
    for (const BareSystemCalls::Call &c : BareSystemCalls::in(code))
        out << QStringLiteral("%1 %2").arg(c.line).arg(c.name);
    return out;
}
} // namespace

TEST(BareSystemCalls, EverySystemCallOfTheSourcesIsMadeAgainWhenASignalCutsItShort)
{
    // Other rooms make none (SystemCallObjectsTest).
    QStringList out;
    for (const SystemCallObjects::Owner &owner : systemCallOwners())
        for (const BareSystemCalls::Call &c : BareSystemCalls::below(TestPaths::sourceDir(), "src/" + owner.room, owner.calls))
            out << BareSystemCalls::describe(c);
    EXPECT_TRUE(out.isEmpty()) << "Make these through Uninterrupted::call (src/platform/base/Uninterrupted.h):\n"
                               << out.join(QLatin1Char('\n')).toStdString();
}

TEST(BareSystemCalls, EveryCallOutsideTheWrapperIsFoundAndNothingElse)
{
    const struct
    {
        QByteArray code;
        QStringList found;
    } rows[] = {
        // The global calls of the system, each form of them.
        {"int fd = ::openat(d, n, O_RDONLY);\nif (::fsync(fd) != 0) {}\n::renameat2(a, b, c, d, 0);",
         {"1 ::openat", "2 ::fsync", "3 ::renameat2"}},
        {"::open(p, O_RDONLY);\n::read(fd, b, n); ::write(fd, b, n);\n:: stat(p, &st);", {"1 ::open", "2 ::read", "2 ::write", "3 ::stat"}},
        {"DIR *d = ::fdopendir(fd);\nwhile (const dirent *e = ::readdir(d)) {}\n::pread(fd, b, n, 0);",
         {"1 ::fdopendir", "2 ::readdir", "3 ::pread"}},
        // Bare, where no function of the sources shares the name; called after return, too.
        {"ioctl(fd, TIOCNXCL);\nreturn fstatat(d, n, &st, 0) == 0;\nflock(fd, LOCK_EX);", {"1 ioctl", "2 fstatat", "3 flock"}},
        // After an operator of logic, and the disk's room asked by its path.
        {"return fd >= 0 && tcflush(fd, TCIOFLUSH) == 0;\nok || fsync(fd);\nif (::statvfs(p, &disk) == 0) {}",
         {"1 tcflush", "2 fsync", "3 ::statvfs"}},
        // After an operator between two values, or one spelt as a word: never a declaration.
        {"ok = ok & fsync(fd) == 0;\nconst auto n = k * pread(fd, b, 4, 0);\nif (not fsync(fd)) {}\nreturn fd >= 0 and fsync(fd);",
         {"1 fsync", "2 pread", "3 fsync", "4 fsync"}},
        // With no blank after the operator or the keyword before it, in parentheses, its address taken or handed on.
        {"ok = ok &fsync(fd);\nconst auto n = k *pread(fd, b, 4, 0);\nreturn c ? 0 :fsync(fd);\nreturn::fsync(fd);\nif (a >fsync(fd)) {}",
         {"1 fsync", "2 pread", "3 fsync", "4 ::fsync", "5 fsync"}},
        {"(fsync)(fd);\nauto s = &::fsync;\nstd::invoke(::fsync, fd);\nco_yield fsync(fd);", {"1 fsync", "2 ::fsync", "3 ::fsync", "4 fsync"}},
        // Waits, locks and changes of every kind, by their large files' names too.
        {"::lockf(fd, F_LOCK, 0);\n::posix_fallocate(fd, 0, n);\n::readv(fd, v, 2); ::chmod(p, 0600);\n::sync_file_range(fd, 0, 0, 0);\n"
         "::waitpid(pid, &s, 0); ::openat64(d, n, 0);",
         {"1 ::lockf", "2 ::posix_fallocate", "3 ::readv", "3 ::chmod", "4 ::sync_file_range", "5 ::waitpid", "5 ::openat64"}},
        // A macro may stand anywhere; the system's records of those names are none.
        {"#define SYNC(fd) ::fsync(fd)\n#define DONE(fd) \\\n  fdatasync(fd)\nstruct stat st{};\nstd::optional<struct statfs> disk;\n"
         "struct flock lock{};",
         {"1 ::fsync", "2 fdatasync"}},
        {"Uninterrupted::call<int>([&] { return ::fsync(fd); });\nUninterrupted::call<std::pair<int, int>>([&] { return ::fstat(fd, &st); });",
         {}},
        // Inside the wrapper, however it is laid out or nested, none.
        {"Uninterrupted::call([&] { return ::openat(d, n, O_RDONLY); });\n"
         "const ssize_t n = Uninterrupted::call(\n    [&] { return ::pread(fd, b, size_t(n), off_t(at)); });\n"
         "if (Uninterrupted::call([&] { return poll(&p, 1, int(t.remainingTime())); }) > 0) {}",
         {}},
        {"Uninterrupted::call([&] { return ::fstat(fd, &st); }) == 0 && ::fsync(fd) == 0;", {"1 ::fsync"}},
        // close is never made again; nor is closedir.
        {"::close(fd);\nclosedir(d);\nqScopeGuard([fd] { ::close(fd); });", {}},
        // Functions of the sources of those names, qualified, members, declarations; comments
        // and literals.
        {"RecordFile::read(p, n, &why);\nFolderHandle::open(p, true);\nport.write(b, n);\nm_file->open(mode);\n"
         "QByteArray poll(int keypad);\nbool SerialPort::read(QByteArray &into);\nTransferFrames::poll(k, n, id);\n"
         "const Frame &poll(int keypad) const;\nstatic Reply *poll(int keypad);",
         {}},
        {"read(fd, b, n);\nopen(p, O_RDONLY);\nwrite(b, n);", {}},
        {"// ::fsync(fd) is made again\n/* ::openat(d, n, 0); */\nlog(\"::rename(a, b)\");", {}},
        // A name that only begins like one.
        {"::fstatfs_x(fd);\nmy_fsync(fd);\nfsyncAll(folder);\nstatx_of(x);", {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(found(row.code), row.found) << row.code.toStdString();
}

TEST(BareSystemCalls, TheFilesAndLinesOfTheCallsBelowAFolderAreNamed)
{
    FakeSources tree;
    tree.write("src/platform/Disk.cpp", "#include <unistd.h>\n\nvoid f(int fd)\n{\n    ::fsync(fd);\n}\n");
    tree.write("src/core/Store.h", "inline int g(int fd) { return Uninterrupted::call([&] { return ::fsync(fd); }); }\n");
    tree.write("src/core/Notes.txt", "::fsync(fd);\n");
    tree.write("tools/Other.cpp", "::fsync(fd);\n");
    QStringList out;
    for (const BareSystemCalls::Call &c : BareSystemCalls::below(tree.dir(), QStringLiteral("src")))
        out << BareSystemCalls::describe(c);
    EXPECT_EQ(out, QStringList{"src/platform/Disk.cpp:5: ::fsync"});
}
