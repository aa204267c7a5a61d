/*
 * Maps a receiver model number to the kernel driver its USB bridge needs and decides whether that
 * driver is available. It checks /sys first for a driver registered on the USB-serial bus or
 * loaded as a module, then looks in the modules.dep and modules.builtin lists of the running
 * kernel. Both roots are file-scope state that the testing setter replaces; an empty modules root
 * falls back to /lib/modules/ plus the kernel release.
 */
#include "UsbSerialDriver.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {
QString g_sysRoot = QStringLiteral("/sys");
QString g_modulesRoot;

QString modulesRoot()
{
    return g_modulesRoot.isEmpty() ? QStringLiteral("/lib/modules/") + QSysInfo::kernelVersion() : g_modulesRoot;
}

// modules.dep lines start "kernel/.../name.ko[.xz|.zst]:"; modules.builtin lines are the path.
bool listedIn(const QString &file, const QString &driver)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The match must be followed by the path's end or a '.', so for "ftdi_sio" a path ending
    // "/ftdi_sio.ko.xz" matches and one ending "/ftdi_sio.kobj" does not; the leading slash keeps
    // "my_ftdi_sio.ko" from matching.
    const QByteArray needle = "/" + driver.toUtf8() + ".ko";
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        const qsizetype end = line.indexOf(':');
        // A line with no ':' (a modules.builtin entry) is taken whole, trimmed of its newline.
        const QByteArray path = end >= 0 ? line.left(end) : line.trimmed();
        const qsizetype at = path.lastIndexOf(needle);
        if (at >= 0 && (at + needle.size() == path.size() || path.at(at + needle.size()) == '.'))
            return true;
    }
    return false;
}
} // namespace

namespace UsbSerialDriver {

QString driverForDeviceType(int deviceType)
{
    switch (deviceType) {
    case 1: return QStringLiteral("cp210x");
    case 2:
    case 3:
    case 4: return QStringLiteral("ftdi_sio");
    default: return QString();
    }
}

bool isDriverPresent(const QString &driver)
{
    // An empty name means the model needs no driver, so it counts as present.
    if (driver.isEmpty())
        return true;
    if (QFileInfo::exists(g_sysRoot + QStringLiteral("/bus/usb-serial/drivers/") + driver)
        || QFileInfo::exists(g_sysRoot + QStringLiteral("/module/") + driver))
        return true;
    const QString root = modulesRoot();
    return listedIn(root + QStringLiteral("/modules.dep"), driver) || listedIn(root + QStringLiteral("/modules.builtin"), driver);
}

void setRootsForTesting(const QString &sysRoot, const QString &modulesRoot)
{
    // An empty sysRoot restores the real /sys, while an empty modulesRoot makes modulesRoot() use
    // the running kernel's folder again.
    g_sysRoot = sysRoot.isEmpty() ? QStringLiteral("/sys") : sysRoot;
    g_modulesRoot = modulesRoot;
}

} // namespace UsbSerialDriver
