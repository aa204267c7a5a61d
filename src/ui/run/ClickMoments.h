#pragma once

#include <QObject>
#include <QPointer>

class QInputEvent;

// When the click a button is taking was made, on SteadyClock, however long the GUI thread was
// busy before it got to it, and whether it is the second click of a double click. The window
// system stamps each input event when it makes it: the X server with its own clock, in ms. That
// clock is tied to the steady one by the input events themselves: an event is handled after it
// was made, so the least difference seen between its handling and its stamp is the two clocks'
// offset, give or take what the promptest event waited (a millisecond or so when the program is
// idle, as it is between the teacher's moves). The offset may creep up slowly, so that a server
// clock that runs a little slower than ours is followed; a stamp that leaps (the server's 32-bit
// clock wrapping round every 49 days, a server started anew) starts it afresh.
class ClickMoments : public QObject
{
    Q_OBJECT
public:
    struct Click
    {
        qint64 madeMs = 0; // 0: no click of the pointer in hand
        bool secondOfDouble = false;
    };

    // Watches every input event of the application from now on (once, whoever asks).
    static void watch();
    // The click `button` is taking now (its clicked signal runs from it), once, or none: a click
    // by code, the teacher keypad's among them.
    static Click inHand(const QObject *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClickMoments();
    // When e was made, on SteadyClock, learning the clocks' offset from it.
    qint64 madeMs(const QInputEvent &e);

    // The offscreen platform's events come from tests, stamped by a counter rather than a clock:
    // there an event was made when it is handled.
    bool m_stampsAreTimes = true;
    bool m_offsetKnown = false;
    qint64 m_offset = 0;
    qint64 m_lastSampleMs = 0;
    QPointer<QObject> m_doubleOn;
    QPointer<QObject> m_releasedOn;
    Click m_inHand;
    quint64 m_releases = 0;
};
