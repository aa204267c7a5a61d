/*
 * Thin wrappers that build the main window's frames by handing their arguments to FrameBuilder and
 * ActivityFrames, narrowing ints to the single bytes those frames carry.
 */
#include "MainWindowFrames.h"

#include "core/base/ActivityCodes.h"
#include "core/engine/ActivityFrames.h"
#include "core/keypad/FrameBuilder.h"
#include "platform/base/Log.h"

// The main window's frames are built as the activities' are: same check byte, name rule and
// length limit.

unsigned char MainWindowFrames::getCRC(const unsigned char *bytes, int length, bool *ok)
{
    // A null buffer is refused before any view is made: it is logged, ok is set false and 0 is
    // returned.
    if (!bytes) {
        PollixLog(QStringLiteral("Error data or length."));
        if (ok)
            *ok = false;
        return 0;
    }
    // Wrapped without copying; a negative length gives an empty view.
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qMax(0, length));
    return FrameBuilder::getCRC(view, length, ok);
}

int MainWindowFrames::actModeTransToDeviceMode(int activityNo)
{
    // The activity number alone picks the mode; both further arguments are passed as 0.
    return ActivityFrames::teacherMode(activityNo, 0, 0);
}

QByteArray MainWindowFrames::nameBytes(const QString &name)
{
    return FrameBuilder::nameBytes(name);
}

QByteArray MainWindowFrames::studentLogoutClass()
{
    return ActivityFrames::studentLogoutClass();
}

QByteArray MainWindowFrames::wrongState(int state)
{
    // Only the low byte of state is sent, so 0x105 goes out as 0x05.
    return FrameBuilder::shortFrame(0xF3, 0x00, 0xEF, uint8_t(state & 0xFF));
}

// corvel picks the Corvel family, otherwise Dravel; only the low byte of teacherID is kept, so 300
// becomes 44.
QByteArray MainWindowFrames::quizMsgToTeacher(const QString &className, const QString &teacherName, int mode,
                                              int studentCount, int teacherID, bool corvel)
{
    // Before a run nobody is logged in: the count is 0. No Brevel tail here.
    return ActivityFrames::quizMsgToTeacher(corvel ? DeviceType::Corvel : DeviceType::Dravel, {0x00, 0xEF}, className, teacherName, mode, studentCount,
                                            0, uint8_t(teacherID & 0xFF));
}

QByteArray MainWindowFrames::classMsgToDevice(int deviceId, const QString &className, const QString &teacherName,
                                              int studentCount)
{
    return ActivityFrames::classMsg(ActivityFrames::KeypadAddress::word(deviceId), className, teacherName, studentCount);
}
