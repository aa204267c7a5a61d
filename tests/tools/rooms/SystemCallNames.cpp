/*
 * Keeps the lists of system-call names that the room checks look for, and maps a symbol named in
 * an object back to one of them. all() is disk() with device, wait, socket and queue calls added,
 * plus syscall itself; known() is all() turned into a set, built once for lookups. callOf strips
 * the C library's prefixes and suffixes for checked buffers, large files and older stat forms,
 * then answers only with a name in known(). shared() marks the names that ordinary functions also
 * use.
 */
#include "SystemCallNames.h"

#include <QHash>
#include <QSet>

namespace {

// Built on first use from all(), so it holds every name all() lists. callOf relies on it for each
// answer.
const QSet<QString> &known()
{
    static const QSet<QString> names = [] {
        const QStringList all = SystemCallNames::all();
        return QSet<QString>(all.cbegin(), all.cend());
    }();
    return names;
}

} // namespace

namespace SystemCallNames {

const QStringList &disk()
{
    static const QStringList names{
        // Opening, reading and writing.
        "open", "openat", "openat2", "creat", "read", "pread", "readv", "preadv", "preadv2", "write", "pwrite", "writev",
        "pwritev", "pwritev2", "sendfile", "copy_file_range", "splice", "lseek",
        // Syncing.
        "fsync", "fdatasync", "syncfs", "sync_file_range",
        // Looks at a file, a folder or a disk.
        "stat", "fstat", "lstat", "fstatat", "statx", "statfs", "fstatfs", "statvfs", "fstatvfs", "access", "faccessat",
        "readlink", "readlinkat", "opendir", "fdopendir", "readdir", "scandir", "scandirat", "getdents64", "ftw", "nftw",
        // Changes.
        "rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat", "remove", "mkdir", "mkdirat", "rmdir",
        "symlink", "symlinkat", "mknod", "mknodat", "mkfifo", "mkfifoat", "truncate", "ftruncate", "fallocate",
        "posix_fallocate", "chmod", "fchmod", "fchmodat", "chown", "fchown", "fchownat", "lchown", "utime", "utimes",
        "futimes", "lutimes", "futimens", "utimensat", "mkstemp", "mkostemp", "mkstemps", "mkdtemp",
        // Descriptors and locks.
        "dup", "dup2", "dup3", "fcntl", "flock", "lockf"};
    return names;
}

const QStringList &all()
{
    // Starts from disk(), so every disk call is also in all(). The two lists are static, so the
    // references they hand out stay valid.
    static const QStringList names = disk() + QStringList{
        // Devices.
        "ioctl", "tcgetattr", "tcsetattr", "tcdrain", "tcflush", "tcflow", "tcsendbreak",
        // Waits.
        "poll", "ppoll", "select", "pselect", "epoll_wait", "epoll_pwait", "wait", "waitpid", "waitid", "wait3", "wait4",
        "nanosleep", "clock_nanosleep", "usleep", "pause", "sigsuspend", "sigwaitinfo", "sigtimedwait", "sem_wait",
        "sem_timedwait", "getrandom",
        // Sockets and queues.
        "accept", "accept4", "connect", "recv", "recvfrom", "recvmsg", "recvmmsg", "send", "sendto", "sendmsg", "mq_receive",
        "mq_send",
        // Any of them by its number.
        "syscall"};
    return names;
}

bool shared(const QString &name)
{
    // A plain set lookup. It is not tied to all(), so a name may be marked as shared without being
    // listed.
    static const QSet<QString> names{"open", "read", "write", "stat", "rename", "link", "unlink", "remove", "mkdir", "rmdir",
                                     "dup", "access", "readlink", "lseek", "poll", "wait", "select", "pause", "accept",
                                     "connect", "send"};
    return names.contains(name);
}

QString callOf(const QString &symbol)
{
    // The C library's names before it had a stat() of its own.
    static const QHash<QString, QString> older{{"xstat", "stat"},         {"fxstat", "fstat"}, {"lxstat", "lstat"},
                                               {"fxstatat", "fstatat"},   {"xmknod", "mknod"}, {"xmknodat", "mknodat"}};
    QString name = symbol;
    // Only four "__" forms go on: "__read_chk" becomes "read", "__open_2" becomes "open", and
    // "__xstat" and "__xstat64" become older names. Any other double-underscore symbol, "__open"
    // included, gives an empty answer.
    if (name.startsWith(QLatin1String("__"))) {
        name = name.mid(2);
        if (name.endsWith(QLatin1String("_chk")))
            name.chop(4);
        else if (name.endsWith(QLatin1String("_2")))
            name.chop(2);
        else if (!older.contains(name) && !(name.endsWith(QLatin1String("64")) && older.contains(name.chopped(2))))
            return QString();
    }
    // "64" is dropped only when what is left is known or an older name: "open64" becomes "open".
    // "getdents64", whose stem is not listed, stays as it is and is found under its own name.
    if (name.endsWith(QLatin1String("64")) && (known().contains(name.chopped(2)) || older.contains(name.chopped(2))))
        name.chop(2);
    // Maps an older name to its call ("xstat" to "stat") and leaves every other name as it is.
    // "__xstat64" thus ends as "stat".
    name = older.value(name, name);
    return known().contains(name) ? name : QString();
}

} // namespace SystemCallNames
