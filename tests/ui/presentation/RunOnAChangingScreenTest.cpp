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
    AnotherClient other;
    // What of the run does not stand on the screen as it is now, as the X server has it (a hidden
    // bar is a line at the screen's foot, or just below it where the window manager keeps it).
    const auto offScreen = [&] {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect bar = WindowOnScreen::serverFrameOf(run), button = WindowOnScreen::serverFrameOf(back);
        const QRect strip = WindowOnScreen::serverFrameOf(run->studentStrip()), backdrop = WindowOnScreen::serverFrameOf(run->backdrop());
        const QRect list = run->forceLoginController() ? WindowOnScreen::serverFrameOf(run->forceLoginController()) : screen;
        QList<std::pair<QString, QRect>> off;
        for (const auto &[what, at, holds] : QList<std::tuple<QString, QRect, bool>>{
                 {"strip", strip, strip.topLeft() == screen.topLeft() && strip.width() == screen.width()},
                 {"backdrop", backdrop, backdrop == screen},
                 {"show", show->geometry(), !ppt->isShowRunning() || (show->geometry() == screen && std::abs(show->reservedMargins().bottom() - std::max(0, screen.bottom() + 1 - bar.top())) <= 1)},
                 {"bar", bar, (back->isVisible() ? bar.top() >= screen.bottom() : bar.bottom() == screen.bottom()) && bar.width() == screen.width()},
                 {"students not in the class", list, screen.contains(list) && list.right() == screen.right()},
                 {"button", button, !back->isVisible() || (screen.contains(button) && button.topLeft() == Show::place(screen).topLeft())}})
            if (!holds)
                off << std::pair{what, at};
        for (QPushButton *b : run->findChildren<QPushButton *>())
            if (!back->isVisible() && b->isVisible() && b->window() == run.data() && !screen.contains(WindowOnScreen::serverRectOf(b)))
                off << std::pair{b->objectName(), WindowOnScreen::serverRectOf(b)};
        std::string said;
        for (const auto &[what, at] : off)
            said += what.toStdString() + " at " + where(at) + "; ";
        return said;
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
        ASSERT_TRUE(clickUntil(input(), bar("btnDownHide"), [&] { return back->isVisible() && run->height() <= 1; }));
        if (!showOn) {
            ASSERT_TRUE(waitFor([&] { return WindowOnScreen::hasKeys(show); }));
            input().key(InputEventSink::Key::Escape);
            ASSERT_TRUE(waitFor([&] { return !ppt->isShowRunning() && WindowOnScreen::hasKeys(run->windowHandle()); }));
        }
        resize({800, 600}, showOn ? "bar-hidden" : "bar-hidden-show-ended");
        ASSERT_TRUE(waitFor([&] { return other.hasKeys(); })) << "the other program took no keys";
        ASSERT_TRUE(clickUntil(input(), back->findChild<QPushButton *>(QStringLiteral("btnShow")), [&] { return !back->isVisible() && run->height() > 1; }))
            << "the button took no click";
        QWindow *front = showOn ? static_cast<QWindow *>(show) : run->windowHandle();
        EXPECT_TRUE(waitFor([&] { return WindowOnScreen::hasKeys(front); })) << "the keys stayed with the other program";
        resize({1024, 768}, "bar-back-screen-back");
        // Escape reaches the run: it ends the show, or asks whether to leave the run (Cancel stays).
        if (!showOn)
            answers.answerAlert(1);
        const qsizetype asked = answers.alerts().size();
        input().key(InputEventSink::Key::Escape);
        EXPECT_TRUE(waitFor([&] { return showOn ? !ppt->isShowRunning() : answers.alerts().size() > asked; }));
        ASSERT_TRUE(!showOn || clickUntil(input(), bar("btnNext"), [&] { return ppt->isShowRunning(); }));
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
            // The window and the free-style run's strip of students as wide as the screen, whole.
            QStringList off;
            EXPECT_TRUE(waitFor([&] {
                off = WindowOnScreen::problems(window);
                for (QWidget *w : {static_cast<QWidget *>(window.data()), window->freeStyle() ? static_cast<QWidget *>(window->freeStyle()->pptStudentLoginView()) : nullptr})
                    if (w && WindowOnScreen::serverFrameOf(w).width() != size.width())
                        off << QString::fromStdString(WindowOnScreen::describe(w));
                return off.isEmpty();
            })) << off.join(QStringLiteral("\n")).toStdString();
            WindowOnScreen::shot(QStringLiteral("activity-window-%1").arg(mode));
        }
        answers.answerAlert(0);
        ASSERT_TRUE(closeBoxLeaves());
    }
}
