/*
 * Checks which kernel driver each receiver model needs and how that driver's presence is judged.
 * The checks run against a temporary folder set as the sysfs and module roots. SetUp makes both
 * roots empty, so every case starts with no driver on the bus, loaded, installed or built in.
 */
#include "platform/serial/UsbSerialDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class UsbSerialDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(dir.path() + "/sys");
        QDir().mkpath(dir.path() + "/modules");
        UsbSerialDriver::setRootsForTesting(dir.path() + "/sys", dir.path() + "/modules");
    }
    // Clears the roots this fixture set before dir and the folders under it are removed.
    void TearDown() override { UsbSerialDriver::setRootsForTesting({}, {}); }
    void write(const QString &rel, const QByteArray &bytes)
    {
        QFile f(dir.path() + rel);
        // A fatal assertion here returns from write only, and the test goes on after the failure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(UsbSerialDriverTest, ModelsNeedTheirBridgeDriver)
{
    EXPECT_EQ(UsbSerialDriver::driverForDeviceType(1), "cp210x");
    for (int t : {2, 3, 4})
        EXPECT_EQ(UsbSerialDriver::driverForDeviceType(t), "ftdi_sio");
    // Type 0 needs no driver, and the empty name counts as present, so such a model is never
    // reported as missing. With both roots empty, cp210x is absent.
    EXPECT_EQ(UsbSerialDriver::driverForDeviceType(0), "");
    EXPECT_TRUE(UsbSerialDriver::isDriverPresent(""));
    EXPECT_FALSE(UsbSerialDriver::isDriverPresent("cp210x"));
}

TEST_F(UsbSerialDriverTest, FoundOnTheBusLoadedInstalledOrBuiltIn)
{
    QDir().mkpath(dir.path() + "/sys/bus/usb-serial/drivers/ftdi_sio");
    EXPECT_TRUE(UsbSerialDriver::isDriverPresent("ftdi_sio"));
    // The cp210x_extra entry must not count as cp210x, while the compressed cp210x.ko.xz entry
    // does.
    write("/modules/modules.dep", "kernel/drivers/usb/serial/cp210x_extra.ko: \nkernel/drivers/usb/serial/cp210x.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz\n");
    EXPECT_TRUE(UsbSerialDriver::isDriverPresent("cp210x"));
    write("/modules/modules.dep", "kernel/drivers/usb/serial/cp210x_extra.ko:\n");
    EXPECT_FALSE(UsbSerialDriver::isDriverPresent("cp210x"));
    // A listing in modules.builtin is enough even though modules.dep no longer names the module.
    write("/modules/modules.builtin", "kernel/drivers/usb/serial/cp210x.ko\n");
    EXPECT_TRUE(UsbSerialDriver::isDriverPresent("cp210x"));
}
