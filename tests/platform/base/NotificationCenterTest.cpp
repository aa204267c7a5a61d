/*
 * Exercises the shared default NotificationCenter: delivery by name, optionally narrowed to one
 * sender, with a userInfo payload. It checks that observers are forgotten when destroyed, removed
 * during delivery, or removed as a whole QObject tree, and that posts from a worker thread arrive
 * on the GUI thread in order. The center outlives each test, so every test removes what it
 * registered.
 */
#include "platform/base/NotificationCenter.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {
// Pumps the event loop in 10 ms slices until done() holds or kEventWaitMs passes; the caller's
// assertion then reports a timeout instead of hanging.
void processUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < kEventWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
} // namespace

TEST(NotificationCenter, DeliversByNameAndSenderWithPayload)
{
    auto *center = NotificationCenter::defaultCenter();
    QObject observer, senderA, senderB;
    QList<QVariantMap> all, fromA;
    center->addObserver(&observer, QStringLiteral("STUDENTANSWERMESSAGE"), [&](const Notification &n) { all << n.userInfo; });
    // The same observer and name again, but with &senderA as filter: this handler hears only
    // senderA's posts.
    center->addObserver(&observer, QStringLiteral("STUDENTANSWERMESSAGE"),
                        [&](const Notification &n) { fromA << n.userInfo; }, &senderA);

    center->postNotification(QStringLiteral("STUDENTANSWERMESSAGE"), {{QStringLiteral("DEVICENO"), 7}}, &senderA);
    // From senderB, only the unfiltered handler hears it, so all grows to 2 while fromA stays at
    // 1.
    center->postNotification(QStringLiteral("STUDENTANSWERMESSAGE"), {{QStringLiteral("DEVICENO"), 8}}, &senderB);
    // No observer listens for this name here, so neither list changes.
    center->postNotification(QStringLiteral("ClassChanged"));

    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].value(QStringLiteral("DEVICENO")).toInt(), 7);
    EXPECT_EQ(all[1].value(QStringLiteral("DEVICENO")).toInt(), 8);
    ASSERT_EQ(fromA.size(), 1);
    EXPECT_EQ(fromA[0].value(QStringLiteral("DEVICENO")).toInt(), 7);
    // One call drops both registrations of the observer; otherwise later posts from other tests
    // could call lambdas bound to this test's dead locals.
    center->removeObserver(&observer);
}

TEST(NotificationCenter, ObserverIsForgottenWhenDestroyedOrRemovedDuringDelivery)
{
    auto *center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        QObject shortLived;
        center->addObserver(&shortLived, QStringLiteral("DeviceChanged"), [&](const Notification &) { ++calls; });
        EXPECT_EQ(center->observerCount(QStringLiteral("DeviceChanged")), 1);
    }
    // Destroying the observer alone takes its registration away; no removeObserver call was made.
    EXPECT_EQ(center->observerCount(QStringLiteral("DeviceChanged")), 0);
    center->postNotification(QStringLiteral("DeviceChanged"));
    EXPECT_EQ(calls, 0);

    // The first handler removes the second observer; the second must not be called any more.
    QObject first, second;
    center->addObserver(&first, QStringLiteral("X"), [&](const Notification &) { center->removeObserver(&second); });
    center->addObserver(&second, QStringLiteral("X"), [&](const Notification &) { ++calls; });
    center->postNotification(QStringLiteral("X"));
    EXPECT_EQ(calls, 0);
    // Only first is still registered, since its own handler already removed second.
    center->removeObserver(&first);
}

// A window closed for good (not yet deleted) stops hearing, and so do its parts; others hear on.
TEST(NotificationCenter, ATreeOfObserversIsForgottenAtOnceAndNothingElse)
{
    auto *center = NotificationCenter::defaultCenter();
    QObject window, other;
    auto *part = new QObject(&window);
    auto *partOfPart = new QObject(part);
    QStringList heard;
    center->addObserver(&window, QStringLiteral("DeviceChanged"), [&](const Notification &) { heard << "window"; });
    center->addObserver(partOfPart, QStringLiteral("DeviceChanged"), [&](const Notification &) { heard << "part"; });
    center->addObserver(&other, QStringLiteral("DeviceChanged"), [&](const Notification &) { heard << "other"; });
    center->postNotification(QStringLiteral("DeviceChanged"));
    EXPECT_EQ(heard, QStringList({"window", "part", "other"}));

    heard.clear();
    // Removes window and every descendant, including partOfPart, which is reached through part
    // even though part never registered; other keeps its registration, leaving a count of 1.
    center->removeObserverTree(&window);
    center->postNotification(QStringLiteral("DeviceChanged"));
    EXPECT_EQ(heard, QStringList{"other"});
    EXPECT_EQ(center->observerCount(QStringLiteral("DeviceChanged")), 1);
    center->removeObserver(&other);
}

TEST(NotificationCenter, PostsFromWorkerArriveOnGuiThreadInOrder)
{
    auto *center = NotificationCenter::defaultCenter();
    QObject observer;
    QList<int> seen;
    bool allOnGui = true;
    center->addObserver(&observer, QStringLiteral("SENDQUESTIONREADY"), [&](const Notification &n) {
        allOnGui = allOnGui && QThread::currentThread() == QCoreApplication::instance()->thread();
        seen << n.userInfo.value(QStringLiteral("N")).toInt();
    });
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            center->postNotification(QStringLiteral("SENDQUESTIONREADY"), {{QStringLiteral("N"), i}});
    });
    // Joined before the loop runs, so all 100 posts are queued before any can be delivered; the
    // empty list proves none ran on the worker.
    worker.join();
    EXPECT_TRUE(seen.isEmpty()) << "a worker's post must not run on the worker";
    processUntil([&] { return seen.size() == 100; });
    ASSERT_EQ(seen.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(allOnGui);
}
