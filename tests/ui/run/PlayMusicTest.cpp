/*
 * Runs the reading window PlayMusic against a FakeSpeech engine that appends each call it gets to
 * the fixture's log, so every test checks behaviour by comparing that log after clicks and slider
 * moves. SetUp installs a factory that builds the fake, or nothing when withEngine is false, and
 * keeps a raw pointer to it in `fake`. SetUp also answers the GetReadContent notification by
 * pushing `text` into the asking window and counting the ask. The factory reads withEngine and
 * voices when it builds an engine, so the tests set those fields before they build a window. Two
 * further tests check the installed Qt engine's rate mapping and that RushInfoShowController ends
 * the event loop it was given.
 */
#include "support/PollixTest.h"
#include "support/Unavailable.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/NotificationNames.h"
#include "platform/desktop/QtSpeechSynthesizer.h"
#include "platform/desktop/SpeechSynthesizer.h"
#include "ui/run/PlayMusic.h"
#include "ui/run/RunTimer.h"
#include "ui/run/RushInfoShowController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextToSpeech>
#include <QTimer>

namespace {

// An engine that records what it is told and finishes when the test says so.
class FakeSpeech : public SpeechSynthesizer
{
public:
    // The log belongs to the fixture and outlives every fake; voiceCount decides both the names
    // listed and which indices setVoice honours.
    explicit FakeSpeech(QStringList *log, int voiceCount) : m_log(log), m_voiceCount(voiceCount) {}
    QString engineName() const override { return QStringLiteral("fake"); }
    // Names run voice0 to voice(N-1), which is why a radio button's label can be checked against
    // "voice2".
    QStringList voices() const override
    {
        QStringList v;
        for (int i = 0; i < m_voiceCount; ++i)
            v << QStringLiteral("voice%1").arg(i);
        return v;
    }
    // An index outside 0..voiceCount-1 is logged as "voice default". For example, with 2 voices,
    // index 2 gives "voice default" and index 0 gives "voice 0".
    void setVoice(int index) override
    {
        *m_log << (index >= 0 && index < m_voiceCount ? QStringLiteral("voice %1").arg(index) : QStringLiteral("voice default"));
    }
    // The rate is stored as well as logged, so rate() reports back whatever the window last set.
    void setRate(double wpm) override
    {
        m_rate = wpm;
        *m_log << QStringLiteral("rate %1").arg(wpm);
    }
    double rate() const override { return m_rate; }
    void say(const QString &text) override { *m_log << QStringLiteral("say %1").arg(text); }
    void pause() override { *m_log << QStringLiteral("pause"); }
    void resume() override { *m_log << QStringLiteral("resume"); }
    void stop() override { *m_log << QStringLiteral("stop"); }
    // The test calls these to stand in for the engine reaching the end of the text or breaking;
    // the signals are emitted synchronously, so the window's state can be checked on the next
    // line.
    void finish() { emit finishedSpeaking(); }
    void fail() { emit failed(QStringLiteral("no sound device")); }

private:
    QStringList *m_log;
    int m_voiceCount;
    // This starting rate of 180 is what puts the speed slider at 0 when the window opens.
    double m_rate = 180;
};

class PlayMusicTest : public PollixTest
{
protected:
    void SetUp() override
    {
        PollixTest::SetUp();
        // With the manual clock, the pause taken after a speed change ends on the next
        // processEvents instead of after real time.
        RunTimer::setManualClock(true);
        SpeechSynthesizer::setFactory([this]() -> std::unique_ptr<SpeechSynthesizer> {
            if (!withEngine)
                return nullptr;
            auto s = std::make_unique<FakeSpeech>(&log, voices);
            // The window owns the engine, so `fake` is valid only while the last window built is
            // alive; a second window repoints it.
            fake = s.get();
            return s;
        });
        // The window asks for its text before it speaks, as the activity window answers.
        NotificationCenter::defaultCenter()->addObserver(&m_owner, Notify::GetReadContent, [this](const Notification &n) {
            ++asked;
            QMetaObject::invokeMethod(n.object, "setStrContent", Qt::DirectConnection, Q_ARG(QString, text));
        });
    }
    void TearDown() override
    {
        // Clearing the factory and the manual clock keeps later tests from getting this fixture's
        // fake or its clock.
        SpeechSynthesizer::setFactory({});
        RunTimer::setManualClock(false);
        PollixTest::TearDown();
    }
    // The button's "imageName" property is the only sign of which icon it shows, so the play/pause
    // state is read from there.
    QString icon(const PlayMusic &w) const { return w.btnRead->property("imageName").toString(); }

    QStringList log;
    FakeSpeech *fake = nullptr;
    bool withEngine = true;
    int voices = 5;
    int asked = 0;
    QString text = QStringLiteral("Two plus two?");
    QObject m_owner;
};

} // namespace

TEST_F(PlayMusicTest, ReadPauseResumeAndStop)
{
    PlayMusic w;
    log.clear();
    w.btnRead->click();
    // asked counts GetReadContent notifications; one click has asked once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("say Two plus two?")});
    EXPECT_EQ(w.nSpeedState(), 1);
    EXPECT_EQ(icon(w), QStringLiteral("playmusic_pause.png"));
    EXPECT_FALSE(w.roleFirst->isEnabled()) << "the voice is chosen before reading";
    // Again: paused at a word; a third time: on from there, with fresh text asked for each time.
    w.btnRead->click();
    EXPECT_EQ(log.last(), QStringLiteral("pause"));
    EXPECT_EQ(w.nSpeedState(), 2);
    EXPECT_EQ(icon(w), QStringLiteral("playmusic_start.png"));
    w.btnRead->click();
    EXPECT_EQ(log.last(), QStringLiteral("resume"));
    EXPECT_EQ(w.nSpeedState(), 1);
    // Read, pause and resume each asked again: three clicks, three asks.
    EXPECT_EQ(asked, 3);
    // The end of the text brings the window back to idle.
    fake->finish();
    EXPECT_EQ(w.nSpeedState(), 0);
    EXPECT_EQ(icon(w), QStringLiteral("playmusic_start.png"));
    EXPECT_TRUE(w.roleFirst->isEnabled());
    w.btnRead->click();
    w.btnStop->click();
    EXPECT_EQ(log.last(), QStringLiteral("stop"));
    EXPECT_EQ(w.nSpeedState(), 0);
}

TEST_F(PlayMusicTest, SpeedChangesWhileSpeakingPauseThenGoOn)
{
    PlayMusic w;
    // The expected rates below fit 180 + 0.4 × slider value: 50 gives 200 and -100 gives 140.
    EXPECT_EQ(w.slideSpeed->value(), 0) << "180 words a minute sits in the middle";
    w.btnRead->click();
    log.clear();
    w.slideSpeed->setValue(50);
    // While speaking, a speed change sets the rate and then pauses, in that order.
    EXPECT_EQ(log, (QStringList{QStringLiteral("rate 200"), QStringLiteral("pause")}));
    QCoreApplication::processEvents(); // the pause is over at once on the test clock
    EXPECT_EQ(log.last(), QStringLiteral("resume"));
    // While paused, a change only sets the speed.
    w.btnRead->click();
    log.clear();
    // The earlier click paused the reading, so here only the rate is logged and the state stays at
    // 2.
    w.slideSpeed->setValue(-100);
    QCoreApplication::processEvents(); // the pause is over at once on the test clock
    EXPECT_EQ(log, QStringList{QStringLiteral("rate 140")});
    EXPECT_EQ(w.nSpeedState(), 2);
}

TEST_F(PlayMusicTest, VoicesTheEngineLacksFallBackToItsDefault)
{
    voices = 2;
    PlayMusic w;
    log.clear();
    // roleFirst asks for voice index 2, which a two-voice engine does not have.
    w.roleFirst->setChecked(true);
    EXPECT_EQ(log, QStringList{QStringLiteral("voice default")}) << "there is no third voice";
    w.roleSecond->setChecked(true);
    // roleSecond asks for index 0.
    EXPECT_EQ(log.last(), QStringLiteral("voice 0"));
    voices = 5;
    PlayMusic five;
    log.clear();
    five.roleFirst->setChecked(true);
    EXPECT_EQ(log, QStringList{QStringLiteral("voice 2")});
    EXPECT_EQ(five.roleFirst->text(), QStringLiteral("voice2"));
}

TEST_F(PlayMusicTest, NoEngineIsSaidAndAFailedEngineLeavesTheWindowIdle)
{
    withEngine = false;
    PlayMusic none;
    // With no engine, the reading controls are disabled and the status line says why.
    EXPECT_FALSE(none.btnRead->isEnabled());
    EXPECT_FALSE(none.slideSpeed->isEnabled());
    EXPECT_TRUE(none.txtStatus->text().contains(QStringLiteral("No speech engine")));

    withEngine = true;
    PlayMusic w;
    w.show();
    QCoreApplication::processEvents();
    const QRect readAt = w.btnRead->geometry();
    w.btnRead->click();
    // A failure during reading returns the window to idle and shows the engine's message.
    fake->fail();
    EXPECT_EQ(w.nSpeedState(), 0);
    EXPECT_EQ(icon(w), QStringLiteral("playmusic_start.png"));
    EXPECT_TRUE(w.txtStatus->text().contains(QStringLiteral("no sound device")));
    // The longer message takes the room kept for it: the buttons stay where they were.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.btnRead->geometry(), readAt);
    // Closing drops the text and stops nothing that is not speaking.
    w.btnRead->click();
    log.clear();
    w.close();
    EXPECT_EQ(log, QStringList{QStringLiteral("stop")});
    EXPECT_TRUE(w.strReadContent().isEmpty());
}

TEST(SpeechEngine, TheInstalledEngineListsItsVoices)
{
    // Skips rather than fails on machines with no Qt speech engine.
    if (QTextToSpeech::availableEngines().isEmpty())
        POLLIX_SKIP_UNAVAILABLE() << "no speech engine installed";
    auto speech = QtSpeechSynthesizer::createFirstWorking();
    ASSERT_TRUE(speech) << "an engine is installed but none works";
    EXPECT_FALSE(speech->voices().isEmpty());
    // The engine's -1..1 scale puts 180 wpm at 0, 100 at -1 and 400 at 1, so the two halves span
    // 80 and 220 wpm.
    EXPECT_DOUBLE_EQ(QtSpeechSynthesizer::engineRate(180), 0.0);
    EXPECT_DOUBLE_EQ(QtSpeechSynthesizer::engineRate(100), -1.0);
    EXPECT_DOUBLE_EQ(QtSpeechSynthesizer::engineRate(400), 1.0);
}

TEST(RushWinnerBox, ClosingTheBoxEndsTheModalSessionItRunsIn)
{
    RushInfoShowController box;
    box.setStrStudentID(QStringLiteral("S004"));
    box.setStrStudentName(QStringLiteral("Bo Chen"));
    QEventLoop session;
    box.setModalsession(&session);
    box.showWindow();
    // closeWindow is queued so that it runs only once session.exec() has started.
    QTimer::singleShot(0, &box, [&] { box.closeWindow(); });
    QTimer guard;
    guard.setSingleShot(true);
    // The guard exits with 1 after five seconds, so a box that never ends the loop fails the test
    // instead of hanging it.
    QObject::connect(&guard, &QTimer::timeout, &session, [&] { session.exit(1); });
    guard.start(5000);
    // Code 0 means the box's close ended the loop.
    EXPECT_EQ(session.exec(), 0) << "the session ended with the box, not by the guard";
    EXPECT_EQ(box.modalsession(), nullptr);
    EXPECT_EQ(box.textfieldStudentID->text(), QStringLiteral("S004"));
}
