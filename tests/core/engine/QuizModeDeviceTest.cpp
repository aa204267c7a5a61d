/*
 * Checks that a Dravel_Vote reports the controller's current device type, and that with no
 * delegate and singletons reset it reports -1 without creating a DeviceController.
 */
#include "EngineFixture.h"

#include "core/engine/Dravel_Vote.h"
#include "core/keypad/DeviceController.h"
#include "platform/base/Singleton.h"

using QuizModeDeviceTest = PollixTest;

TEST_F(QuizModeDeviceTest, AModeTakesTheDelegatesReceiverModelAndNoReceiverWithoutADelegate)
{
    DeviceController::ShareDeviceController()->setCurDeviceType(3);
    EXPECT_EQ(Dravel_Vote().deviceType(), 3);

    Orvenda_AppDelegate::setAppDelegate(nullptr);
    // Resetting the singletons removes the controller, so the last check can tell whether building
    // the mode brought one back.
    SingletonRegistry::resetAll();
    ASSERT_FALSE(DeviceController::exists());
    const Dravel_Vote vote;
    EXPECT_EQ(vote.deviceType(), -1);
    EXPECT_FALSE(DeviceController::exists()) << "a mode made without a delegate started receiver discovery";
}
