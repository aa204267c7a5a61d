/*
 * Sets a serial port's input and output speed to an arbitrary baud through the termios2 ioctls and
 * reads back its output speed, with each ioctl wrapped in Uninterrupted::call.
 */
#include "SerialSpeed.h"
#include "platform/base/Uninterrupted.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

int setSerialSpeedTermios2(int fd, int baud)
{
    struct termios2 tio {};
    if (Uninterrupted::call([&] { return ioctl(fd, TCGETS2, &tio); }) != 0)
        return errno;
    // Putting BOTHER in place of the baud code, for output and (shifted by IBSHIFT) for input,
    // makes the driver take c_ospeed and c_ispeed as literal rates, so both directions get baud.
    tio.c_cflag &= ~CBAUD;
    tio.c_cflag |= BOTHER;
    tio.c_cflag &= ~(CBAUD << IBSHIFT);
    tio.c_cflag |= BOTHER << IBSHIFT;
    tio.c_ispeed = unsigned(baud);
    tio.c_ospeed = unsigned(baud);
    if (Uninterrupted::call([&] { return ioctl(fd, TCSETS2, &tio); }) != 0)
        return errno;
    return 0;
}

int serialSpeedTermios2(int fd)
{
    struct termios2 tio {};
    if (Uninterrupted::call([&] { return ioctl(fd, TCGETS2, &tio); }) != 0)
        return -1;
    return int(tio.c_ospeed);
}
