#include "SerialPort.h"

#include "platform/base/Log.h"
#include "SerialSpeed.h"
#include "platform/base/Uninterrupted.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// The descriptors this process holds in exclusive use, so that the end of the process can give
// the ports up as well (nothing else closes them then).
std::mutex &exclusiveMutex()
{
    static std::mutex m;
    return m;
}

std::vector<int> &exclusiveFds()
{
    static std::vector<int> fds;
    return fds;
}

void holdExclusive(int fd)
{
    static std::once_flag atExit;
    std::lock_guard lock(exclusiveMutex());
    exclusiveFds().push_back(fd);
    // Registered after the list exists, so it runs before the list is destroyed.
    std::call_once(atExit, [] { std::atexit(&SerialPort::releaseAllForExit); });
}

// Exclusive use first, then the descriptor: a hung-up port refuses the ioctl, which is fine, as
// its terminal goes with it.
void letGo(int fd)
{
    {
        std::lock_guard lock(exclusiveMutex());
        auto &fds = exclusiveFds();
        fds.erase(std::remove(fds.begin(), fds.end(), fd), fds.end());
    }
    Uninterrupted::call([&] { return ioctl(fd, TIOCNXCL); });
    ::close(fd);
}

// Every byte or false, with errno saying why.
bool writeWhole(int fd, const char *bytes, int size)
{
    // Output queue full: wait until the line takes more, but never forever: a second in all
    // without a byte taken ends it, whatever the driver says of its readiness meanwhile.
    constexpr int kMostStallMs = 1000;
    QDeadlineTimer stalled(kMostStallMs);
    int done = 0;
    while (done < size) {
        const ssize_t n = Uninterrupted::call([&] { return ::write(fd, bytes + done, size_t(size - done)); });
        if (n > 0) {
            done += int(n);
            stalled.setRemainingTime(kMostStallMs);
            continue;
        }
        if (n < 0 && errno == EAGAIN && !stalled.hasExpired()) {
            struct pollfd pfd {fd, POLLOUT, 0};
            const int ready = Uninterrupted::call([&] { return poll(&pfd, 1, int(stalled.remainingTime())); });
            if (ready > 0 && !(pfd.revents & (POLLERR | POLLHUP)))
                continue;
            if (ready == 0)
                errno = EAGAIN;
        }
        return false;
    }
    return true;
}

// What is waiting, without blocking: -1 error, else the count.
// Whether the line reports a hang-up (or the descriptor is no longer good).
bool hungUp(int fd)
{
    struct pollfd pfd {fd, POLLIN, 0};
    return Uninterrupted::call([&] { return poll(&pfd, 1, 0); }) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL));
}

int readWaiting(int fd, char *buffer, int maxBytes)
{
    const ssize_t n = Uninterrupted::call([&] { return ::read(fd, buffer, size_t(maxBytes)); });
    if (n >= 0)
        return int(n);
    return errno == EAGAIN ? 0 : -1;
}

speed_t standardSpeed(int baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
    }
}

} // namespace

SerialPort::~SerialPort()
{
    close();
}

void SerialPort::releaseAllForExit()
{
    std::lock_guard lock(exclusiveMutex());
    for (int fd : exclusiveFds())
        Uninterrupted::call([&] { return ioctl(fd, TIOCNXCL); });
    exclusiveFds().clear();
}

QString SerialPort::accessGroup(const QString &path)
{
    struct stat info {};
    const mode_t groupReadsAndWrites = S_IRGRP | S_IWGRP;
    if (Uninterrupted::call([&] { return ::stat(path.toLocal8Bit().constData(), &info); }) == 0 && info.st_gid != 0 &&
        (info.st_mode & groupReadsAndWrites) == groupReadsAndWrites) {
        if (const struct group *g = ::getgrgid(info.st_gid))
            return QString::fromLocal8Bit(g->gr_name);
    }
    return QStringLiteral("dialout");
}

bool SerialPort::open(const QString &path, int baud)
{
    close();
    QElapsedTimer clock;
    clock.start();
    const QByteArray p = path.toLocal8Bit();
    auto refuse = [&](int err) {
        const QString why = QString::fromLocal8Bit(strerror(err));
        if (err == EBUSY) {
            m_openError = OpenError::InUse;
            m_lastError = QStringLiteral("%1 is in use by another program").arg(path);
        } else if (err == EACCES || err == EPERM) {
            m_openError = OpenError::NoPermission;
            m_lastError = QStringLiteral("%1 may not be opened by this account (%2)").arg(path, why);
        } else {
            m_openError = OpenError::Other;
            m_lastError = QStringLiteral("%1: %2").arg(path, why);
        }
        PollixLog(QStringLiteral("open failed."));
        PollixLog(m_lastError);
        return false;
    };
    int fd = Uninterrupted::call([&] { return ::open(p.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0)
        return refuse(errno);
    auto fail = [&](const char *what) {
        m_openError = OpenError::Setup;
        m_lastError = QStringLiteral("%1: %2: %3").arg(path, QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        PollixLog(m_lastError);
        letGo(fd);
        return false;
    };
    // Root may open a port that another program holds exclusively; it must not share it either.
    int heldElsewhere = 0;
    if (Uninterrupted::call([&] { return ioctl(fd, TIOCGEXCL, &heldElsewhere); }) == 0 && heldElsewhere) {
        ::close(fd);
        return refuse(EBUSY);
    }
    holdExclusive(fd);
    if (Uninterrupted::call([&] { return ioctl(fd, TIOCEXCL); }) != 0)
        return fail("TIOCEXCL");
    // Reads stay non-blocking: the link reads only when the port is readable, and a read must never
    // hold the GUI thread.
    struct termios attrs {};
    if (Uninterrupted::call([&] { return tcgetattr(fd, &attrs); }) != 0)
        return fail("tcgetattr");
    cfmakeraw(&attrs);
    attrs.c_cc[VMIN] = 0;
    attrs.c_cc[VTIME] = 0;
    attrs.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    attrs.c_cflag |= CS8 | CLOCAL | CREAD;
    const speed_t std = standardSpeed(baud);
    if (std != 0)
        cfsetspeed(&attrs, std);
    if (Uninterrupted::call([&] { return tcsetattr(fd, TCSANOW, &attrs); }) != 0)
        return fail("tcsetattr");
    if (std == 0) {
        const int err = setSerialSpeedTermios2(fd, baud);
        if (err != 0) {
            errno = err;
            return fail("speed");
        }
    }
    // DTR pulse and modem lines: a pseudo-terminal has none; not fatal.
    int lines = TIOCM_DTR;
    if (Uninterrupted::call([&] { return ioctl(fd, TIOCMBIS, &lines); }) != 0 ||
        Uninterrupted::call([&] { return ioctl(fd, TIOCMBIC, &lines); }) != 0)
        PollixLogf("modem line control refused: %s", strerror(errno));
    lines = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR;
    if (Uninterrupted::call([&] { return ioctl(fd, TIOCMSET, &lines); }) != 0 ||
        Uninterrupted::call([&] { return ioctl(fd, TIOCMGET, &lines); }) != 0)
        PollixLogf("modem line setting refused: %s", strerror(errno));
    // Lowest receive latency the driver offers (the FTDI latency timer follows this flag).
    struct serial_struct serial {};
    if (Uninterrupted::call([&] { return ioctl(fd, TIOCGSERIAL, &serial); }) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        if (Uninterrupted::call([&] { return ioctl(fd, TIOCSSERIAL, &serial); }) != 0)
            PollixLogf("low latency refused: %s", strerror(errno));
    } else {
        PollixLogf("low latency refused: %s", strerror(errno));
    }
    {
        std::lock_guard lock(m_mutex);
        m_fd = fd;
    }
    m_lastError.clear();
    m_openError = OpenError::None;
    PollixLogf("time : %.2f", clock.nsecsElapsed() / 1e9);
    return true;
}

void SerialPort::close()
{
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0) {
        letGo(m_fd);
        m_fd = -1;
    }
}

bool SerialPort::write(const char *bytes, int size)
{
    std::lock_guard lock(m_mutex);
    if (m_fd < 0 || size < 0)
        return false;
    if (writeWhole(m_fd, bytes, size))
        return true;
    m_lastError = QString::fromLocal8Bit(strerror(errno));
    return false;
}

int SerialPort::readSome(char *buffer, int maxBytes)
{
    const int fd = m_fd;
    return fd < 0 ? -1 : readWaiting(fd, buffer, maxBytes);
}

SerialPort::Duplicate::Duplicate(SerialPort &port) : m_port(port)
{
    std::lock_guard lock(port.m_mutex);
    if (port.m_fd >= 0)
        m_fd = Uninterrupted::call([&] { return ::fcntl(port.m_fd, F_DUPFD_CLOEXEC, 0); });
}

SerialPort::Duplicate::~Duplicate()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SerialPort::Duplicate::write(const char *bytes, int size)
{
    std::lock_guard lock(m_port.m_mutex);
    return m_fd >= 0 && size >= 0 && writeWhole(m_fd, bytes, size);
}

SerialPort::Watch::Watch(SerialPort &port) : m_port(port)
{
    m_wakeFd = Uninterrupted::call([] { return ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); });
}

SerialPort::Watch::~Watch()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

int SerialPort::Watch::bytesWaiting() const
{
    int n = 0;
    if (!m_port.isOpen() || Uninterrupted::call([&] { return ::ioctl(m_port.fd(), FIONREAD, &n); }) != 0)
        return -1;
    return n;
}

SerialPort::Watch::Woke SerialPort::Watch::waitReadable()
{
    pollfd fds[2] = {{m_port.fd(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int ready = Uninterrupted::call([&] { return ::poll(fds, 2, -1); });
    if (ready > 0 && (fds[1].revents & POLLIN))
        return Woke::Woken;
    if (ready < 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)))
        return Woke::Gone;
    return Woke::Readable;
}

void SerialPort::Watch::wake()
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = Uninterrupted::call([&] { return ::write(m_wakeFd, &one, sizeof one); });
}

int SerialPort::Duplicate::readSome(char *buffer, int maxBytes)
{
    return m_fd < 0 ? -1 : readWaiting(m_fd, buffer, maxBytes);
}

SerialPort::ReadStatus SerialPort::read(QByteArray &into, int maxBytes)
{
    const int fd = m_fd;
    if (fd < 0)
        return ReadStatus::HangUp;
    char buffer[4096];
    bool any = false;
    int total = 0;
    while (total < maxBytes) {
        const int n = readWaiting(fd, buffer, sizeof buffer);
        if (n < 0) {
            m_lastError = QString::fromLocal8Bit(strerror(errno));
            return any ? ReadStatus::Data : ReadStatus::HangUp;
        }
        if (n == 0)
            break;
        into.append(buffer, n);
        total += n;
        any = true;
    }
    if (any)
        return ReadStatus::Data;
    // Readable but nothing to read: the device has gone if the line reports a hang-up.
    return hungUp(fd) ? ReadStatus::HangUp : ReadStatus::NoData;
}

bool SerialPort::gone(const QString &path) const
{
    const int fd = m_fd;
    if (fd < 0)
        return false;
    if (hungUp(fd))
        return true;
    // The hang-up may reach the port after its path was given to the device plugged in anew: a
    // path that leads nowhere, or to another node than the one open, says as much.
    struct stat open {}, now {};
    if (Uninterrupted::call([&] { return ::fstat(fd, &open); }) != 0)
        return false;
    const QByteArray p = path.toLocal8Bit();
    return Uninterrupted::call([&] { return ::stat(p.constData(), &now); }) != 0 || now.st_dev != open.st_dev ||
           now.st_ino != open.st_ino || now.st_rdev != open.st_rdev;
}

int SerialPort::bytesWaiting() const
{
    int n = 0;
    const int fd = m_fd;
    if (fd < 0 || Uninterrupted::call([&] { return ioctl(fd, FIONREAD, &n); }) != 0)
        return 0;
    return n;
}

bool SerialPort::flush()
{
    const int fd = m_fd;
    return fd >= 0 && Uninterrupted::call([&] { return tcflush(fd, TCIOFLUSH); }) == 0;
}
