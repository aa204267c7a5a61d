// The one rule of waiting: a step that lasts longer than a moment shows the progress window
// (what it does, and how far it is where it tells), and a quicker one none that would flash.
#include "support/PollixTest.h"
#include "support/ProgressWindows.h"
#include "ui/controls/ProgressControl.h"

#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
class ProgressControlTest : public PollixTest
{
};

// Until the window is seen (or far past any machine's wait), as a step that takes long does.
bool lastsUntilShown(const ProgressWindows &windows)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (windows.shown() > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
} // namespace

TEST_F(ProgressControlTest, OnlyAStepThatLastsShowsItsWindowSayingWhatItDoesAndHowFar)
{
    struct Case
    {
        const char *step;
        bool lasts;
        int told; // steps told of 7 before the wait; 0 for none
        const char *said;
    };
    const Case cases[] = {
        {"a quick step", false, 3, ""},
        {"a long wait that tells no steps", true, 0, "Pollix is busy. | "},
        {"a long step that tells its steps", true, 3, "Pollix is busy. | 3 of 7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        ProgressWindows windows(false);
        QWidget parent;
        parent.show();
        bool lasted = false;
        const bool result = ProgressControl::runWithProgress(
            &parent,
            [&](const ProgressControl::Progress &progress) {
                if (c.told)
                    progress(c.told, 7);
                lasted = c.lasts && lastsUntilShown(windows);
                return true;
            },
            QStringLiteral("Pollix is busy."));
        EXPECT_TRUE(result);
        EXPECT_EQ(lasted, c.lasts);
        EXPECT_EQ(windows.said(), c.said);
        EXPECT_TRUE(parent.isEnabled()) << "the window it stood over takes input again";
    }
}
