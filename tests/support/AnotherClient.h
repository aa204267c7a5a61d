#pragma once

#include <QDeadlineTimer>
#include <QSize>

struct _XDisplay;

// Another client of the test's X display beside Pollix (the X11 halves): what changes the
// screen's size as a projector plugged in or out does (RandR, as xrandr asks), and another
// program whose window takes the keys. The server keeps what it changed while its connection
// lives, and takes back a size it gave once the connection goes.
class AnotherClient
{
public:
    AnotherClient();
    ~AnotherClient();
    AnotherClient(const AnotherClient &) = delete;
    AnotherClient &operator=(const AnotherClient &) = delete;

    // The screen at this size (no larger than the server started with); false when the server
    // refused it. Qt hears of it as of any change of the screen: wait for its screen to say so.
    bool resizeScreen(const QSize &size);
    // Its window shown in the screen's upper left, clear of a run's bar and buttons, the window
    // manager asked to give it the keys as a click on its task bar entry would; true once the X
    // server sends them to it (asked again until then).
    bool hasKeys();

private:
    _XDisplay *m_display = nullptr;
    unsigned long m_window = 0;
    QDeadlineTimer m_asked{0};
};
