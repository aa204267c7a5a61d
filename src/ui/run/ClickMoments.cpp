#include "ClickMoments.h"

#include "platform/base/SteadyClock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QInputEvent>

#include <algorithm>

namespace {
// A stamp this much later than the offset says was made by another clock: the offset starts anew.
constexpr qint64 kClockLeapMs = 10000;
// The offset may grow by 1 ms every 10 s (a server clock 100 ppm slower than ours), by 20 ms at
// most at once: an event that waited behind a busy GUI thread after a quiet hour moves it no more.
constexpr qint64 kCreepEveryMs = 10000;
constexpr qint64 kMostCreepMs = 20;

ClickMoments *g_moments = nullptr;
} // namespace

ClickMoments::ClickMoments() : QObject(QCoreApplication::instance())
{
    const QString platform = QGuiApplication::platformName();
    m_stampsAreTimes = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    QCoreApplication::instance()->installEventFilter(this);
}

void ClickMoments::watch()
{
    if (!g_moments && QCoreApplication::instance()) {
        g_moments = new ClickMoments;
        QObject::connect(g_moments, &QObject::destroyed, [] { g_moments = nullptr; });
    }
}

ClickMoments::Click ClickMoments::inHand(const QObject *button)
{
    if (!g_moments || !button || g_moments->m_releasedOn != button)
        return {};
    g_moments->m_releasedOn = nullptr;
    return g_moments->m_inHand;
}

qint64 ClickMoments::madeMs(const QInputEvent &e)
{
    const qint64 now = SteadyClock::nowMs();
    const auto stamp = qint64(e.timestamp());
    if (!m_stampsAreTimes || stamp == 0)
        return now;
    const qint64 waited = now - stamp;
    if (!m_offsetKnown || waited - m_offset > kClockLeapMs) {
        m_offset = waited;
        m_offsetKnown = true;
        m_lastSampleMs = now;
    } else {
        const qint64 creep = std::min((now - m_lastSampleMs) / kCreepEveryMs, kMostCreepMs);
        m_lastSampleMs += creep * kCreepEveryMs;
        m_offset = std::min(waited, m_offset + creep);
    }
    return stamp + m_offset;
}

bool ClickMoments::eventFilter(QObject *watched, QEvent *event)
{
    // Only what the window system delivers, to a window or to the widget it reaches.
    if (!event->isInputEvent() || !event->spontaneous())
        return false;
    const qint64 made = madeMs(*static_cast<QInputEvent *>(event));
    auto *button = qobject_cast<QAbstractButton *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_doubleOn = nullptr;
        break;
    case QEvent::MouseButtonDblClick:
        m_doubleOn = watched;
        break;
    case QEvent::MouseButtonRelease:
        // The release that clicks a button (pressed on it, let go over it) is in hand while the
        // button takes it; a later click by code finds nothing.
        m_inHand = {};
        if (button && button->isDown() && button->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            m_inHand = {made, m_doubleOn == watched};
            m_releasedOn = watched;
            QMetaObject::invokeMethod(this, [this, release = ++m_releases] {
                if (m_releases == release)
                    m_releasedOn = nullptr;
            }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return false;
}
