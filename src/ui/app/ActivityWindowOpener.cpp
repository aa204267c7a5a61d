/*
 * Installs the hooks through which tab controllers start runs. install registers the rush-info
 * factory and turns on free-style and presentation starts. It also sets how a quiz window opens
 * its read-aloud window and sends each start request either to an activity window or to a
 * slide-show run window. Both openers build a new window and copy the request's settings into it.
 * They make the window the app delegate's receiver of communication data, attach it to the tab,
 * show it and send it a wake-up message with argument 0.
 */
#include "ActivityWindowOpener.h"

#include "TabController.h"

#include "core/app/Orvenda_AppDelegate.h"
#include "ui/presentation/PPTQuizStateWindowController.h"
#include "ui/run/PlayMusic.h"
#include "ui/run/QuizStateWindowController.h"
#include "ui/run/RushInfoShowController.h"

#include <QGuiApplication>
#include <QScreen>

void ActivityWindowOpener::install()
{
    RushInfoShow::setFactory([] { return std::make_unique<RushInfoShowController>(); });
    // Free-style runs: the activity window writes their questions itself.
    TabController::hooks().startsFreeStyle = true;
    // Runs over a presentation or an answer sheet: the run bar over the slide show.
    TabController::hooks().startsPresentations = true;
    // One read-aloud window per activity window, made on first use, near the screen's right edge.
    QuizStateWindowController::hooks().openReadAloud = [](QuizStateWindowController *w) {
        // findChild makes the reader one per window: later calls only show and raise the existing
        // one.
        auto *reader = w->findChild<PlayMusic *>();
        if (!reader) {
            reader = new PlayMusic(w);
            // With no primary screen a 1280x1024 rectangle is used; the reader's origin lands 240
            // pixels left of the right edge and 100 pixels plus its own height above the bottom,
            // e.g. x = 1279 + 1 - 240 = 1040.
            const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                                  : QRect(0, 0, 1280, 1024);
            reader->setWindowOriginPoint(QPoint(screen.right() + 1 - 240, screen.bottom() + 1 - 100 - reader->height()));
            w->keepClearOfForceLogin(reader);
        }
        reader->show();
        reader->raise();
    };
    TabController::hooks().startActivity = [](TabController *tab, const TabController::StartRequest &r) {
        // Any request that is not an Activity goes to the slide-show run window.
        if (r.kind != TabController::StartRequest::Activity) {
            openSlideShowRun(tab, r);
            return;
        }
        // id stays alive for the whole open call, so the pointer to it is valid; a request without
        // testID passes nullptr, and then setTestID is never called.
        const int id = r.testID.value_or(0);
        open(tab, r.nDeviceType, r.nMode, r.nParticiptionMode, r.bIsFreeStyle, r.nIsGroup, r.strPath,
             r.testID ? &id : nullptr);
    };
}

QuizStateWindowController *ActivityWindowOpener::open(TabController *father, int nDeviceType, int nMode,
                                                      int nParticiptionMode, bool bIsFreeStyle, int nIsGroup,
                                                      const QString &strPath, const int *testID)
{
    auto *w = new QuizStateWindowController;
    // A free-style run has no question file, whatever the main window loaded before: its
    // session must not be named after one.
    w->setStrPath(bIsFreeStyle ? QString() : strPath);
    if (testID)
        w->setTestID(*testID);
    w->setNDeviceType(nDeviceType);
    w->setNMode(nMode);
    w->setNParticiptionMode(nParticiptionMode);
    w->setBIsFreeStyle(bIsFreeStyle);
    w->setNIsGroup(nIsGroup);
    // Without an app delegate the window receives no communication data but still opens.
    if (Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate())
        app->setObjectToReceiveCommData(w);
    w->setFather(father);
    w->showWindow();
    w->SendWakeUpMessage(0);
    return w;
}

PPTQuizStateWindowController *ActivityWindowOpener::openSlideShowRun(TabController *father, const TabController::StartRequest &r)
{
    auto *w = new PPTQuizStateWindowController;
    // Unlike open, a missing test ID is set as 0 and the path is kept even for a free-style run.
    w->setTestID(r.testID.value_or(0));
    w->setStrPath(r.strPath);
    w->setNDeviceType(r.nDeviceType);
    w->setNMode(r.nMode);
    w->setNParticiptionMode(r.nParticiptionMode);
    w->setBIsFreeStyle(r.bIsFreeStyle);
    w->setNIsGroup(r.nIsGroup);
    if (Orvenda_AppDelegate *app = Orvenda_AppDelegate::getAppDelegate())
        app->setObjectToReceiveCommData(w);
    w->setFather(father);
    w->showWindow();
    w->SendWakeUpMessage(0);
    return w;
}
