#include "support/LogLines.h"

#include "LinkTest.h"
#include "SimKeyPresser.h"

#include "core/keypad/LinkTiming.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

using keypadsim::Model;
using keypadsim::SimReceiver;

namespace {
enum class Keys
{
    None,
    Pressing, // its keypads press keys from before the start, its model in use
    Held,     // keys pressed before the start wait in its USB bridge, nobody presses now
};
} // namespace

// A receiver answers its probe at once, but a busy computer hands the answer over later: the
// kernel's work that moves the bytes waits for the processor like everything else. With the
// program's own probe waits such an answer still finds the receiver, of either family (the large
// family's after the small family's probe went unanswered). Under the tests' short small-family
// wait, an answer later than it still does: the large family's within its own wait, the small
// family's, heard among the large family's wait, once the port is probed again, before the
// receiver counts as plugged in. A receiver held up on its own side answers every question after
// the program's answer time: the port stays silent to it, or its answer comes among the other
// family's question or at the next open, and it is asked again, listened to longer. Whether the
// port was silent is the link's to judge by the time it was given the processor: a busy computer
// takes such an answer for one on time, so the log's silence is not looked at then. With the
// link's own timings, settle pause or none, one that answers up to a second late is taken up
// before the link stops looking, as a start waits for it: also while its keypads press keys, or
// with the keys a class pressed before the start kept in its USB bridge (no model in use yet).
TEST_F(LinkTest, AProbeAnswerHandedOverLateByABusyComputerStillFindsTheReceiver)
{
    LinkTiming programs = LinkTiming::fast();
    programs.probeWaitMs = LinkTiming().probeWaitMs;
    programs.largeFamilyProbeWaitMs = LinkTiming().largeFamilyProbeWaitMs;
    LinkTiming answerTime = programs;
    answerTime.answerDueMs = LinkTiming().answerDueMs;
    const LinkTiming tests = LinkTiming::fast();
    LinkTiming links;
    links.settleMs = 0;
    const struct
    {
        const char *name;
        LinkTiming timing;
        int lateMs;
        bool always = false; // every answer late, else only the first
        bool silenceTold = true; // whether the log's "no answer from" is checked
        Keys keys = Keys::None;
    } timings[] = {{"the program's waits", programs, 150},
                   {"the tests' waits", tests, tests.probeWaitMs + 150},
                   {"the program's answer time, every answer late", answerTime, 150, true, false},
                   {"the link's timings, every answer 70 ms late", links, 70, true, false},
                   {"the link's timings, every answer 600 ms late", links, 600, true, false},
                   {"the link's timings, every answer a second late", links, 1000, true, false},
                   {"the link's timings and settle pause, every answer 900 ms late", LinkTiming(), 900, true, false},
                   {"the link's timings and settle pause, every answer 600 ms late, keys pressed", LinkTiming(), 600, true, false, Keys::Pressing},
                   {"the link's timings and settle pause, every answer a second late, keys pressed", LinkTiming(), 1000, true, false, Keys::Pressing},
                   {"the link's timings and settle pause, every answer 300 ms late, keys held", LinkTiming(), 300, true, false, Keys::Held},
                   {"the link's timings and settle pause, every answer a second late, keys held", LinkTiming(), 1000, true, false, Keys::Held}};
    const struct
    {
        Model model;
        quint8 probe; // the command its probe begins with
        int type;
    } cases[] = {{Model::Arvel, 0x5E, 1}, {Model::Dravel, 0xF0, 3}};
    for (const auto &t : timings) {
        SCOPED_TRACE(t.name);
        LinkTiming::setCurrent(t.timing);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.type);
            LogLines log;
            SimReceiver::Options o;
            o.replyDelayMs = t.always ? t.lateMs : 0;
            SimReceiver *sim = makeReceiver(c.model, o);
            ASSERT_NE(sim, nullptr);
            if (!t.always) {
                // The computer was busy as the first answer came.
                const SimReceiver::CommandHandler answer = sim->commandHandler(c.probe);
                auto first = std::make_shared<std::atomic_bool>(true);
                const int lateMs = t.lateMs;
                sim->setCommandHandler(c.probe, [answer, first, lateMs](SimReceiver &r, const QByteArray &frame) {
                    if (first->exchange(false))
                        QThread::msleep(ulong(lateMs));
                    answer(r, frame);
                });
            }
            std::optional<keypadsim::SimKeyPresser> pressing;
            ctrl()->setCurDeviceType(t.keys == Keys::Pressing ? c.type : -1);
            if (t.keys != Keys::None)
                sim->addKeypads(1, 20);
            if (t.keys == Keys::Pressing) {
                pressing.emplace(*sim, 20, 250);
                ASSERT_TRUE(waitFor([&] { return pressing->presses() >= 4; }));
            }
            for (int id = 1; t.keys == Keys::Held && id <= 20; ++id)
                sim->answer(id, QStringLiteral("A"));
            // Until the late answer is taken up the link is still looking: a start says no receiver
            // was found only once it is not.
            ctrl()->scanPorts({sim->portPath()});
            ASSERT_TRUE(waitFor([&] { return app()->getBHaveDevice() || !ctrl()->isBusy(); }));
            EXPECT_TRUE(app()->getBHaveDevice() || ctrl()->stillLooking());
            ASSERT_TRUE(probe(sim));
            EXPECT_FALSE(ctrl()->stillLooking());
            ASSERT_TRUE(app()->currentDevice());
            EXPECT_EQ(app()->currentDevice()->bsdPath(), sim->portPath()) << qPrintable(log.lines().join('\n'));
            EXPECT_EQ(app()->currentDeviceType(), c.type);
            // Its keypads' frames come through it only: it is no port that sends what is no answer,
            // asked again seconds later, past the time a start waits for it.
            const QStringList noAnswer = log.containing(QStringLiteral("no answer among what %1 sends").arg(sim->portPath()));
            EXPECT_TRUE(t.keys == Keys::None || noAnswer.isEmpty()) << qPrintable(noAnswer.join('\n'));
            const QString silent = QStringLiteral("no answer from %1: it is probed again in").arg(sim->portPath());
            if (t.silenceTold) {
                EXPECT_EQ(log.containing(silent).isEmpty(), !t.always);
            }
        }
    }
    EXPECT_EQ(ctrl()->deviceCount(), 2 * int(std::size(timings)));
}
