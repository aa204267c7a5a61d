#include "RunStandingFixture.h"

#include "support/AnotherClient.h"
#include "ui/run/FreeStyleRun.h"

// A projector plugged in during a run over a deck changes the screen's size: the bar (or the
// button of a hidden one), the strip and the backdrop stand on the screen as it is, whole, and take
// real clicks there, on either family's bar, and again once the screen is back. With another
// program's window in front, the button that brings the bar back brings the keys back too.
class RunOnAChangingScreen : public RunStanding, public ::testing::WithParamInterface<Model>
{
};

TEST_P(RunOnAChangingScreen, UnderAWindowManagerTheRunFollowsTheScreenAndTheKeysComeBackWithTheBar)
{
    const QString family = GetParam() == Model::Dravel ? QStringLiteral("Dravel") : QStringLiteral("Arvel");
    EXPECT_EQ(XvfbRun::run(QStringLiteral("Families/RunOnAChangingScreen.OnX11*/") + family, {QSize(1024, 768), true}), 0);
}

// Run on a private Xvfb by UnderAWindowManagerTheRunFollowsTheScreenAndTheKeysComeBackWithTheBar.
TEST_P(RunOnAChangingScreen, OnX11TheRunStandsOnTheScreenAsItIsAndTheBarBroughtBackTakesTheKeys)
{
    const bool large = GetParam() == Model::Dravel;
    SimReceiver *sim = onX11(2, Windows::Answered, GetParam());
    ASSERT_TRUE(sim);
    SlideShowWindow *show = openTwoQuestionRun("Lesson.pptx");
    ASSERT_TRUE(show && WindowOnScreen::settled(run));
    if (large) {
        logIn(sim, 2);
        sim->login(0x0201, QStringLiteral("NEW1"), QStringLiteral("Ann"));
        ASSERT_TRUE(waitFor([&] { return run->forceLoginController() && WindowOnScreen::settled(run->forceLoginController()); }));
    }
    QWidget *back = run->findChild<QWidget *>(QStringLiteral("Show"));
    QPushButton *backButton = back->findChild<QPushButton *>(QStringLiteral("btnShow"));
    const auto hidden = [&] { return back->isVisible() && run->height() <= 1; };
    const auto shown = [&] { return !back->isVisible() && run->height() > 1; };
    AnotherClient other;
    // What of the run does not stand on the screen as it is now, as the X server has it.
    const auto offScreen = [&] {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QStringList off;
        const auto expect = [&](const QString &what, const QRect &at, bool holds) {
            if (!holds)
                off << what + QStringLiteral(" at ") + QString::fromStdString(where(at));
        };
        const QRect strip = WindowOnScreen::serverFrameOf(run->studentStrip());
        expect(QStringLiteral("strip"), strip, strip.topLeft() == screen.topLeft() && strip.width() == screen.width());
        const QRect backdrop = WindowOnScreen::serverFrameOf(run->backdrop());
        expect(QStringLiteral("backdrop"), backdrop, backdrop == screen);
        // A hidden bar is a line at the screen's foot, or just below it where the window manager keeps it.
        const QRect bar = WindowOnScreen::serverFrameOf(run);
        const int barRoom = std::max(0, screen.bottom() + 1 - bar.top());
        if (ppt->isShowRunning())
            expect(QStringLiteral("show"), show->geometry(), show->geometry() == screen && std::abs(show->reservedMargins().bottom() - barRoom) <= 1);
        expect(QStringLiteral("bar"), bar,
               (back->isVisible() ? bar.top() >= screen.bottom() : bar.bottom() == screen.bottom()) && bar.width() == screen.width());
        if (QWidget *list = run->forceLoginController()) {
            const QRect frame = WindowOnScreen::serverFrameOf(list);
            expect(QStringLiteral("students not in the class"), frame, screen.contains(frame) && frame.right() == screen.right());
        }
        const QRect button = WindowOnScreen::serverFrameOf(back);
        if (back->isVisible())
            expect(QStringLiteral("button"), button, screen.contains(button) && button.topLeft() == Show::place(screen).topLeft());
        for (QPushButton *b : run->findChildren<QPushButton *>())
            if (!back->isVisible() && b->isVisible() && b->window() == run.data())
                expect(b->objectName(), WindowOnScreen::serverRectOf(b), screen.contains(WindowOnScreen::serverRectOf(b)));
        return off.join(QStringLiteral(", ")).toStdString();
    };
    const auto resize = [&](const QSize &size, const char *shot) {
        ASSERT_TRUE(other.resizeScreen(size));
        ASSERT_TRUE(waitFor([&] { return QGuiApplication::primaryScreen()->geometry().size() == size; }));
        std::string off;
        EXPECT_TRUE(waitFor([&] { return (off = offScreen()).empty(); })) << shot << ": " << off;
        WindowOnScreen::shot(QString::fromLatin1(shot));
    };

    // A question runs, the bar shown: on the smaller screen Stop takes a real click.
    ASSERT_TRUE(clickUntil(input(), bar("btnStart"), [&] { return run->bStartFlag(); }));
    resize({800, 600}, "question-running");
    ASSERT_TRUE(clickUntil(input(), bar("btnStop"), [&] { return !run->bStartFlag(); }));
    resize({1024, 768}, "question-stopped-screen-back");

    // The bar hidden, then another program in front: the button stands on each screen, and a
    // real click on it brings the bar back with the keys, the show's while it is on, else the bar's.
    for (const bool showOn : {true, false}) {
        SCOPED_TRACE(showOn ? "the show on" : "the show ended");
        ASSERT_TRUE(clickUntil(input(), bar("btnDownHide"), hidden));
        if (!showOn) {
            ASSERT_TRUE(waitFor([&] { return WindowOnScreen::hasKeys(show); }));
            input().key(InputEventSink::Key::Escape);
            ASSERT_TRUE(waitFor([&] { return !ppt->isShowRunning() && WindowOnScreen::hasKeys(run->windowHandle()); }));
        }
        resize({800, 600}, showOn ? "bar-hidden" : "bar-hidden-show-ended");
        ASSERT_TRUE(waitFor([&] { return other.hasKeys(); })) << "the other program took no keys";
        ASSERT_TRUE(clickUntil(input(), backButton, shown)) << "the button took no click";
        QWindow *front = showOn ? static_cast<QWindow *>(show) : run->windowHandle();
        EXPECT_TRUE(waitFor([&] { return WindowOnScreen::hasKeys(front); })) << "the keys stayed with the other program";
        WindowOnScreen::shot(QStringLiteral("bar-back"));
        resize({1024, 768}, "bar-back-screen-back");
        // Escape reaches the run: it ends the show, or asks whether to leave the run.
        answers.answerAlert(1);
        const qsizetype asked = answers.alerts().size();
        input().key(InputEventSink::Key::Escape);
        EXPECT_TRUE(waitFor([&] { return showOn ? !ppt->isShowRunning() : answers.alerts().size() > asked; }));
        if (showOn) {
            ASSERT_TRUE(clickUntil(input(), bar("btnNext"), [&] { return ppt->isShowRunning(); }));
        }
    }
    answers.answerAlert(0);
    ASSERT_TRUE(clickUntil(input(), bar("btnExit"), [&] { return run.isNull(); }));
}

INSTANTIATE_TEST_SUITE_P(Families, RunOnAChangingScreen, ::testing::Values(Model::Dravel, Model::Arvel),
                         [](const ::testing::TestParamInfo<Model> &info) { return info.param == Model::Dravel ? "Dravel" : "Arvel"; });

// Without a deck the activity window, and a free-style run's strip at the foot of the screen with
// the student strip over it, fit the screen as it is, whole, and fill it again once it is back: a
// laptop's 1366 points wide, a projector's 1024.
TEST_F(RunStanding, UnderAWindowManagerTheActivityWindowFollowsTheScreen)
{
    EXPECT_EQ(XvfbRun::run(QStringLiteral("RunStanding.OnX11TheActivityWindowFitsTheScreen*"), {QSize(1366, 768), true}), 0);
}

// Run on a private Xvfb by UnderAWindowManagerTheActivityWindowFollowsTheScreen.
TEST_F(RunStanding, OnX11TheActivityWindowFitsTheScreenAsItIs)
{
    ASSERT_TRUE(onX11(2));
    const QString file = questionFile({{0, QStringLiteral("B"), 10}});
    AnotherClient other;
    for (const int mode : {Activity::NormalQuiz, Activity::FreeNormalQuiz}) {
        SCOPED_TRACE(ActivityRules::AllActivityMode().value(mode).toStdString());
        ASSERT_TRUE(open(mode, 3, file) && WindowOnScreen::settled(window));
        for (const QSize size : {QSize(1024, 768), QSize(1366, 768)}) {
            ASSERT_TRUE(other.resizeScreen(size));
            ASSERT_TRUE(waitFor([&] { return WindowOnScreen::area().size() == size; }));
            QStringList off;
            const auto fits = [&] {
                off = WindowOnScreen::problems(window);
                if (WindowOnScreen::serverFrameOf(window).width() != size.width())
                    off << QStringLiteral("the window at ") + QString::fromStdString(WindowOnScreen::describe(window));
                if (FreeStyleRun *freeStyle = window->freeStyle(); freeStyle && WindowOnScreen::serverFrameOf(freeStyle->pptStudentLoginView()).width() != size.width())
                    off << QStringLiteral("the strip at ") + QString::fromStdString(WindowOnScreen::describe(freeStyle->pptStudentLoginView()));
                return off.isEmpty();
            };
            EXPECT_TRUE(waitFor(fits)) << off.join(QStringLiteral("\n")).toStdString();
            WindowOnScreen::shot(QStringLiteral("activity-window-%1").arg(mode));
        }
        answers.answerAlert(0);
        ASSERT_TRUE(closeBoxLeaves());
    }
}
