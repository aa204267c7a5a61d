#pragma once

// The fixture of the tests of the receiver link: a controller watched for its device changes.
#include "support/ReceiverTest.h"

#include "core/keypad/DeviceController.h"
#include "platform/base/NotificationCenter.h"

#include <QObject>

class LinkTest : public ReceiverTest
{
protected:
    void SetUp() override
    {
        ReceiverTest::SetUp();
        observeDeviceChanged();
    }
    void observeDeviceChanged()
    {
        NotificationCenter::defaultCenter()->addObserver(&m_observer, QStringLiteral("DeviceChanged"),
                                                         [this](const Notification &) { ++deviceChanged; });
    }
    DeviceController *ctrl() { return DeviceController::ShareDeviceController(); }

    int deviceChanged = 0;

private:
    QObject m_observer;
};
